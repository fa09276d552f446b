// Communication settings: network interface, addresses, WiFi key and device identifier.

#include "common/Named_Objects.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/Lazy_Manager.h"
#include "settings/communication/Communication_Memory_Map_Manager.h"
#include "settings/data_session/Settings_Text_Field.h"

namespace Param_Store {

namespace {

// Checks the six address texts and the key, the only fields that could carry a separator into the
// line; the numbers and flags cannot. Empty texts pass.
bool Texts_Fit_A_Line(const Communication_Parameters& record) {
    for (std::size_t network : {Communication_Parameters::Ethernet, Communication_Parameters::WiFi}) {
        if (!Is_Field_Text(record.IP_Address[network]) || !Is_Field_Text(record.Subnet_Mask[network]) ||
            !Is_Field_Text(record.Gateway[network])) {
            return false;
        }
    }
    return Is_Field_Text(record.WiFi_Key);
}

}  // namespace

// Loads the file into the area and hands out a copy. When the file cannot be read, the area holds
// the defaults with count 1, so the list is still usable. Nobody is notified.
bool Configuration_Manager::Initialize_Communication(Communication_Parameter_List& list) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Initialize_Communication");
    auto& manager = Lazy_Manager(Communication_Manager, named_objects::Communication_Memory);
    (void)manager.Read_Communication_Data();
    manager.Get_Memory_Map(list);
    return true;
}

int Configuration_Manager::Communication_Configuration_Set(const Communication_Parameters& record) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Communication_Configuration_Set");
    // Checked before anything is stored, so a refused record changes neither area nor file and
    // wakes nobody.
    if (!Texts_Fit_A_Line(record)) {
        // The message leaves out the offending text, since it may be the WiFi key.
        platform::trace::Debug_Output(
            "Communication_Configuration_Set: a text with \";\" or a line break is refused");
        return -1;
    }
    (void)Lazy_Manager(Communication_Manager, named_objects::Communication_Memory)
        .Update_Communication_Data(record);
    (void)Notify(CONFIG_NOTIFY_TYPE_COMMUNICATION);
    return 0;
}

// Gives what the area holds now, without reading the file. If the lock is not had, list stays as
// the caller passed it.
int Configuration_Manager::Communication_Configuration_Get(Communication_Parameter_List& list) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Communication_Configuration_Get");
    Lazy_Manager(Communication_Manager, named_objects::Communication_Memory).Get_Memory_Map(list);
    return 0;
}

int Configuration_Manager::Ethernet_Configuration_Get(Communication_Parameter_List& list) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Ethernet_Configuration_Get");
    return Communication_Configuration_Get(list);
}

}  // namespace Param_Store
