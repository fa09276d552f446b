#pragma once

// The bindable row models of the list pages: one object per line, whose named properties the
// pages bind to their columns and check boxes. A checked model counts its checked rows in the
// list that holds them (Row_List) and, on every check or uncheck, signals a named event that
// wakes the home screen's event thread, which reads the list's count and last check value.
// Review rows keep at most four channels selected and never none.
//
// Threads: Set_Value runs on the UI thread (the check boxes' bindings); the home screen's event
// thread reads and clears the list's values. They are atomics, updated before the event is
// signalled, so the woken thread sees the new values.
//
// Ownership: a row holds its list's collection as a property, and the collection holds the rows.
// Keep a list in a Row_List (Row_List.h), which clears the collection when it goes, so that the
// rows and the collection are freed.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/kernel/Named_Event.h"
#include "platform/xaml/Observable_Collection.h"
#include "platform/xaml/Property_Bag.h"
#include "ui/core/Row_Selection.h"

using platform::xaml::HRESULT;

// What every model shares: property registration from its table and the typed fills.
class Row_Model : public platform::xaml::Property_Bag {
public:
    struct Property_Spec {
        std::wstring_view name;
        platform::xaml::Bag_Kind kind;
    };

protected:
    // Registers the properties in table order; stops at the first failure and returns it.
    HRESULT Register_All(std::span<const Property_Spec> table);
    void Fill(std::wstring_view name, std::wstring text);
    void Fill(std::wstring_view name, int value);
    void Fill(std::wstring_view name, bool value);
    HRESULT Fill_Collection(std::wstring_view name,
                            std::shared_ptr<platform::xaml::Observable_Collection_Base> list);

    // The check rule of the counting models: a change of the check property to v (1 or 0) makes
    // the last check value v and adds or removes one checked row; a write of the value the row
    // already holds, or of one the property refuses, is no change. Every write, of any property,
    // raises the change flag; a check change then signals the event. The value goes on to the
    // property (E_FAIL for an unknown name). `count` is null for a check property that only
    // records its value.
    HRESULT Apply_Check_Rule(std::wstring_view name, const platform::xaml::Bag_Value& value,
                             std::wstring_view check_property, std::atomic<std::int32_t>* count,
                             std::atomic<std::int32_t>& last_selected, std::atomic<bool>& changed,
                             platform::Named_Event* event);
    // A check box's value as 1 or 0; false for a value that is no check.
    static bool Check_Value(const platform::xaml::Bag_Value& value, int& v);
};

// A model whose rows carry a check box: a row counts its checks in the Selection_State of the
// list that took it (Row_List hands it over); a row on no list counts for itself.
class Checked_Row_Model : public Row_Model {
public:
    void Share_Selection(std::shared_ptr<Selection_State> selection) { selection_ = std::move(selection); }
    // The checks of the list that holds the row: a page that sees only the rows it shows sets
    // the list's count through one of them.
    Selection_State& List_Checks() const { return *selection_; }

protected:
    std::shared_ptr<Selection_State> selection_ = std::make_shared<Selection_State>();
};

// ---- Alarm rows: the alarm table, the active-alarm list and the alarm history ----------------
class AlarmSetting : public Checked_Row_Model {
public:
    HRESULT InitializeProperties();
    HRESULT Initialize(std::wstring channel_name, std::wstring channel_number, std::wstring detection,
                       std::wstring threshold, std::wstring hysteresis, bool screen_shot, bool send_email,
                       bool buzzer, bool alarm_indicator, std::wstring latched_alarm,
                       std::wstring sensor_check, std::wstring alarm_output, std::wstring alarm_status);
    HRESULT InitializeHistory(std::wstring history_channel_num, std::wstring history_time,
                              std::wstring history_detection);
    HRESULT SetCollection(
        std::shared_ptr<platform::xaml::Observable_Collection_Base> list);  // "AlarmSettingList"
    HRESULT SetHistoryCollection(
        std::shared_ptr<platform::xaml::Observable_Collection_Base> list);  // "AlarmHistoryCollection"

    // "AlarmSelected" counts and signals "AlarmSelectEvent"; "ActiveAlarmSelected" changes only
    // the last check value and signals "ActiveAlarmSelectEvent".
    HRESULT Set_Value(std::wstring_view name, const platform::xaml::Bag_Value& value) override;

    static const std::span<const Property_Spec> Properties;

private:
    platform::Named_Event select_event_;
    platform::Named_Event active_select_event_;
};

// ---- Stored log and screen-capture files ------------------------------------------------------
class StoredFileModel : public Checked_Row_Model {
public:
    HRESULT InitializeProperties();
    HRESULT Initialize(std::wstring file_name, std::wstring last_modified, std::wstring file_type,
                       std::wstring file_size);
    HRESULT SetCollection(std::shared_ptr<platform::xaml::Observable_Collection_Base> list);
    HRESULT Set_Value(std::wstring_view name, const platform::xaml::Bag_Value& value) override;

