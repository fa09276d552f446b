/*
 * Gives five kinds of list row their bindable properties and turns writes to their check
 * properties into selection counts and named events. Initialize registers a row's property table
 * and then fills it directly through Set_Property, so the starting values are not counted. Later
 * writes through Set_Value pass a rule first: four kinds use Apply_Check_Rule on the
 * Selection_State that the rows of a list share, while ReviewDispCh_Model keeps its own shared
 * count and may replace the written value. Counts and flags change before an event is set, and the
 * property itself is written last.
 */
#include "ui/core/Row_Models.h"

#include <new>

#include "common/Named_Objects.h"
#include "platform/xaml/Application.h"

using platform::xaml::Bag_Kind;
using platform::xaml::Bag_Value;
using platform::xaml::Observable_Collection_Base;

namespace {

using enum Bag_Kind;  // the tables name the kinds alone

// Registration order is the binding's order; the names are the bindings' names as they stand
// ("AlarmlHistoryList", "ChannenlNum").
constexpr Row_Model::Property_Spec Alarm_Properties[] = {
    {L"LatchedAlarm", Text},
    {L"AlarmStatus", Text},
    {L"ChannelNumber", Text},
    {L"ChannelName", Text},
    {L"Detection", Text},
    {L"Threshold", Text},
    {L"Hysteresis", Text},
    {L"LowThreshold", Text},
    {L"HighThreshold", Text},
    {L"Latching", Bool},
    {L"ScreenShot", Bool},
    {L"SendEmail", Bool},
    {L"Buzzer", Bool},
    {L"AlarmIndicator", Bool},
    {L"SensorCheck", Text},
    {L"AlarmOutput", Text},
    {L"AlarmSettingList", Collection},
    {L"AlarmShowList", Collection},
    {L"AlarmlHistoryList", Collection},
    {L"AlarmSelected", Bool},
    {L"AlarmHistoryCollection", Collection},
    {L"AlarmHistorySelected", Bool},
    {L"HistoryChannel_Num", Text},
    {L"HistoryTime", Text},
    {L"History_Detection", Text},
    {L"ActiveAlarmSelected", Bool},
};
// Adding or removing a property fails the build until this count is changed too, a reminder that
// the entries after it move in the registration order.
static_assert(std::size(Alarm_Properties) == 26);

// These names are repeated as literals in Initialize, SetCollection and Set_Value, and nothing at
// build time ties them together: renaming an entry means changing it there as well.
constexpr Row_Model::Property_Spec Stored_File_Properties[] = {
    {L"FileName", Text},
    {L"LastModified", Text},
    {L"FileSize", Text},
    {L"FileType", Text},
    {L"StoredFileCollection", Collection},
    {L"FileSelected", Bool},
};

// CBoxVisible is a Bool like UserSelected but is no check: UserData::Set_Value names UserSelected
// alone, so writing CBoxVisible moves no count and sets no event.
constexpr Row_Model::Property_Spec User_Properties[] = {
    {L"UserName", Text},     {L"Password", Text},    {L"Role", Text}, {L"UserCollection", Collection},
    {L"UserSelected", Bool}, {L"CBoxVisible", Bool},
};

// The lower-case "detection" and "threshold" are spelled as Threshold::Initialize fills them;
// AlarmSetting has the same two with capitals, so the literals cannot be copied from one class to
// the other.
constexpr Row_Model::Property_Spec Threshold_Properties[] = {
    {L"ChannelName", Text},
    {L"ChannelNumber", Text},
    {L"detection", Text},
    {L"threshold", Text},
    {L"ThresholdCollection", Collection},
    {L"ThresholdSelected", Bool},
};

// The filter is an Int and the colour a Brush, unlike the texts around them, so Initialize has to
// hand over a value of exactly that kind.
constexpr Row_Model::Property_Spec Review_Properties[] = {
    {L"ReviewMode_InputType", Text},       {L"ReviewMode_ChName", Text},
    {L"ReviewMode_DispRange", Text},       {L"ReviewMode_ChNum", Text},
    {L"ReviewMode_EngUnit", Text},         {L"ReviewMode_MovingAvgFilter", Int},
    {L"ReviewModeDispChList", Collection}, {L"logFileSelected", Bool},
    {L"ReviewMode_Color", Brush},
};

}  // namespace

