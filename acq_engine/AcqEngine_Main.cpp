// AcqEngine.exe: the acquisition engine. No window and no orderly stop: it runs until the device
// is switched off or the program is ended.

#include <string_view>
#include <utility>

#include "acq_engine/engine/Configuration_Setting_Mapper.h"
#include "acq_engine/engine/DAQAcqEngine.h"
#include "acq_engine/engine/EventListener.h"
#include "acq_engine/engine/alarms/AlarmProcess.h"
#include "acq_engine/engine/trigger/Trigger.h"
#include "acq_engine/mail/Mail_Client.h"
#include "acq_engine/service/Timer_Service.h"
#include "platform/kernel/Thread.h"
#include "platform/process/Process.h"

namespace {

int WinMain() {
    platform::process::End_With_Device();
    // The settings library is linked into the program, so it is loaded before this runs.
    Timer1ms_Context context;
    platform::Thread timer_thread = Start_Timer1ms_Thread(&context);

    // The settings mapper is made here, on the main thread, before any other thread uses it.
    (void)acq_engine::Configuration_Setting_Mapper::get_Instance();

    // Before the processing thread, which hands it every sample through the alarm engine, and
    // before the listener, whose log-mode and trigger events it acts on.
    Trigger* trigger = Trigger::get_Instance();

    // The alarm engine exists before the first value reaches it, with its collaborators: the
    // trigger engine sees every sample first and each raised alarm output; the mail client mails
    // each history line of an alarm with the mail flag.
    static Mail_Client mail_client;
    Alarm_Hooks alarm_hooks;
    alarm_hooks.on_sample = [trigger](int channel_index, int channel_number, float value) {
        trigger->Check_Sample(channel_index, channel_number, value);
    };
    alarm_hooks.on_alarm_output = [trigger](int output) { trigger->Check_Alarm_Output(output); };
    alarm_hooks.on_channel_list = [trigger](std::uint32_t mark) { trigger->Measure_Channel_List(mark); };
    alarm_hooks.send_mail = [](std::wstring_view line) { return mail_client.Send_Alarm_Mail(line); };
    AlarmProcess* alarms = AlarmProcess::get_Instance();
    alarms->Set_Hooks(std::move(alarm_hooks));
    (void)alarms->Start_Alarm_Thread();

    DAQAcqEngine* engine = DAQAcqEngine::get_Instance();
    (void)engine->Start_Process_Thread();

    EventListener listener;

    platform::Park_Forever();
}

}  // namespace

int main() { return WinMain(); }
