#include "server/core/channels/Channel_Settings_Handler.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

#include "common/Device_Models.h"
#include "platform/drivers/Usb_Cable.h"
#include "platform/trace/Trace.h"
#include "server/core/Server_State.h"
#include "server/core/channels/Narrow_Text.h"
#include "server/core/data_session/Data_Session_Command.h"
#include "settings/Record_Text.h"
#include "settings/channels/Channel_Colours.h"
#include "settings/channels/Channel_Text_Codec.h"
#include "settings/channels/Channel_Units.h"
#include "settings/data_session/Session_Rates.h"
#include "settings/users/Credentials.h"

namespace server {

namespace {

using channels::Channel_Keyword;
using channels::Channel_Positions;
using channels::Channel_Row;

constexpr std::uint16_t Select_Code = 516;
constexpr std::uint16_t Channel_List_Code = 517;
constexpr std::uint16_t Channel_Delete_Code = 518;
constexpr std::uint16_t No_Item_Code = 519;
constexpr std::uint16_t Display_Group_Code = 520;
constexpr std::uint16_t Error_Item_Code = 521;
constexpr std::uint16_t Kind_Names_Code = 522;
constexpr std::uint16_t Input_Type_Names_Code = 523;
constexpr std::uint16_t Sensor_Type_Names_Code = 524;
constexpr std::uint16_t Sub_Sensor_Code = 525;

// The error number of an item without its value, and of the name-list codes' refusals.
constexpr int ERRID_Missing_Value = Channel_Settings_Handler::Missing_Value_Result;

constexpr std::int64_t Identifier_Min = 1;
constexpr std::int64_t Identifier_Max = 0xFFFF;  // the PC's identifiers are 16-bit

bool Is_Refused(const Item_Slot& slot) { return slot.Status.View() == Status_Refused; }

template <std::size_t N>
void Fill_Names(std::array<Text_Value, N>& rows, std::span<const std::string_view> names) {
    for (std::size_t i = 0; i < N; ++i) rows[i].Clear();
    for (std::size_t i = 0; i < N && i < names.size(); ++i) (void)rows[i].Assign(names[i]);
}

}  // namespace

Channel_Settings_Handler::Channel_Settings_Handler(Server_State& state,
                                                   Param_Store::Configuration_Manager& settings)
    : Command_Group(state, settings) {
    Init_Channel_Table();
}

void Channel_Settings_Handler::Init_Channel_Table() {
    table_ = channels::Channel_Table{};
    table_.IDs[0] = 1;
    table_.IDs[1] = 2;
    Fill_Names(kind_names_, channels::Channel_Kind_Names);
    Fill_Names(input_type_names_, channels::Input_Type_Names);
    Fill_Names(sensor_type_names_, {});
}

void Channel_Settings_Handler::Adopt_Kept_Identifiers() {
    State.Taken_Identifiers_Folder.clear();
    State.Taken_Identifiers_Plug = 0;
    line_ = platform::Usb_Cable::Open().Line();
    const auto kept = line_ ? channels::Read_Kept_Identifiers() : std::nullopt;
    // Another line's (a board that started again, another run of the device): its PC plugged
    // again, and the identifiers start anew as the Parts give them.
    if (!kept || kept->Line != *line_) return;
    table_.IDs = kept->IDs;
    channel_delete_count_ = kept->Delete_Count;
    kept_ = *kept;
    State.Taken_Identifiers_Folder = kept->Folder;
    State.Taken_Identifiers_Plug = kept->Plug;
    // They were given out: the alarm commands name channels by them before any channel request.
    for (std::size_t p = 0; p < Channel_Positions; ++p)
        State.Channel_ID_Table[p] = static_cast<std::uint16_t>(table_.IDs[p] & 0xFFFFu);
}

void Channel_Settings_Handler::Keep_Identifiers() {
    if (!line_) return;
    // The plug of a PC that names channels by them; a request of another link leaves it.
    const std::uint32_t plug = State.Session.Board_Plug_Of(State.Session.Request_Link());
    const channels::Kept_Identifiers now{*line_, table_.IDs, channel_delete_count_, loaded_folder_,
                                         plug != 0 ? plug : kept_.Plug};
    if (now == kept_) return;
    if (!channels::Write_Kept_Identifiers(now)) {
        platform::trace::Debug_Output("server: the channel identifiers cannot be kept for a restart");
        return;
    }
    kept_ = now;
}

void Channel_Settings_Handler::Get_Channel_Settings() {
    // The shared area is what the acquisition engine measures with. Reading the user's file
    // again would make the engine reconfigure its front end and break a running log, so a
    // request re-reads the file only when the area cannot hold that user's channels: nothing
    // was loaded into it yet, or this process now works for another user.
    std::wstring folder;
    Param_Store::Configuration_Manager::getCurrentPath(folder);
    list_ = Settings.Initialize_Channel(false);
    const bool user_changed = folder_known_ && folder != loaded_folder_;
    if (!list_ || list_->Count <= 0 || user_changed) list_ = Settings.Initialize_Channel(true);
    if (!list_) list_ = std::make_unique<Param_Store::Channel_Parameter_List>();
    loaded_folder_ = std::move(folder);
    folder_known_ = true;

    // The count comes from another process's area: never trust it past the list.
    const auto count = static_cast<std::size_t>(
        std::clamp<std::int32_t>(list_->Count, 0, Param_Store::Channel_Parameter_List::Max_Channels));
    table_.Count = count;
    State.Channel_Count = static_cast<std::uint8_t>(count);
    for (std::size_t p = 0; p < Channel_Positions; ++p) {
        table_.Rows[p] = p < count ? channels::Row_From_Record(list_->Records[p]) : Channel_Row{};
    }
}

int Channel_Settings_Handler::Set_Channel_Settings(std::size_t position) {
    if (position >= Channel_Positions) return -1;
    const bool add = position >= table_.Count;
    work_record_ = add ? Param_Store::Channel_Parameters{} : list_->Records[position];
    if (!channels::Record_From_Row(table_.Rows[position], work_record_)) return -1;
    Name_Unit_As_Listed(add);
    return Settings.Channel_Settings_Edit(add ? -1 : static_cast<int>(position), work_record_);
}

void Channel_Settings_Handler::Name_Unit_As_Listed(bool add) {
    // The wizard stores the text its list shows beside the unit's positions, and the screen, the
    // log header and the review show that text: a channel a PC sets up by positions alone gets it
    // too, in the device's language, or its logs would name no unit.
    if (Written_Any("CUNIT")) return;
    constexpr std::string_view Unit_List_Keys[] = {"CTYPE", "ITYPE", "STYPE", "SSTYP", "MESTY",
                                                   "EXV",   "IUTYP", "UTYPE", "UNIT"};
    const bool listed_again = add || std::any_of(std::begin(Unit_List_Keys), std::end(Unit_List_Keys),
                                                 [&](std::string_view key) { return Written_Any(key); });
    if (!listed_again) return;
    if (const auto text = Param_Store::Listed_Unit_Text(
            work_record_, Param_Store::Configuration_Manager::Current_Language_Code()))
        Param_Store::Put_Record_Text_Cut(work_record_.Custom_Unit, *text);
}

void Channel_Settings_Handler::Keep_Sampling_Within_Inputs() {
    // As the wizard's Save on the screen: a channel that takes more inputs slows a sampling rate
    // the front end no longer keeps up with to the fastest it does, the logging rate with it.
    const auto channels = Settings.Initialize_Channel(false);
    if (!channels) return;
    // Read and written back in one step (see Data_Session_Command::Process_Command).
    const auto hold = Settings.Hold_Data_Session();
    if (!hold) {
        platform::trace::Debug_Output(
            "server: the data session's lock not had; the sampling rate is not checked");
        return;
    }
    Param_Store::Data_Session_Parameter_List session = Settings.Initialize_Data_Session(false);
    if (session.Count <= 0) session = Settings.Initialize_Data_Session(true);
    if (session.Count <= 0) return;
    Param_Store::Data_Session_Parameters record = session.Records[0];
    const int sampling =
        Param_Store::Sampling_Index(Param_Store::Used_Input_Slots(*channels), record.Sampling_Rate_Index);
    if (sampling == record.Sampling_Rate_Index) return;
    record.Sampling_Rate_Index = sampling;
    record.Logging_Rate_Index = Param_Store::Logging_Index(sampling, record.Logging_Rate_Index);
    const auto name = [](std::int32_t index) {
        const Session_Rate* rate = Find_Session_Rate(index + Rate_Code_Offset);
        return rate != nullptr ? rate->Name : std::string_view();
    };
    (void)Widen_Record_Text(name(record.Sampling_Rate_Index), record.Sampling_Rate_Name);
    (void)Widen_Record_Text(name(record.Logging_Rate_Index), record.Logging_Rate_Name);
    if (Settings.Data_Session_Set(record) != 0)
        platform::trace::Debug_Output("server: the sampling rate for the inputs in use was not stored");
}

Item_Slot* Channel_Settings_Handler::Take_Item(bool long_text) {
    if (items_used_ == Item_Count) {
        items_overflow_ = true;
        return nullptr;
    }
    Channel_Item& item = items_[items_used_++];
    item.Slot.Item.Clear();
    item.Slot.Status.Clear();
    item.Long_Text = long_text;
    return &item.Slot;
}

void Channel_Settings_Handler::Refuse(int error_number) {
    if (Item_Slot* slot = Take_Item()) slot->Refuse();
    error_number_ = error_number;
}

bool Channel_Settings_Handler::Name_Taken(std::wstring_view name) const {
    const std::wstring key = Param_Store::User_Name_Skeleton(name);
    for (std::size_t p = 0; p < table_.Count && p < table_.Rows.size(); ++p) {
        if (p == current_position_) continue;
        const auto other = Widen_Text(table_.Rows[p].Name.View());
        if (other && Param_Store::User_Name_Skeleton(*other) == key) return true;
    }
    return false;
}

void Channel_Settings_Handler::Read_Column(const Channel_Keyword& keyword, std::string_view key,
                                           Request_Cursor& position, Item_Slot& slot) {
    Request_Cursor look = position;
    if (!(keyword.Is_Text() ? look.Next_Text_Value() : look.Next_Token())) {
        // Wherever it stands, a key without its value refuses the whole request: a value taken
        // before it is not stored either.
        slot.Refuse();
        error_number_ = ERRID_Missing_Value;
        value_refused_ = true;
        value_missing_ = true;
        position = look;
        return;
    }
    Channel_Row& row = table_.Rows[current_position_];
    const Text_Value name_before = row.Name;
    Item_Read read = Read_Item(row, keyword, key, position, slot);
    // No two channels' names can be told apart only by letter case or a compatibility form.
    const auto* text = std::get_if<Text_Value Channel_Row::*>(&keyword.Value);
    if (read == Item_Read::Written && text != nullptr && *text == &Channel_Row::Name) {
        const auto name = Widen_Text(row.Name.View());
        if (!name || Name_Taken(*name)) {
            row.Name = name_before;
            slot.Refuse();
            read = Item_Read::Refused;
        }
    }
    // Checked once the whole request is read: a value's rule reads the rest of the channel.
    if (read == Item_Read::Written)
        written_[static_cast<std::size_t>(&keyword - std::begin(channels::Channel_Keywords))] = true;
    // A value that is no number, does not fit its field or is too long is refused as malformed,
    // and with it the whole request.
    if (read == Item_Read::Refused) {
        error_number_ = ERRID_Refused;
        value_refused_ = true;
    }
}

void Channel_Settings_Handler::Select_Channel(Request_Cursor position) {
    auto first = position.Next_Token();
    if (!first || !Same_Key(*first, "CHID")) return;
    auto id_token = position.Next_Token();
    if (!id_token || *id_token == Status_Query) return;
    auto id = Parse_Decimal(*id_token, Identifier_Min, Identifier_Max);
    if (!id) {
        Refuse(ERRID_Refused);
        return;
    }
    std::size_t found = table_.Count;
    for (std::size_t p = 0; p < table_.Count; ++p) {
        if (table_.IDs[p] == *id) {
            found = p;
            break;
        }
    }
    // An identifier no channel has selects the place of a new channel after the last one.
    if (found == table_.Count && table_.IDs[found] == 0) table_.IDs[found] = static_cast<std::uint32_t>(*id);
    current_position_ = static_cast<std::uint8_t>(found);

    while (auto key = position.Next_Token()) {
        const Channel_Keyword* keyword = channels::Find_Channel_Keyword(*key);
        if (keyword == nullptr) {
            Refuse(ERRID_Refused);
            return;
        }
        Item_Slot* slot = Take_Item();
        if (slot == nullptr) return;
        Read_Column(*keyword, *key, position, *slot);
        if (Is_Refused(*slot)) return;
    }
}

bool Channel_Settings_Handler::Build_Channel_Listing() {
    long_text_.Clear();
    bool fits = long_text_.Append("CHL ");
    for (std::size_t p = 0; fits && p < table_.Count; ++p) {
        const auto number = static_cast<std::int64_t>(table_.Rows[p].Channel_Number) + 1;
        char digits[24];
        auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
        fits = error == std::errc() &&
               Append_Int_Field(static_cast<std::int32_t>(table_.IDs[p]), long_text_) &&
               long_text_.Append(std::string_view(digits, static_cast<std::size_t>(end - digits))) &&
               (p + 1 == table_.Count || long_text_.Append(','));
    }
    return fits;
}

void Channel_Settings_Handler::List_Channels(Request_Cursor position) {
    while (auto token = position.Next_Token()) {
        if (!Same_Key(*token, "CHL")) continue;
        auto value = position.Next_Token();
        if (value != Status_Query) {
            Refuse(ERRID_Refused);
            return;
        }
        // The PC that held the port across a restart has listed the current user's channels: its
        // identifiers are theirs now (none while there is none).
        if (Request_Held_Port_Across_Restart(State)) State.Taken_Identifiers_Folder.clear();
        if (table_.Count == 0) {
            Refuse(ERRID_No_Channel);
            return;
        }
        table_.IDs.fill(0);
        for (std::size_t p = 0; p < table_.Count; ++p) table_.IDs[p] = static_cast<std::uint32_t>(p + 1);
        channel_delete_count_ = 0;
        Item_Slot* slot = Take_Item(true);
        if (slot == nullptr) return;
        if (!Build_Channel_Listing()) {
            slot->Refuse();
            error_number_ = ERRID_Refused;
            return;
        }
        (void)slot->Status.Assign(Status_Query);
    }
}

void Channel_Settings_Handler::Renumber_After_Delete(const std::vector<int>& removed) {
    // Every channel left keeps the identifier it had: the places of the removed ones close up,
    // and an identifier given to the place after the last channel moves with that place. (Taken
    // one delete at a time as p + deletes + 1, a second delete before the one before it gave the
    // channels after it their neighbours' identifiers, and a later delete took another channel.)
    std::size_t kept = 0;
    for (std::size_t p = 0; p < Channel_Positions; ++p) {
        if (std::binary_search(removed.begin(), removed.end(), static_cast<int>(p))) continue;
        table_.IDs[kept++] = table_.IDs[p];
    }
    while (kept < Channel_Positions) table_.IDs[kept++] = 0;
}

void Channel_Settings_Handler::Delete_Channel(Request_Cursor position) {
    std::optional<std::int64_t> id;
    while (auto key = position.Next_Token()) {
        if (Same_Key(*key, "CHID")) {
            auto token = position.Next_Token();
            id = token ? Parse_Decimal(*token, Identifier_Min, Identifier_Max) : std::nullopt;
            if (!id) {
                Refuse(ERRID_Refused);
                return;
            }
        } else if (Same_Key(*key, "NAME")) {
            (void)position.Next_Text_Value();  // accepted and not used
        } else {
            Refuse(ERRID_Refused);
            return;
        }
    }
    std::size_t found = table_.Count;
    for (std::size_t p = 0; id && p < table_.Count; ++p) {
        if (table_.IDs[p] == *id) {
            found = p;
            break;
        }
    }
    if (found == table_.Count) {
        Refuse(ERRID_Refused);
        return;
    }
    delete_position_ = static_cast<std::uint8_t>(found);
    // The math channels made of it go too (as the screen's delete takes them), and their
    // identifiers with them.
    std::vector<int> removed;
    (void)Settings.Channel_Settings_Delete({static_cast<int>(delete_position_)}, removed);
    const std::size_t gone = std::min(removed.size(), table_.Count);
    State.Channel_Count = static_cast<std::uint8_t>(table_.Count - gone);
    channel_delete_count_ += static_cast<std::int32_t>(gone);
    Renumber_After_Delete(removed);
    // The delete's own item: neither a question nor a refusal, so the reply is the success item.
    if (Item_Slot* slot = Take_Item()) slot->Item.Clear();
}

bool Channel_Settings_Handler::Build_Group_Listing() {
    long_text_.Clear();
    bool fits = long_text_.Append("DGRPL ");
    std::int32_t running = 0;
    for (std::size_t g = 0; g < channels::Display_Groups; ++g) {
        for (std::size_t p = 0; fits && p < table_.Count; ++p) {
            if (table_.Rows[p].Groups[g] == 0) continue;
            fits = (running == 0 || long_text_.Append(',')) && Append_Int_Field(++running, long_text_) &&
                   Append_Int_Field(static_cast<std::int32_t>(table_.IDs[p]), long_text_);
            char digit = static_cast<char>('0' + g);
            fits = fits && long_text_.Append(digit);
        }
    }
    if (fits && running == 0) fits = long_text_.Assign("DGRPL");
    return fits;
}

void Channel_Settings_Handler::List_Display_Groups(Request_Cursor position) {
    while (auto key = position.Next_Token()) {
        if (!Same_Key(*key, "DGRPL")) {
            Refuse(ERRID_Refused);
            return;
        }
        // The groups are read-only: a value is refused like a missing one.
        if (position.Next_Token() != Status_Query) {
            Refuse(ERRID_Refused);
            return;
        }
        Item_Slot* slot = Take_Item(true);
        if (slot == nullptr) return;
        if (!Build_Group_Listing()) {
            slot->Refuse();
            error_number_ = ERRID_Refused;
            return;
        }
        (void)slot->Status.Assign(Status_Query);
    }
}

void Channel_Settings_Handler::List_Names(std::uint16_t code, Request_Cursor position) {
    if (code == Kind_Names_Code || code == Input_Type_Names_Code) {
        const std::string_view list_key = code == Kind_Names_Code ? "CTYPE" : "ITYPE";
        const std::span<const Text_Value> rows =
            code == Kind_Names_Code ? std::span<const Text_Value>(kind_names_) : input_type_names_;
        while (auto key = position.Next_Token()) {
            if (!Same_Key(*key, list_key)) {
                Refuse(ERRID_Missing_Value);
                return;
            }
            Item_Slot* slot = Take_Item();
            if (slot == nullptr) return;
            position = Handle_String_List_Query(position, *key, rows, *slot);
            if (Is_Refused(*slot)) return;
        }
        return;
    }
    if (code == Sensor_Type_Names_Code) {
        auto first = position.Next_Token();
        if (!first || !Same_Key(*first, "ITYPE")) return;
        // The value is one token: a name with a blank never matches.
        auto name = position.Next_Token();
        const bool known =
            name && std::any_of(input_type_names_.begin(), input_type_names_.end(),
                                [&](const Text_Value& row) { return Same_Key(row.View(), *name); });
        if (!known) {
            Refuse(ERRID_Missing_Value);
            return;
        }
        while (auto key = position.Next_Token()) {
            if (!Same_Key(*key, "STYPE")) {
                Refuse(ERRID_Missing_Value);
                return;
            }
            Item_Slot* slot = Take_Item();
            if (slot == nullptr) return;
            position = Handle_String_List_Query(position, *key, sensor_type_names_, *slot);
            if (Is_Refused(*slot)) return;
        }
        return;
    }
    // Sub-sensor types: read and not answered.
    while (auto key = position.Next_Token()) {
        if (!Same_Key(*key, "SSTYP")) {
            Refuse(ERRID_Missing_Value);
            return;
        }
        (void)position.Next_Token();
    }
}

bool Channel_Settings_Handler::Written(float Channel_Row::*column) const {
    for (std::size_t k = 0; k < std::size(channels::Channel_Keywords); ++k) {
        const auto* member = std::get_if<float Channel_Row::*>(&channels::Channel_Keywords[k].Value);
        if (written_[k] && member != nullptr && *member == column) return true;
    }
    return false;
}

void Channel_Settings_Handler::Propose_Ranges(Channel_Row& row) const {
    // The data-range page of a new channel: what its input choice proposes, a typed input range
    // flowing into an empty display range and the display range into the graph range.
    const channels::Proposed_Ranges proposed = channels::Propose_Ranges(row);
    const auto fill = [&](float Channel_Row::*column, float value) {
        if (!Written(column)) row.*column = value;
    };
    fill(&Channel_Row::Input_Low, proposed.Input_Low);
    fill(&Channel_Row::Input_High, proposed.Input_High);
    // A typed input range is in the input's own unit, the display range in the channel's.
    const double factor = channels::Input_To_Channel_Unit(row);
    fill(&Channel_Row::Display_Low, Written(&Channel_Row::Input_Low)
                                        ? static_cast<float>(row.Input_Low * factor)
                                        : proposed.Display_Low);
    fill(&Channel_Row::Display_High, Written(&Channel_Row::Input_High)
                                         ? static_cast<float>(row.Input_High * factor)
                                         : proposed.Display_High);
    fill(&Channel_Row::Graph_Low, row.Display_Low);
    fill(&Channel_Row::Graph_High, row.Display_High);
}

void Channel_Settings_Handler::Bring_Ranges_Into_Unit(Channel_Row& row, double factor) const {
    // Another unit of a voltage's or a current's quantity: the display and graph range the
    // request does not give come along into it, so they still span the same input (its input
    // range, in the input's own unit, stays). Left as they were, ±5 in V would become ±5 mV.
    for (float Channel_Row::*column : {&Channel_Row::Display_Low, &Channel_Row::Display_High,
                                       &Channel_Row::Graph_Low, &Channel_Row::Graph_High}) {
        if (!Written(column)) row.*column = static_cast<float>(row.*column * factor);
    }
}

void Channel_Settings_Handler::Keep_Graph_Within_Display(Channel_Row& row) const {
    // The range page passes a display range it is given on to the graph range; a stored
    // channel's graph range that now stands outside its new display range follows it, end by
    // end, unless the request gives that end itself. A display range only a screen could narrow
    // (by typing the graph's boxes too) would leave a PC, and a Modbus client with no graph
    // registers at all, no way to narrow it.
    if (!Written(&Channel_Row::Display_Low) && !Written(&Channel_Row::Display_High)) return;
    const auto outside = [&](float value) { return value < row.Display_Low || value > row.Display_High; };
    const bool low_given = Written(&Channel_Row::Graph_Low);
    const bool high_given = Written(&Channel_Row::Graph_High);
    if (!low_given && outside(row.Graph_Low)) row.Graph_Low = row.Display_Low;
    if (!high_given && outside(row.Graph_High)) row.Graph_High = row.Display_High;
    if (!low_given && !high_given && !(row.Graph_Low < row.Graph_High)) {
        row.Graph_Low = row.Display_Low;
        row.Graph_High = row.Display_High;
    }
}

bool Channel_Settings_Handler::Channel_Is_One_The_Wizard_Could_Make() {
    Channel_Row& row = table_.Rows[current_position_];
    const bool added = current_position_ >= table_.Count;
    bool shaped = added;
    for (std::size_t k = 0; k < std::size(channels::Channel_Keywords); ++k)
        shaped = shaped || (written_[k] && channels::Channel_Keywords[k].Also.Shapes_Channel);
    // No key carries a math channel's sources: one a PC made, or turned a channel on an input
    // into, would compute from channels nobody named. A math channel made on the screen keeps its.
    const bool math_channel = row.Channel_Kind != 0;
    if (math_channel && (added || list_->Records[current_position_].Channel_Type != 0)) return false;
    if (added) {
        // The wizard does not save a channel without a name (a new row has none until the request
        // gives one): no channel is stored under a name nobody gave it.
        if (!channels::rules::Name(row)) return false;
        // The wizard's own starting values where the request gives none: a physical channel has no
        // math channel, a math channel no input, and neither has ranges of 0 to 0.
        if (row.Channel_Kind == 0 && !Written_Any("VCHNUM")) row.Virtual_Channel_Number = -1;
        if (row.Channel_Kind != 0 && !Written_Any("CPINO") && !Written_Any("CHIDA") && !Written_Any("CHIDB"))
            row.Channel_Number = -1;
        // A colour of its own, as the wizard proposes, so that it can join any display group.
        if (!Written_Any("LCLOR")) {
            std::vector<std::int32_t> used;
            for (std::size_t p = 0; p < table_.Count; ++p) used.push_back(table_.Rows[p].Colour);
            row.Colour = Param_Store::First_Free_Colour(used);
        }
        if (!Written_Any("CHALS")) row.Scale_A = 1.0f;
        if (!Written_Any("CHBLS")) row.Scale_B = 1.0f;
        // The wizard selects the input's own quantity: a channel a PC makes without a unit is
        // named and converted as that one (a strain gauge in N, not the record's first unit, °F).
        if (!Unit_Written()) channels::Give_Quantity_Unit(row);
        Propose_Ranges(row);
    } else if (shaped || Written_Any("UNIT") || Written_Any("DECP")) {
        // Another input, sensor, input range or unit than the stored one makes the wizard propose
        // that choice's ranges (a temperature's in its new unit and decimals): they replace the
        // stored ones where the request gives none.
        const Channel_Row stored = channels::Row_From_Record(list_->Records[current_position_]);
        // An input of another quantity given no unit takes its own quantity's, as a new channel
        // does: a voltage channel turned strain gauge is not left in mV.
        if (!Unit_Written() && channels::Own_Quantity(row) != channels::Own_Quantity(stored))
            channels::Give_Quantity_Unit(row);
        const auto before = channels::Propose_Ranges(stored);
        const auto after = channels::Propose_Ranges(row);
        const double was = channels::Input_To_Channel_Unit(stored);
        const double now = channels::Input_To_Channel_Unit(row);
        const bool same_input =
            row.Channel_Kind == stored.Channel_Kind && row.Input_Type == stored.Input_Type &&
            row.Input_Range == stored.Input_Range && row.Input_Unit_Type == stored.Input_Unit_Type;
        if (same_input && was != now)
            Bring_Ranges_Into_Unit(row, now / was);
        else if (before.Input_Low != after.Input_Low || before.Input_High != after.Input_High ||
                 before.Display_Low != after.Display_Low || before.Display_High != after.Display_High)
            Propose_Ranges(row);
        if (row.Channel_Kind != stored.Channel_Kind) {
            if (row.Channel_Kind == 0 && !Written_Any("VCHNUM")) row.Virtual_Channel_Number = -1;
            if (row.Channel_Kind != 0 && !Written_Any("CPINO") && !Written_Any("CHIDA") &&
                !Written_Any("CHIDB"))
                row.Channel_Number = -1;
        }
    }
    if (!added) Keep_Graph_Within_Display(row);
    const std::int32_t model = State.Model_Number.load();
    channels::Channel_Context context;
    if (model != 0) context.Analog_Inputs = device_models::Analog_Inputs(model);
    for (std::size_t k = 0; k < std::size(channels::Channel_Keywords); ++k) {
        const auto& keyword = channels::Channel_Keywords[k];
        if ((shaped || written_[k]) && keyword.Also.Rule != nullptr && !keyword.Also.Rule(row, context))
            return false;
    }
    if (!shaped) return true;
    // The channel map: no input and no math channel is taken twice.
    const auto places = channels::Map_Places(row);
    for (std::size_t p = 0; p < table_.Count; ++p) {
        if (p == current_position_) continue;
        for (int taken : channels::Map_Places(table_.Rows[p])) {
            for (int place : places) {
                if (place != channels::No_Place && place == taken) return false;
            }
        }
    }
    return true;
}

bool Channel_Settings_Handler::Leaves_Limits_In_Another_Unit() const {
    if (current_position_ >= table_.Count) return false;
    const Param_Store::Channel_Parameters& stored = list_->Records[current_position_];
    if (channels::Same_Unit_And_Scale(channels::Row_From_Record(stored), table_.Rows[current_position_]))
        return false;
    Param_Store::Alarm_Parameters alarm;
    Param_Store::Threshold_Parameters threshold;
    return Param_Store::Parse_Alarm_Text(Param_Store::Record_Text(stored.Alarm_Text_1), alarm) ||
           Param_Store::Parse_Alarm_Text(Param_Store::Record_Text(stored.Alarm_Text_2), alarm) ||
           Param_Store::Parse_Threshold_Text(Param_Store::Record_Text(stored.Start_Threshold_Text),
                                             threshold) ||
           Param_Store::Parse_Threshold_Text(Param_Store::Record_Text(stored.Stop_Threshold_Text), threshold);
}

bool Channel_Settings_Handler::Written_Any(std::string_view key) const {
    for (std::size_t k = 0; k < std::size(channels::Channel_Keywords); ++k) {
        if (written_[k] && channels::Channel_Keywords[k].Key == key) return true;
    }
    return false;
}

bool Channel_Settings_Handler::Unit_Written() const {
    return Written_Any("IUTYP") || Written_Any("UTYPE") || Written_Any("UNIT");
}

Channel_Settings_Handler::Outcome Channel_Settings_Handler::Build_Channel_Payload(std::uint16_t code) {
    payload_.Clear();
    int errid = error_number_;
    // The rule of every group: a refused item anywhere refuses the request, values before it too.
    Outcome outcome = Slots_Outcome(std::span<const Channel_Item>(items_.data(), items_used_),
                                    [](const Channel_Item& item) { return item.Slot.Status.View(); });
    for (std::size_t i = 0; outcome == Outcome::Queries && i < items_used_; ++i) {
        const Channel_Item& item = items_[i];
        const bool last = i + 1 == items_used_;
        if (!payload_.Append(item.Long_Text ? long_text_.View() : item.Slot.Item.View()) ||
            ((code != Channel_List_Code || last) && !payload_.Append(';'))) {
            outcome = Outcome::Refused;
            errid = ERRID_Refused;
            break;
        }
    }
    // More items than the request may carry: it was not read to its end, so none of it counts.
    if (items_overflow_) {
        outcome = Outcome::Refused;
        errid = ERRID_Refused;
    }
    if (outcome == Outcome::Refused) error_number_ = errid;
    return outcome;
}

int Channel_Settings_Handler::Parse_Channel_Info(Reply_Text& reply, std::uint16_t code,
                                                 Request_Cursor position) {
    reply.Clear();
    items_used_ = 0;
    items_overflow_ = false;
    error_number_ = 0;
    value_refused_ = false;
    value_missing_ = false;
    written_ = {};
    long_text_.Clear();
    Get_Channel_Settings();

    // The PC that held the port across a restart names channels by identifiers given for another
    // user's list (its log-in ended with the restart): nothing is read or changed until it lists
    // the current channels or logs in again as that user.
    const bool another_list = Identifiers_Name_Another_List(State, loaded_folder_);

    switch (code) {
        case Select_Code:
            if (another_list)
                Refuse(ERRID_Refused);
            else
                Select_Channel(position);
            break;
        case Channel_List_Code: List_Channels(position); break;
        case Channel_Delete_Code:
            if (another_list)
                Refuse(ERRID_Refused);
            else
                Delete_Channel(position);
            break;
        case No_Item_Code: break;
        case Display_Group_Code: List_Display_Groups(position); break;
        case Error_Item_Code: Refuse(ERRID_Missing_Value); break;
        case Kind_Names_Code:
        case Input_Type_Names_Code:
        case Sensor_Type_Names_Code:
        case Sub_Sensor_Code: List_Names(code, position); break;
        default: break;
    }

    const Outcome outcome = Build_Channel_Payload(code);
    if (outcome == Outcome::Accepted && code == Select_Code && current_position_ < Channel_Positions &&
        !value_refused_ && (!Channel_Is_One_The_Wizard_Could_Make() || Leaves_Limits_In_Another_Unit()))
        value_refused_ = true;
    // The request's result, when it is answered by its result alone.
    std::optional<int> result;
    if (outcome == Outcome::Refused) result = error_number_;
    if (outcome == Outcome::Accepted) result = ERRID_Accepted;
    // A value the channel record cannot hold refuses the whole request: nothing is stored, also
    // of the settings before it. A key without its value keeps the error number it has alone.
    if (value_refused_) {
        result = value_missing_ ? ERRID_Missing_Value : ERRID_Refused;
    } else if (outcome == Outcome::Accepted && code != Channel_Delete_Code) {
        const bool add = static_cast<std::size_t>(current_position_) + 1 > table_.Count;
        m_Add_Channel_Flag = add ? 1 : 0;
        // A write the library refuses (36 channels stored, a text the record cannot hold) stored
        // nothing, and the PC is told so.
        if (Set_Channel_Settings(current_position_) != 0) {
            result = ERRID_Refused;
        } else {
            if (add) State.Channel_Count = static_cast<std::uint8_t>(table_.Count + 1);
            Keep_Sampling_Within_Inputs();
        }
    }
    if (result)
        Format_Result_Frame(reply, code, *result);
    else
        Format_Reply(reply, code, payload_.View());

    for (std::size_t p = 0; p < Channel_Positions; ++p) {
        State.Channel_ID_Table[p] = static_cast<std::uint16_t>(table_.IDs[p] & 0xFFFFu);
    }
    Keep_Identifiers();
    return 0;
}

}  // namespace server