// ---- Row_Model ---------------------------------------------------------------------------------

HRESULT Row_Model::Register_All(std::span<const Property_Spec> table) {
    // Stops at the first failure and takes nothing back: properties registered before it stay. On
    // a row that was already set up, the first name is found at once and nothing is added.
    for (const Property_Spec& property : table) {
        // A row filled twice keeps its properties: the second registration fails and says so.
        if (Has_Property(property.name)) return platform::xaml::E_INVALIDARG;
        HRESULT result = Register_Property(std::wstring(property.name), property.kind);
        if (platform::xaml::Failed(result)) return result;
    }
    return platform::xaml::S_OK;
}

// The Fill overloads go straight to Set_Property, past Set_Value and its check rule, and drop the
// result, so one refused value does not keep the rest of a row from being filled.
void Row_Model::Fill(std::wstring_view name, std::wstring text) {
    (void)Set_Property(name, Bag_Value(std::move(text)));
}
void Row_Model::Fill(std::wstring_view name, int value) { (void)Set_Property(name, Bag_Value(value)); }
// A wide string literal passed as the value would pick this overload, because pointer to bool is a
// standard conversion and beats the one to std::wstring. Pass a std::wstring for text.
void Row_Model::Fill(std::wstring_view name, bool value) { (void)Set_Property(name, Bag_Value(value)); }

// Brings a check to 0 or 1 whether it comes as a bool or as an int, so an int of 5 gives 1. Other
// kinds return false and leave v untouched.
bool Row_Model::Check_Value(const Bag_Value& value, int& v) {
    if (const bool* b = std::get_if<bool>(&value)) {
        v = *b ? 1 : 0;
        return true;
    }
    if (const int* i = std::get_if<int>(&value)) {
        v = *i != 0 ? 1 : 0;
        return true;
    }
    return false;
}

// Example: the count is 3 and the row is unchecked. Writing true sets last_selected to 1, the
// count to 4 and the event; writing true again finds v equal to was and changes none of these. A
// null count or event is skipped, which is how a check without a count uses the same rule.
HRESULT Row_Model::Apply_Check_Rule(std::wstring_view name, const Bag_Value& value,
                                    std::wstring_view check_property, std::atomic<std::int32_t>* count,
                                    std::atomic<std::int32_t>& last_selected, std::atomic<bool>& changed,
                                    platform::Named_Event* event) {
    // Only a write that the property takes and that turns the row's check over counts: a row
    // written as it already stands, or with a value of another kind, which the property refuses,
    // leaves the list's count, its last value and the event alone.
    Bag_Value held;
    int v = 0;
    int was = 0;
    // The order of the tests matters: v and was hold real values only after both Check_Value calls
    // have succeeded, and the comparison of kinds before them keeps an int from counting on a bool
    // property.
    const bool is_check = name == check_property && platform::xaml::Succeeded(Get_Value(name, held)) &&
                          held.index() == value.index() && Check_Value(value, v) && Check_Value(held, was) &&
                          v != was;
    if (is_check) {
        last_selected = v;
        if (count != nullptr) *count += v == 1 ? 1 : -1;
    }
    // Raised for each write that comes through here, including a plain text property or a check
    // that already stands, not just for the counted ones.
    changed = true;
    // After the count, value and flag, so that the woken thread sees them.
    if (is_check && event != nullptr) (void)event->Set();
    // Must stay after the Get_Value above: once the new value is stored, held would equal it and
    // no check would count. The caller gets this write's own result.
    return Set_Property(name, value);
}

HRESULT Row_Model::Fill_Collection(std::wstring_view name, std::shared_ptr<Observable_Collection_Base> list) {
    (void)Set_Property(name, Bag_Value(std::move(list)));
    // Returns 0 whatever Set_Property answered, so success here does not prove that the row took
    // the list.
    return 0;
}

// ---- AlarmSetting ------------------------------------------------------------------------------

const std::span<const Row_Model::Property_Spec> AlarmSetting::Properties{Alarm_Properties};

