#pragma once

// What the setup pages (the channel wizard, the channel list, the display groups, the alarm and
// the trigger pages) read and call of the home page. The home page keeps this state because its
// toolbar's Save and Cancel and its list pages act on it; the pages reach it through
// `Setup_Home_Of` below, typed, and never see the home page's class. UI thread throughout.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/core/Main_Page_Services.h"
#include "ui/core/Row_List.h"
#include "ui/core/Row_Models.h"
#include "ui/core/Utility_Manager.h"
#include "ui/setup/Channel_Wizard.h"
#include "ui/setup/Input_Setup_Rules.h"

namespace platform::xaml {
class Property_Bag;
class UserControl;
}  // namespace platform::xaml

class Setup_Home {
public:
    virtual ~Setup_Home() = default;
    Setup_Home(const Setup_Home&) = delete;
    Setup_Home& operator=(const Setup_Home&) = delete;

    // The home page's info pop-up and the entry filters (as Main_Page_Services has them).
    virtual int Show_Info_Message(std::wstring text) = 0;
    virtual int Filter_Numeric_Input(platform::xaml::TextBox* text_box, int decimal_places,
                                     std::uint8_t no_sign) = 0;
    virtual int Filter_Text_Input(platform::xaml::TextBox* text_box) = 0;
    virtual int Select_All_Text(platform::xaml::TextBox* text_box) = 0;
    virtual int Get_Channel_Count() const = 0;
    // Opens the threshold list of the start (true) or stop trigger.
    virtual int Show_Threshold_List(bool start) = 0;
    // The channel wizard's proposals and its Save check (the home page's channel map).
    virtual int getNextChannelIndex(int input_type, bool pair) = 0;
    virtual int getNextVirtualChannelIndex() = 0;
    virtual bool Validate_Channel_Input() = 0;

    // The lists the setup pages show and select in (empty before the home page has made them). A
    // page reads and checks their rows; the home page alone makes, fills and releases the lists.
    const std::shared_ptr<Row_List<InputChannel>>& Channel_Rows() const { return m_pChannelCollection; }
    const std::shared_ptr<Row_List<::AlarmSetting>>& Alarm_Rows() const { return m_pAlarmCollection; }
    const std::shared_ptr<Row_List<Threshold>>& Threshold_Rows(bool start) const {
        return start ? m_pStartThresholdCollection : m_pStopThresholdCollection;
    }
    // The stored channel's row at that position of the channel list; nullptr outside the list.
    std::shared_ptr<InputChannel> Channel_Row_At(int index) const {
        if (index < 0 || !m_pChannelCollection ||
            static_cast<std::size_t>(index) >= (*m_pChannelCollection)->Size())
            return nullptr;
        return (*m_pChannelCollection)->Get(static_cast<std::size_t>(index));
    }
    // The number ("CH2", "3 - 4", "M1") of the stored channel of that name, the name matched
    // exactly; empty when no channel has it.
    std::wstring Channel_Number_Of(const std::wstring& name) const {
        if (!m_pChannelCollection) return {};
        const auto& rows = *m_pChannelCollection;
        for (std::size_t i = 0; i < rows->Size(); ++i) {
            if (rows->Get(i)->Get_Text(L"ChannelName") == name) return rows->Get(i)->Get_Text(L"ChannenlNum");
        }
        return {};
    }
    // Makes the start trigger's (true) or the stop trigger's threshold list the current one: the
    // list the threshold page shows, and whose rows its Save and Delete act on and count.
    void IsStartThreshold(bool start) { isStartThresholdList = start ? 1 : 0; }
    // The threshold list open is the start trigger's (true) or the stop trigger's.
    bool Shows_Start_Thresholds() const { return isStartThresholdList.load() == 1; }
    // The start trigger's type chosen: 1 when Start is to arm the log and wait for the trigger, 0
    // when it logs at once.
    void Set_Start_Trigger(int set) { startTriggerSet = set; }
    int Start_Trigger() const { return startTriggerSet.load(); }
    // The device's clock: 1 for the 24-hour clock, 0 for the 12-hour one.
    virtual int Time_Format() const = 0;

