// AcqEngine.exe: the acquisition engine. No window and no orderly stop: it runs until the device
// is switched off or the program is ended.

#include <chrono>
#include <thread>

#include "acq_engine/engine/Configuration_Setting_Mapper.h"
#include "acq_engine/engine/DAQAcqEngine.h"
#include "acq_engine/engine/EventListener.h"
#include "acq_engine/engine/trigger/Trigger.h"
#include "acq_engine/service/Timer_Service.h"

namespace {

int WinMain() {
    // The settings library is linked into the program, so it is loaded before this runs.
    Timer1ms_Context context;
    platform::Thread timer_thread = Start_Timer1ms_Thread(&context);

    // The settings mapper is made here, on the main thread, before any other thread uses it.
    (void)Configuration_Setting_Mapper::get_Instance();

    DAQAcqEngine* engine = DAQAcqEngine::get_Instance();
    (void)engine->Start_Process_Thread();

    // Before the listener, whose log-mode and trigger events it acts on.
    (void)Trigger::get_Instance();

    EventListener listener;

    for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10000));
}

}  // namespace

int main() { return WinMain(); }