HRESULT AlarmSetting::InitializeProperties() { return Register_All(Alarm_Properties); }

// Returns the result of the registration alone. The fills and events follow even when it fails, so
// calling this again on the same row returns E_INVALIDARG yet still refreshes its values.
HRESULT AlarmSetting::Initialize(std::wstring channel_name, std::wstring channel_number,
                                 std::wstring detection, std::wstring threshold, std::wstring hysteresis,
                                 bool screen_shot, bool send_email, bool buzzer, bool alarm_indicator,
                                 std::wstring latched_alarm, std::wstring sensor_check,
                                 std::wstring alarm_output, std::wstring alarm_status) {
    const HRESULT result = InitializeProperties();
    Fill(L"ChannelName", std::move(channel_name));
    Fill(L"ChannelNumber", std::move(channel_number));
    Fill(L"Detection", std::move(detection));
    Fill(L"Threshold", std::move(threshold));
    Fill(L"Hysteresis", std::move(hysteresis));
    Fill(L"ScreenShot", screen_shot);
    Fill(L"SendEmail", send_email);
    Fill(L"Buzzer", buzzer);
    Fill(L"AlarmIndicator", alarm_indicator);
    Fill(L"LatchedAlarm", std::move(latched_alarm));
    Fill(L"SensorCheck", std::move(sensor_check));
    Fill(L"AlarmOutput", std::move(alarm_output));
    Fill(L"AlarmStatus", std::move(alarm_status));
    Fill(L"AlarmSelected", false);
    // Both events are opened by name, so all alarm rows signal the same two objects and a waiting
    // thread cannot tell from the event which row changed.
    select_event_ = platform::Named_Event::Create_Or_Open(named_objects::Alarm_Select_Event);
    active_select_event_ = platform::Named_Event::Create_Or_Open(named_objects::Active_Alarm_Select_Event);
    return result;
}

// Sets up the row as a history entry: the same 26 properties are registered, but only the history
// ones get values and the two select events are not opened.
HRESULT AlarmSetting::InitializeHistory(std::wstring history_channel_num, std::wstring history_time,
                                        std::wstring history_detection) {
    const HRESULT result = InitializeProperties();
    Fill(L"HistoryChannel_Num", std::move(history_channel_num));
    Fill(L"HistoryTime", std::move(history_time));
    Fill(L"History_Detection", std::move(history_detection));
    Fill(L"AlarmHistorySelected", false);
    return result;
}

HRESULT AlarmSetting::SetCollection(std::shared_ptr<Observable_Collection_Base> list) {
    return Fill_Collection(L"AlarmSettingList", std::move(list));
}

HRESULT AlarmSetting::SetHistoryCollection(std::shared_ptr<Observable_Collection_Base> list) {
    return Fill_Collection(L"AlarmHistoryCollection", std::move(list));
}

// An active-alarm check passes no count, so it leaves i32Checked_Count alone, and it sets its own
// event; it still shares the last value and the changed flag with AlarmSelected.
// AlarmHistorySelected falls through to the second call, where it matches no check name and so
// only raises the changed flag.
HRESULT AlarmSetting::Set_Value(std::wstring_view name, const Bag_Value& value) {
    if (name == L"ActiveAlarmSelected") {
        return Apply_Check_Rule(name, value, L"ActiveAlarmSelected", nullptr, selection_->i32Last_Selected,
                                selection_->bSelection_Changed, &active_select_event_);
    }
    return Apply_Check_Rule(name, value, L"AlarmSelected", &selection_->i32Checked_Count,
                            selection_->i32Last_Selected, selection_->bSelection_Changed, &select_event_);
}

// ---- StoredFileModel ---------------------------------------------------------------------------

const std::span<const Row_Model::Property_Spec> StoredFileModel::Properties{Stored_File_Properties};

HRESULT StoredFileModel::InitializeProperties() { return Register_All(Stored_File_Properties); }

