#include "server/core/data_session/Data_Session_Command.h"

#include <charconv>
#include <limits>
#include <system_error>
#include <type_traits>

#include "server/core/Server_State.h"
#include "server/core/channels/Narrow_Text.h"
#include "settings/data_session/Session_Rates.h"
#include "settings/users/Credentials.h"

namespace server {

namespace {

constexpr std::uint16_t File_Code = 526;
constexpr std::uint16_t Rate_Code = 527;
constexpr std::uint16_t Sampling_List_Code = 528;
constexpr std::uint16_t Logging_List_Code = 529;
constexpr std::uint16_t Mode_List_Code = 530;

constexpr std::int32_t Logging_Rate_List[] = {500, 250, 125, 50, 5};
constexpr std::string_view Logging_Mode_Names[] = {"Interval", "Average"};

template <std::size_t N>
void Set_Rate_Name(char16_t (&field)[N], std::int32_t code) {
    const Session_Rate* rate = Find_Session_Rate(code);
    // Only codes of the rate list are ever taken, so a rate always has its name.
    (void)Widen_Record_Text(rate != nullptr ? rate->Name : std::string_view(), field);
}

}  // namespace

const Session_Rate* Find_Session_Rate(std::int32_t code) {
    for (const auto& rate : Session_Rates) {
        if (rate.Code == code) return &rate;
    }
    return nullptr;
}

Data_Session_Command::Data_Session_Command(Server_State& state, Param_Store::Configuration_Manager& settings)
    : Command_Group(state, settings) {
    Initialize();
}

void Data_Session_Command::Initialize() {
    // Shown only when the settings cannot be read.
    Sampling_Rate = 1000;
    Logging_Rate = 500;
    Logging_Mode = 1;
    File_Type = 2;
    File_Path = 2;
    Memory_Wrap = 0;
    E24VE = 0;
    IIR = 1;
    File_Creation = 1;
    File_Naming = 1;
    (void)File_Name.Assign("KavriDesk");

    for (std::size_t i = 0; i < sampling_periods_.size(); ++i)
        sampling_periods_[i] = Session_Rates[i].Period_Ms;
    for (std::size_t i = 0; i < logging_rates_.size(); ++i) logging_rates_[i] = Logging_Rate_List[i];
    for (std::size_t i = 0; i < logging_modes_.size(); ++i)
        (void)logging_modes_[i].Assign(Logging_Mode_Names[i]);
    record_ = Param_Store::Data_Session_Parameters{};
}

void Data_Session_Command::Get_Data_Session_Settings() {
    list_ = Settings.Initialize_Data_Session(false);
    // Nothing in the shared area yet: the current user's file fills it (without telling the
    // acquisition engine, which a question must not disturb).
    if (list_.Count <= 0) list_ = Settings.Initialize_Data_Session(true);
    if (list_.Count <= 0) return;
    const Param_Store::Data_Session_Parameters& stored = list_.Records[0];
    record_ = stored;
    Sampling_Rate = stored.Sampling_Rate_Index + Rate_Code_Offset;
    Logging_Rate = stored.Logging_Rate_Index + Rate_Code_Offset;
    Logging_Mode = stored.Logging_Mode;
    E24VE = stored.External_Excitation;
    IIR = stored.Input_Filter;
    File_Type = stored.File_Type;
    File_Path = stored.Storage_Field;
    Memory_Wrap = stored.Memory_Wrap ? 1 : 0;
    File_Creation = stored.File_Creation;
    File_Naming = stored.File_Naming;
    Narrow_Record_Text(stored.File_Name, File_Name);
}

int Data_Session_Command::Set_Data_Session_Settings() {
    // Fields no item covers keep what is stored.
    record_.Sampling_Rate_Index = Sampling_Rate - Rate_Code_Offset;
    record_.Logging_Rate_Index = Logging_Rate - Rate_Code_Offset;
    record_.Logging_Mode = Logging_Mode;
    record_.External_Excitation = E24VE;
    record_.Input_Filter = IIR;
    record_.File_Type = File_Type;
    record_.Storage_Field = File_Path;
    record_.Memory_Wrap = Memory_Wrap != 0;
    record_.File_Creation = File_Creation;
    record_.File_Naming = File_Naming;
    // A stored name longer than the PC can see is kept unless the PC gave a new one.
    if (!Shows_Record_Text(record_.File_Name, File_Name.View()) &&
        !Widen_Record_Text(File_Name.View(), record_.File_Name)) {
        return -1;
    }
    Set_Rate_Name(record_.Sampling_Rate_Name, Sampling_Rate);
    Set_Rate_Name(record_.Logging_Rate_Name, Logging_Rate);
    return Settings.Data_Session_Set(record_);
}

bool Data_Session_Command::Settle_Rates() {
    // The page's rules: the inputs in use bound the sampling rate, a sampling rate asked alone
    // carries the logging rate with it, and a logging rate asked faster is refused.
    const auto channels = Settings.Initialize_Channel(false);
    const int used_slots = channels ? Param_Store::Used_Input_Slots(*channels) : 0;
    const Param_Store::Session_Rate_Indexes stored{record_.Sampling_Rate_Index, record_.Logging_Rate_Index};
    const auto index = [](std::int32_t code) { return code - Rate_Code_Offset; };
    const auto rates = Param_Store::Requested_Rates(
        stored, sampling_given_ ? std::optional<int>(index(Sampling_Rate)) : std::nullopt,
        logging_given_ ? std::optional<int>(index(Logging_Rate)) : std::nullopt, used_slots);
    if (!rates) return false;
    Sampling_Rate = rates->sampling + Rate_Code_Offset;
    Logging_Rate = rates->logging + Rate_Code_Offset;
    return true;
}

bool Data_Session_Command::Answer_List_Queries(std::uint16_t code, Request_Cursor position,
                                               std::string_view first_key, Reply_Text& payload) {
    // A list is longer than an item slot holds: its items go straight into the payload.
    const std::string_view list_key = code == Sampling_List_Code  ? "SRATE"
                                      : code == Logging_List_Code ? "LRATE"
                                                                  : "LMODE";
    payload.Clear();
    std::optional<std::string_view> key = first_key;
    for (; key; key = position.Next_Token()) {
        if (!Same_Key(*key, list_key) || position.Next_Token() != Status_Query) return false;
        bool fits = payload.Append(*key) && payload.Append(' ');
        char digits[16];
        if (code == Mode_List_Code) {
            for (std::size_t i = 0; fits && i < logging_modes_.size(); ++i)
                fits = (i == 0 || payload.Append(',')) && payload.Append(logging_modes_[i].View());
        } else {
            const std::span<const std::int32_t> values =
                code == Sampling_List_Code ? std::span<const std::int32_t>(sampling_periods_)
                                           : logging_rates_;
            for (std::size_t i = 0; fits && i < values.size(); ++i) {
                auto [end, error] = std::to_chars(digits, digits + sizeof digits, values[i]);
                fits = error == std::errc() && (i == 0 || payload.Append(',')) &&
                       payload.Append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
            }
        }
        if (!fits || !payload.Append(';')) return false;
    }
    return true;
}

int Data_Session_Command::Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) {
    // The ends of the number items, from the data-session page that sets them: its choices
    // (file type TXT/CSV 0-1, storage USB/SD card/internal memory 0-2, file creation New/Append
    // 0-1, file naming Auto/Custom 0-1, logging mode Interval/Average 0-1, filter 50 Hz/60 Hz/none
    // 0-2, the excitation check box 0-1) and its 14 rates (codes 2-15, the stored index + 2);
    // memory wrap is the record's flag (0-1).
    constexpr std::int32_t First_Rate = Session_Rates[0].Code;
    constexpr std::int32_t Last_Rate = Session_Rates[std::size(Session_Rates) - 1].Code;
    using Item = Item_Binding<Data_Session_Command>;
    // A log is named by it: it follows the rule of every file name, and a name the rule refuses
    // refuses the whole request (it is never cleaned into another).
    constexpr Item::Rule Log_Name = [](const Data_Session_Command& session) {
        const auto name = Widen_Text(session.File_Name.View());
        return name && Param_Store::File_Name_Is_Valid(
                           *name, Param_Store::Data_Session_Parameters::File_Name_Units - 1);
    };
    // clang-format off
    static constexpr Item File_Items[] = {
        {"FTYPE", &Data_Session_Command::File_Type, 0, 1},
        {"FPATH", &Data_Session_Command::File_Path, 0, 2},
        // A flag: a value not 0 stores 1.
        {"MWRAP", &Data_Session_Command::Memory_Wrap, std::numeric_limits<std::int32_t>::min(),
         std::numeric_limits<std::int32_t>::max()},
        {"FCREA", &Data_Session_Command::File_Creation, 0, 1},
        {"FNAMG", &Data_Session_Command::File_Naming, 0, 1},
        {"FNAME", &Data_Session_Command::File_Name, Text_Value::Capacity, Item_Access::Read_Write, {}, Log_Name},
    };
    // SRATE first and LRATE second: the rows the rate rules look for.
    static constexpr Item Rate_Items[] = {
        {"SRATE", &Data_Session_Command::Sampling_Rate, First_Rate, Last_Rate},
        {"LRATE", &Data_Session_Command::Logging_Rate, First_Rate, Last_Rate},
        {"LMODE", &Data_Session_Command::Logging_Mode, 0, 1},
        {"E24VE", &Data_Session_Command::E24VE, 0, 1},
        {"IIR", &Data_Session_Command::IIR, 0, 2},
    };
    // clang-format on

    reply.Clear();
    slots_.Clear();
    // The record read here is the one written back with the request's items: a screen's save or a
    // link's floor raise in between would be undone by it. The server takes "AccessMBRegister"
    // before this lock, as everything else that takes both does.
    const auto session = Settings.Hold_Data_Session();
    Get_Data_Session_Settings();
    auto first = position.Next_Token();
    if (!first) {
        Format_Result_Frame(reply, code, ERRID_Refused);
        return 0;
    }
    Reply_Text payload;
    bool refused = false;
    if (code == File_Code || code == Rate_Code) {
        const std::int32_t published = State.Sampling_Rate;
        const bool rates = code == Rate_Code;
        // A value that is no number, or no name, is no value the page could set either.
        const Items_Read read = Read_Items<Data_Session_Command>(
            *this, rates ? std::span<const Item>(Rate_Items) : File_Items, position, *first, slots_);
        value_refused_ = read.Refused;
        sampling_given_ = rates && read.Has(0);
        logging_given_ = rates && read.Has(1);
        // The live-data pump sends samples only once the PC has dealt with the sampling rate.
        if (rates && (read.Answered & 1u) != 0) State.Sampling_Rate = Sampling_Rate;
        const Payload_Outcome outcome = Build_Payload(slots_, payload);
        if (outcome == Payload_Outcome::Accepted && !value_refused_ && (sampling_given_ || logging_given_) &&
            !Settle_Rates())
            value_refused_ = true;
        // A value outside its item's range refuses the whole request: nothing of it is stored.
        if (value_refused_) {
            State.Sampling_Rate = published;
            refused = true;
        } else if (outcome == Payload_Outcome::Accepted && Set_Data_Session_Settings() != 0) {
            // What the library refuses was not stored, and the PC must not believe it was.
            refused = true;
        }
    } else {
        refused = !Answer_List_Queries(code, position, *first, payload);
    }
    if (refused)
        Format_Result_Frame(reply, code, ERRID_Refused);
    else
        Format_Reply(reply, code, payload.View());
    return 0;
}

}  // namespace server
