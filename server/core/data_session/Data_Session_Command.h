#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "server/core/Command_Group.h"
#include "server/core/Item_Readers.h"
#include "settings/Configuration_Manager.h"

namespace server {

// The device's sampling rates as the acquisition engine numbers them: code = position in the
// rate list + 2. The PC's SRATE and LRATE values are these codes.
struct Session_Rate {
    std::int32_t Code;
    std::string_view Name;  // the rate text stored with the record
    std::int32_t Period_Ms;
};

inline constexpr Session_Rate Session_Rates[] = {
    {2, "125 samples/sec", 8},     {3, "50 samples/sec", 20},     {4, "25 samples/sec", 40},
    {5, "10 samples/sec", 100},    {6, "5 samples/sec", 200},     {7, "1 sample/sec", 1000},
    {8, "12 samples/min", 5000},   {9, "6 samples/min", 10000},   {10, "2 samples/min", 30000},
    {11, "1 sample/min", 60000},   {12, "12 samples/hr", 300000}, {13, "6 samples/hr", 600000},
    {14, "2 samples/hr", 1800000}, {15, "1 sample/hr", 3600000},
};
inline constexpr std::int32_t Rate_Code_Offset = 2;  // code of the rate list's first entry

// The rate of a code, or null for a code the device has no rate for.
const Session_Rate* Find_Session_Rate(std::int32_t code);

// Codes 526 to 530: the data-session settings (526 file options, 527 rates, mode, excitation and
// filter) and three read-only lists (528 sampling periods, 529 logging rates, 530 logging modes).
class Data_Session_Command : public Command_Group {
public:
    static constexpr std::uint16_t First_Code = 526;
    static constexpr std::uint16_t Last_Code = 530;

    Data_Session_Command(Server_State& state, Param_Store::Configuration_Manager& settings);

    // The initial values, the lists and the rate names.
    void Initialize() override;
    int Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) override;

    // The items from the stored record.
    void Get_Data_Session_Settings();
    // The items into the stored record, saved through the settings library (which tells the
    // acquisition engine). 0, or -1 when the library refused it.
    [[nodiscard]] int Set_Data_Session_Settings();

private:
    // The sampling and logging rates the request leaves, by the screen's rules over what is
    // stored; false when they refuse it.
    [[nodiscard]] bool Settle_Rates();
    // The payload of the list codes; false when the request is refused.
    [[nodiscard]] bool Answer_List_Queries(std::uint16_t code, Request_Cursor position,
                                           std::string_view first_key, Reply_Text& payload);

    std::int32_t Sampling_Rate = 0;
    std::int32_t Logging_Rate = 0;
    std::int32_t Logging_Mode = 0;
    std::int32_t E24VE = 0;
    std::int32_t IIR = 0;
    std::int32_t File_Type = 0;
    std::int32_t File_Path = 0;
    std::int32_t Memory_Wrap = 0;
    std::int32_t File_Creation = 0;
    std::int32_t File_Naming = 0;
    Text_Value File_Name;

    std::array<std::int32_t, std::size(Session_Rates)> sampling_periods_{};
    std::array<std::int32_t, 5> logging_rates_{};
    std::array<Text_Value, 2> logging_modes_{};

    Param_Store::Data_Session_Parameters record_;
    Param_Store::Data_Session_Parameter_List list_;
    Item_Slots<> slots_;
    bool value_refused_ = false;   // a value of the request is outside its item's range, or a log name
                                   // the device cannot hold
    bool sampling_given_ = false;  // the request writes the sampling rate
    bool logging_given_ = false;   // the request writes the logging rate
};

}  // namespace server