// The type comes before the size here, while the table lists the size first. Both are strings, so
// swapped arguments would compile; the fills go by name, not by position.
HRESULT StoredFileModel::Initialize(std::wstring file_name, std::wstring last_modified,
                                    std::wstring file_type, std::wstring file_size) {
    const HRESULT result = InitializeProperties();
    Fill(L"FileName", std::move(file_name));
    Fill(L"LastModified", std::move(last_modified));
    Fill(L"FileType", std::move(file_type));
    Fill(L"FileSize", std::move(file_size));
    Fill(L"FileSelected", false);
    select_event_ = platform::Named_Event::Create_Or_Open(named_objects::Stored_File_Select_Event);
    return result;
}

HRESULT StoredFileModel::SetCollection(std::shared_ptr<Observable_Collection_Base> list) {
    return Fill_Collection(L"StoredFileCollection", std::move(list));
}

// FileSelected is the one name that counts. Writes to the other properties still pass through the
// rule, which raises the changed flag and stores them.
HRESULT StoredFileModel::Set_Value(std::wstring_view name, const Bag_Value& value) {
    return Apply_Check_Rule(name, value, L"FileSelected", &selection_->i32Checked_Count,
                            selection_->i32Last_Selected, selection_->bSelection_Changed, &select_event_);
}

// ---- UserData ----------------------------------------------------------------------------------

const std::span<const Row_Model::Property_Spec> UserData::Properties{User_Properties};

HRESULT UserData::InitializeProperties() { return Register_All(User_Properties); }

HRESULT UserData::Initialize(std::wstring user_name, std::wstring password, std::wstring role) {
    const HRESULT result = InitializeProperties();
    Fill(L"UserName", std::move(user_name));
    Fill(L"Password", std::move(password));
    Fill(L"Role", std::move(role));
    Fill(L"UserSelected", false);
    Fill(L"CBoxVisible", false);
    selection_->Reset_Selected_Flag();
    select_event_ = platform::Named_Event::Create_Or_Open(named_objects::User_Select_Event);
    return result;
}

HRESULT UserData::SetCollection(std::shared_ptr<Observable_Collection_Base> list) {
    return Fill_Collection(L"UserCollection", std::move(list));
}

HRESULT UserData::Set_Value(std::wstring_view name, const Bag_Value& value) {
    return Apply_Check_Rule(name, value, L"UserSelected", &selection_->i32Checked_Count,
                            selection_->i32Last_Selected, selection_->bSelection_Changed, &select_event_);
}

// ---- Threshold ---------------------------------------------------------------------------------

const std::span<const Row_Model::Property_Spec> Threshold::Properties{Threshold_Properties};

HRESULT Threshold::InitializeProperties() { return Register_All(Threshold_Properties); }

// Takes the channel number before the name, the reverse of AlarmSetting::Initialize; both are
// strings, so the compiler does not notice a swap.
HRESULT Threshold::Initialize(std::wstring channel_number, std::wstring channel_name, std::wstring detection,
                              std::wstring threshold) {
    const HRESULT result = InitializeProperties();
    Fill(L"ChannelNumber", std::move(channel_number));
    Fill(L"ChannelName", std::move(channel_name));
    Fill(L"detection", std::move(detection));
    Fill(L"threshold", std::move(threshold));
    Fill(L"ThresholdSelected", false);
    select_event_ = platform::Named_Event::Create_Or_Open(named_objects::Threshold_Select_Event);
    return result;
}

HRESULT Threshold::SetCollection(std::shared_ptr<Observable_Collection_Base> list) {
    return Fill_Collection(L"ThresholdCollection", std::move(list));
}

HRESULT Threshold::Set_Value(std::wstring_view name, const Bag_Value& value) {
    return Apply_Check_Rule(name, value, L"ThresholdSelected", &selection_->i32Checked_Count,
                            selection_->i32Last_Selected, selection_->bSelection_Changed, &select_event_);
}

// ---- ReviewDispCh_Model ------------------------------------------------------------------------

const std::span<const Row_Model::Property_Spec> ReviewDispCh_Model::Properties{Review_Properties};

// Makes an empty row without registering anything, so the caller still has to run Initialize. On
// failure *row keeps what it held, as it is assigned only after the allocation succeeds.
HRESULT ReviewDispCh_Model::Create(std::shared_ptr<ReviewDispCh_Model>* row) {
    if (row == nullptr) return platform::xaml::E_POINTER;
    try {
        *row = std::make_shared<ReviewDispCh_Model>();
    } catch (const std::bad_alloc&) {
        return platform::xaml::E_OUTOFMEMORY;
    }
    return platform::xaml::S_OK;
}

