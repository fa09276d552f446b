#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/core/Command_Group.h"
#include "server/core/Item_Readers.h"
#include "server/core/channels/Channel_Table.h"
#include "server/core/channels/Kept_Identifiers.h"

namespace server {

// Codes 516 to 525: the PC reads and changes the current user's channels (516), lists them with
// the identifiers it uses for them (517), deletes one (518), reads the display groups (520) and
// the names of the channel kinds and input types (522-525). The channel list is reloaded at the
// start of every request; a request that sets a value writes the selected channel back.
class Channel_Settings_Handler : public Command_Group {
public:
    static constexpr std::uint16_t First_Code = 516;
    static constexpr std::uint16_t Last_Code = 525;
    // The error number of a keyword given without its value.
    static constexpr int Missing_Value_Result = 0;
    // Items one request may carry.
    static constexpr std::size_t Item_Count = 40;

    Channel_Settings_Handler(Server_State& state, Param_Store::Configuration_Manager& settings);

    // At the server's start: the table, with the identifiers an earlier server of the same line
    // gave (Kept_Identifiers.h).
    void Initialize() override {
        Init_Channel_Table();
        Adopt_Kept_Identifiers();
    }
    int Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) override {
        return Parse_Channel_Info(reply, code, position);
    }

    // Clears the table; the first two positions get the identifiers 1 and 2.
    void Init_Channel_Table();
    // One request of `code`: the reply frame text into `reply`. Returns 0.
    int Parse_Channel_Info(Reply_Text& reply, std::uint16_t code, Request_Cursor position);
    // The identifiers an earlier server of this USB line kept, when it left any: a restart of the
    // programs does not renumber what the PC names.
    void Adopt_Kept_Identifiers();
    // Reloads the list and the table.
    void Get_Channel_Settings();
    // Writes the table's row at `position` through the settings library (appended when the list
    // has no channel there). 0 stored, -1 refused (a full list, or a text the record cannot hold).
    [[nodiscard]] int Set_Channel_Settings(std::size_t position);
    // Slows the stored sampling rate (and the logging rate with it) to the fastest the inputs now
    // in use allow, when it is faster.
    void Keep_Sampling_Within_Inputs();
    // The unit's text as the wizard's unit list shows it, where the request set up the channel or
    // its unit without a text of its own.
    void Name_Unit_As_Listed(bool add);

    const channels::Channel_Table& Table() const { return table_; }
    std::size_t Current_Position() const { return current_position_; }
    std::int32_t Channel_Delete_Count() const { return channel_delete_count_; }

private:
    // True when another channel's name cannot be told from `name` on the screen: the same but for
    // letter case or a compatibility form (the screen refuses such a name as one in use).
    [[nodiscard]] bool Name_Taken(std::wstring_view name) const;

    using Outcome = Payload_Outcome;

    struct Channel_Item {
        Item_Slot Slot;
        bool Long_Text = false;  // the item text is the listing in long_text_
    };

    Item_Slot* Take_Item(bool long_text = false);
    void Refuse(int error_number);
    void Read_Column(const channels::Channel_Keyword& keyword, std::string_view key, Request_Cursor& position,
                     Item_Slot& slot);

    // Keeps the identifiers for a later server of this line, when they changed.
    void Keep_Identifiers();

    void Select_Channel(Request_Cursor position);
    void List_Channels(Request_Cursor position);
    void Delete_Channel(Request_Cursor position);
    void List_Display_Groups(Request_Cursor position);
    void List_Names(std::uint16_t code, Request_Cursor position);

    [[nodiscard]] bool Build_Channel_Listing();
    [[nodiscard]] bool Build_Group_Listing();
    // The identifiers of the positions `removed` (in the list before the delete, increasing) go.
    void Renumber_After_Delete(const std::vector<int>& removed);
    // The queried items into the payload; a refused request leaves its error number in
    // error_number_.
    Outcome Build_Channel_Payload(std::uint16_t code);
    // The selected channel as the request leaves it: every value it wrote (every value, and the
    // channel map, when it wrote what shapes the channel or adds one) is one the wizard could
    // store. A new channel first takes the wizard's proposals for what the request does not give.
    [[nodiscard]] bool Channel_Is_One_The_Wizard_Could_Make();
    void Propose_Ranges(channels::Channel_Row& row) const;
    void Keep_Graph_Within_Display(channels::Channel_Row& row) const;
    void Bring_Ranges_Into_Unit(channels::Channel_Row& row, double factor) const;
    // A stored channel whose unit or scale the request changes while alarms or start or stop
    // thresholds stand on it: their limits would then be compared in another unit than they were
    // set in. Such a change is refused; the PC deletes them first, or the channel itself.
    [[nodiscard]] bool Leaves_Limits_In_Another_Unit() const;
    bool Written(float channels::Channel_Row::*column) const;
    bool Written_Any(std::string_view key) const;
    // Whether the request gives any of the unit's positions (IUTYP, UTYPE, UNIT).
    bool Unit_Written() const;

    std::unique_ptr<Param_Store::Channel_Parameter_List> list_;
    Param_Store::Channel_Parameters work_record_;
    channels::Channel_Table table_;
    std::uint8_t current_position_ = 0;
    std::uint8_t delete_position_ = 0;
    std::uint8_t m_Add_Channel_Flag = 0;
    std::int32_t channel_delete_count_ = 0;

    std::array<Channel_Item, Item_Count> items_{};
    std::size_t items_used_ = 0;
    bool items_overflow_ = false;
    int error_number_ = 0;
    bool value_refused_ = false;  // a number outside its column's values, or a name
                                  // the screen could not hold: nothing is stored
    bool value_missing_ = false;  // a key without its value: answered with its own error number
    // The keywords (by their row in Channel_Keywords) this request wrote a value of.
    std::array<bool, std::size(channels::Channel_Keywords)> written_{};
    Reply_Text long_text_;
    Reply_Text payload_;

    std::array<Text_Value, std::size(channels::Channel_Kind_Names)> kind_names_{};
    std::array<Text_Value, std::size(channels::Input_Type_Names)> input_type_names_{};
    std::array<Text_Value, channels::Sensor_Type_Name_Count> sensor_type_names_{};

    // The user folder whose channels the list was last loaded for.
    std::wstring loaded_folder_;
    bool folder_known_ = false;

    // The USB line (the board's), when one runs; the identifiers are kept for it alone.
    std::optional<std::string> line_;
    channels::Kept_Identifiers kept_;
};

}  // namespace server