    static const std::span<const Property_Spec> Properties;

private:
    platform::Named_Event select_event_;
};

// ---- Users ------------------------------------------------------------------------------------
class UserData : public Checked_Row_Model {
public:
    HRESULT InitializeProperties();
    HRESULT Initialize(std::wstring user_name, std::wstring password, std::wstring role);
    HRESULT SetCollection(std::shared_ptr<platform::xaml::Observable_Collection_Base> list);
    HRESULT Set_Value(std::wstring_view name, const platform::xaml::Bag_Value& value) override;

    static const std::span<const Property_Spec> Properties;

private:
    platform::Named_Event select_event_;
};

// ---- Start and stop trigger thresholds: a list each --------------------------------------------
class Threshold : public Checked_Row_Model {
public:
    HRESULT InitializeProperties();
    HRESULT Initialize(std::wstring channel_number, std::wstring channel_name, std::wstring detection,
                       std::wstring threshold);
    HRESULT SetCollection(std::shared_ptr<platform::xaml::Observable_Collection_Base> list);
    HRESULT Set_Value(std::wstring_view name, const platform::xaml::Bag_Value& value) override;

    static const std::span<const Property_Spec> Properties;

private:
    platform::Named_Event select_event_;
};

// ---- Channels ---------------------------------------------------------------------------------
// Channel rows are made for every picker and chart, few are ever checked: a row opens its event
// ("ChannelSelectEvent") on its first check change.
class InputChannel : public Checked_Row_Model {
public:
    HRESULT InitializeProperties();
    // The 31 values in the device's order (see the property table in Row_Models.cpp).
    HRESULT SetDetails(std::wstring input_type, std::wstring input_range, std::wstring input_range_low,
                       std::wstring input_range_high, std::wstring channel_name, std::wstring display_range,
                       std::wstring display_range_low, std::wstring display_range_high,
                       std::wstring avg_filter, int channel_color_index, std::wstring channel_number,
                       std::wstring eng_units, std::wstring graph_range_low, std::wstring graph_range_high,
                       std::wstring zero_adjust, int decimal_places, int sensor_type, int subtype,
                       int channel_type, int input_unit_type, int unit_type, int engg_unit,
                       std::wstring reset_count, std::wstring k_factor, int input_voltage,
                       std::wstring channel_1, std::wstring channel_2, int operator_code,
                       std::wstring cha_linear_scale_const, std::wstring chb_linear_scale_const,
                       std::wstring virtual_channel_number);
    HRESULT SetCollection(std::shared_ptr<platform::xaml::Observable_Collection_Base> list);
    HRESULT Set_Value(std::wstring_view name, const platform::xaml::Bag_Value& value) override;

    static const std::span<const Property_Spec> Properties;

private:
    platform::Named_Event select_event_;
};

// ---- Channels of a stored log in review mode ---------------------------------------------------
class ReviewDispCh_Model : public Row_Model {
public:
    // A new row with one reference in *row. E_POINTER without a place for it, E_OUTOFMEMORY
    // when it cannot be made.
    static HRESULT Create(std::shared_ptr<ReviewDispCh_Model>* row);

    ReviewDispCh_Model() = default;
    // A row that goes while selected gives its place back.
    ~ReviewDispCh_Model() override;

    HRESULT InitializeProperties();
    // colour: 0xAARRGGBB.
    HRESULT Initialize(std::wstring channel_number, std::wstring channel_name, std::wstring input_type,
                       std::wstring display_range, int moving_average_filter, std::wstring eng_unit,
                       std::uint32_t colour);
    HRESULT SetCollection(std::shared_ptr<platform::xaml::Observable_Collection_Base> list);

    // "logFileSelected": a fifth selection is refused (the row stays unselected and
    // b_Max_Selected_Refused is set), so is the deselection of the last selected row
    // (b_Last_Deselect_Refused); a refusal signals "DiselectLogChannelEvent".
    HRESULT Set_Value(std::wstring_view name, const platform::xaml::Bag_Value& value) override;

    static constexpr std::int32_t Max_Selected = 4;
    // How many rows of one channel list are selected: the list's rows share one count (a row
    // made alone counts for itself).
    using Selection_Count = std::atomic<std::int32_t>;
    void Share_Selection_Count(std::shared_ptr<Selection_Count> count) {
        i32Selected_Count = std::move(count);
    }
    std::int32_t Selected_Count() const { return i32Selected_Count->load(); }
    // Selected by the loader, as the list starts: no refusal, no event, the place taken.
    void Start_Selected();

    std::atomic<std::uint8_t> b_Max_Selected_Refused{0};
    std::atomic<std::uint8_t> b_Last_Deselect_Refused{0};

    static const std::span<const Property_Spec> Properties;

private:
    std::shared_ptr<Selection_Count> i32Selected_Count = std::make_shared<Selection_Count>(0);
    platform::Named_Event select_event_;
};