ReviewDispCh_Model::~ReviewDispCh_Model() {
    // Only a selected row held a place; an unselected row going must not free one, or a later
    // selection would pass the limit.
    if (Get_Bool(L"logFileSelected") && *i32Selected_Count > 0) --*i32Selected_Count;
}

// Selects the row without the Max_Selected test, the refusal flags or the event. Call it once and
// after Initialize, which registers the property and fills it with false; each call adds one to
// the shared count.
void ReviewDispCh_Model::Start_Selected() {
    (void)Set_Property(L"logFileSelected", Bag_Value(true));
    ++*i32Selected_Count;
}

HRESULT ReviewDispCh_Model::InitializeProperties() { return Register_All(Review_Properties); }

HRESULT ReviewDispCh_Model::Initialize(std::wstring channel_number, std::wstring channel_name,
                                       std::wstring input_type, std::wstring display_range,
                                       int moving_average_filter, std::wstring eng_unit,
                                       std::uint32_t colour) {
    const HRESULT result = InitializeProperties();
    Fill(L"ReviewMode_ChNum", std::move(channel_number));
    Fill(L"ReviewMode_ChName", std::move(channel_name));
    Fill(L"ReviewMode_InputType", std::move(input_type));
    Fill(L"ReviewMode_DispRange", std::move(display_range));
    Fill(L"ReviewMode_MovingAvgFilter", moving_average_filter);
    Fill(L"ReviewMode_EngUnit", std::move(eng_unit));
    // The brush comes from the running application when there is one and is otherwise made
    // directly, so a row can also be filled where no application exists.
    const auto color = platform::xaml::Color::From_Argb(colour);
    auto* application = platform::xaml::Application::Current();
    auto brush = application != nullptr ? application->Create_Solid_Color_Brush(color)
                                        : std::make_shared<platform::xaml::Solid_Color_Brush>(color);
    (void)Set_Property(L"ReviewMode_Color", Bag_Value(std::move(brush)));
    Fill(L"logFileSelected", false);
    // Set_Value only raises these two flags and does not lower them after a later write that is
    // accepted, so a 1 stays until it is cleared.
    b_Max_Selected_Refused = 0;
    b_Last_Deselect_Refused = 0;
    select_event_ = platform::Named_Event::Create_Or_Open(named_objects::Diselect_Log_Channel_Event);
    return result;
}

HRESULT ReviewDispCh_Model::SetCollection(std::shared_ptr<Observable_Collection_Base> list) {
    return Fill_Collection(L"ReviewModeDispChList", std::move(list));
}

// Keeps the shared count between one and Max_Selected by changing what is stored rather than by
// returning an error. With one row selected, unchecking it stores true again and the count stays
// 1; with two, it stores false and the count drops to 1.
HRESULT ReviewDispCh_Model::Set_Value(std::wstring_view name, const Bag_Value& value) {
    int v = 0;
    // Other properties, and values that are neither bool nor int, go on unchanged. An int that
    // gets past this line is stored as a bool.
    if (name != L"logFileSelected" || !Check_Value(value, v)) return Set_Property(name, value);
    bool handed_on = v == 1;
    if (v == 1) {
        // At the limit the row is stored as unchecked and the count stays put; the flag is raised
        // before the event so that a woken thread can see why it was called.
        if (*i32Selected_Count >= Max_Selected) {
            b_Max_Selected_Refused = 1;
            handed_on = false;
            (void)select_event_.Set();
        } else {
            ++*i32Selected_Count;
        }
    } else {
        // Below two, this would be the last selected row, so the check is put back and the other
        // flag is raised, which tells the two refusals apart behind their one event.
        if (*i32Selected_Count < 2) {
            b_Last_Deselect_Refused = 1;
            handed_on = true;
            (void)select_event_.Set();
        } else {
            --*i32Selected_Count;
        }
    }
    return Set_Property(name, Bag_Value(handed_on));
}