    // ---- The channel wizard (UI thread) ----
    // The wizard: its two pages, its mode and the draft of the channel being set up.
    Channel_Wizard& Wizard() { return wizard_; }
    const Channel_Wizard& Wizard() const { return wizard_; }
    int Model() const { return modelNumber.load(); }
    // The row of the edited or copied channel; nullptr for a new one.
    const platform::xaml::Property_Bag* Edited_Channel() const { return m_pEditChannelData.get(); }
    // The slots in use: inputs (analog 0-15, digital 16-19), and math channels.
    std::array<std::uint8_t, 20> Used_Channel_Slots() const {
        return channelSlotUsed ? *channelSlotUsed : std::array<std::uint8_t, 20>{};
    }
    std::array<std::uint8_t, 16> Used_Math_Slots() const {
        return virtualSlotUsed ? *virtualSlotUsed : std::array<std::uint8_t, 16>{};
    }

    // ---- The home page's own handlers make, empty and let go of the lists and slots ----
    // An empty list, when there is none yet (a user without stored rows saves the first).
    void Make_Channel_Rows() {
        if (!m_pChannelCollection) m_pChannelCollection = std::make_shared<Row_List<InputChannel>>();
    }
    void Make_Alarm_Rows() {
        if (!m_pAlarmCollection) m_pAlarmCollection = std::make_shared<Row_List<::AlarmSetting>>();
    }
    void Make_Threshold_Rows(bool start) {
        auto& rows = start ? m_pStartThresholdCollection : m_pStopThresholdCollection;
        if (!rows) rows = std::make_shared<Row_List<Threshold>>();
    }
    // A list emptied and let go (the next settings load makes it anew).
    void Let_Go_Channel_Rows() { Empty_And_Let_Go(m_pChannelCollection); }
    void Let_Go_Alarm_Rows() { Empty_And_Let_Go(m_pAlarmCollection); }
    void Let_Go_Threshold_Rows(bool start) {
        Empty_And_Let_Go(start ? m_pStartThresholdCollection : m_pStopThresholdCollection);
    }
    // Every input and math slot free again.
    void Free_All_Slots() {
        if (channelSlotUsed) channelSlotUsed->fill(0);
        if (virtualSlotUsed) virtualSlotUsed->fill(0);
    }

protected:
    Setup_Home() = default;

    // The lists above, the threshold list open (1: the start trigger's), the start trigger chosen
    // and the clock format, the home page's own.
    std::shared_ptr<Row_List<InputChannel>> m_pChannelCollection;
    std::shared_ptr<Row_List<::AlarmSetting>> m_pAlarmCollection;
    std::shared_ptr<Row_List<Threshold>> m_pStartThresholdCollection, m_pStopThresholdCollection;
    std::atomic<std::uint8_t> isStartThresholdList{1};
    std::atomic<int> startTriggerSet{0};
    std::atomic<int> timeFormat{1};

    // What the channel wizard works on that the home page keeps: the edited or copied channel's
    // row, the slots in use and the model.
    std::shared_ptr<platform::xaml::Property_Bag> m_pEditChannelData;
    std::unique_ptr<std::array<std::uint8_t, 20>> channelSlotUsed;
    std::unique_ptr<std::array<std::uint8_t, 16>> virtualSlotUsed;
    std::atomic<int> modelNumber{0};
    Channel_Wizard wizard_;

private:
    template <class Row>
    static void Empty_And_Let_Go(std::shared_ptr<Row_List<Row>>& list) {
        if (!list) return;
        (*list)->Clear();
        list.reset();
    }
};

// The home page the setup pages sit on, empty before there is one.
inline std::shared_ptr<Setup_Home> Setup_Home_Of() {
    auto services = Utility_Manager::get_Instance()->Get_MainPage();
    Setup_Home* face = services ? services->Setup_Face() : nullptr;
    return face ? std::shared_ptr<Setup_Home>(std::move(services), face) : nullptr;
}
