#pragma once

// The data session record: how a measurement session runs and where its log goes. One record,
// shared in "DataSessionMemory" and kept in "/DataSessionConf.txt".

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Param_Store {

class Data_Session_Parameters {
public:
    static constexpr std::size_t File_Name_Units = 100;  // with the terminating zero
    static constexpr std::size_t Rate_Name_Units = 50;

    // Positions in the device's rate list; the engine's period code is index + 2, so 0 is the
    // fastest rate offered.
    std::int32_t Sampling_Rate_Index = 0;
    std::int32_t Logging_Rate_Index = 0;
    std::int32_t Logging_Mode = 0;   // 0 interval (latest sample), 1 average of the interval
    std::int32_t File_Type = 0;      // 0 text, 1 CSV
    std::int32_t Storage_Field = 1;  // 0 USB storage, 1 SD card, 2 internal memory
    std::int32_t File_Naming = 0;    // 0 automatic, 1 custom name
    char16_t File_Name[File_Name_Units] = {};
    bool Memory_Wrap = false;
    std::int32_t File_Creation = 0;                     // 0 a new file, 1 append to the previous file
    std::int32_t Selected_File = 0;                     // position in the data session page's medium list
    char16_t Sampling_Rate_Name[Rate_Name_Units] = {};  // as the choosing program shows it
    char16_t Logging_Rate_Name[Rate_Name_Units] = {};
    std::int32_t External_Excitation = 0;  // 1: the 24 V excitation output is on
    std::int32_t Input_Filter = 0;         // 0 50 Hz, 1 60 Hz, 2 none
};
static_assert(sizeof(Data_Session_Parameters) == 444);
static_assert(offsetof(Data_Session_Parameters, File_Name) == 24);
static_assert(offsetof(Data_Session_Parameters, Memory_Wrap) == 224);
static_assert(offsetof(Data_Session_Parameters, File_Creation) == 228);
static_assert(offsetof(Data_Session_Parameters, Sampling_Rate_Name) == 236);
static_assert(offsetof(Data_Session_Parameters, Logging_Rate_Name) == 336);
static_assert(offsetof(Data_Session_Parameters, External_Excitation) == 436);
static_assert(offsetof(Data_Session_Parameters, Input_Filter) == 440);

// The content of "DataSessionMemory": one record and its count (0 or 1), 448 bytes.
class Data_Session_Parameter_List {
public:
    static constexpr std::size_t Capacity = 1;
    Data_Session_Parameters Records[Capacity];
    std::int32_t Count = 0;
};
static_assert(sizeof(Data_Session_Parameter_List) == 448);
static_assert(offsetof(Data_Session_Parameter_List, Count) == 444);

// The log file name that a record without one is given when it is written.
inline constexpr std::wstring_view Default_Log_File_Name = L"temp_Log";

}  // namespace Param_Store
