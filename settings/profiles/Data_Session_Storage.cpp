// What the profiles read of the data session settings: the storage medium and the logging rate
// of its record, as the area "DataSessionMemory" holds them.

#include "settings/Configuration_Manager.h"

namespace Param_Store {

std::optional<std::int32_t> Configuration_Manager::Storage_Field() {
    Data_Session_Parameter_List list;
    (void)Data_Session_Get(list);
    if (list.Count < 1) return std::nullopt;
    return list.Records[0].Storage_Field;
}

std::optional<std::int32_t> Configuration_Manager::Logging_Rate_Index() {
    Data_Session_Parameter_List list;
    (void)Data_Session_Get(list);
    if (list.Count < 1) return std::nullopt;
    return list.Records[0].Logging_Rate_Index;
}

}  // namespace Param_Store
