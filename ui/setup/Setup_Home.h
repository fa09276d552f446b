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
#include "ui/setup/Input_Setup_Rules.h"

namespace platform::xaml {
class Property_Bag;
class UserControl;
}  // namespace platform::xaml
class AddChannel_DataRange;
class AddChannel_InputSetup;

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
    // The threshold list open is the start trigger's (true) or the stop trigger's.
    bool Shows_Start_Thresholds() const { return isStartThresholdList.load() == 1; }
    // The start trigger's type chosen: 1 when Start is to arm the log and wait for the trigger, 0
    // when it logs at once.
    void Set_Start_Trigger(int set) { startTriggerSet = set; }
    int Start_Trigger() const { return startTriggerSet.load(); }
    // The device's clock: 1 for the 24-hour clock, 0 for the 12-hour one.
    virtual int Time_Format() const = 0;

    // ---- The channel wizard (UI thread) ----
    // Its two pages, as each reaches the other (nullptr while not made).
    virtual AddChannel_InputSetup* Input_Page() const = 0;
    virtual AddChannel_DataRange* Range_Page() const = 0;
    int Model() const { return modelNumber.load(); }
    // A physical input (true) or a virtual math channel.
    bool Is_Physical_Input() const { return isPhysicalInput.load() != 0; }
    void Set_Physical_Input(bool physical) { isPhysicalInput = physical ? 1 : 0; }
    // The wizard opened for an edit or a copy of a stored channel (whose row the home page then
    // keeps as the edited channel): the slots of an earlier edit are not this channel's.
    void Begin_Edit(bool copy) {
        editMode = copy ? 0 : 1;
        copyMode = copy ? 1 : 0;
        isEditing = copy ? 0 : 1;
        isCopying = copy ? 1 : 0;
        isEditChannel = copy ? 0 : 1;
        editChannelNumber1 = -1;
        editChannelNumber2 = -1;
    }
    // The edited channel saved: what the wizard opens next is no edit.
    void End_Edit() {
        editMode = 0;
        isEditing = 0;
        isCopying = 0;
        isEditChannel = 0;
    }
    // How the wizard was opened (Add, Edit, Copy) and whether the stored channel is still shown.
    input_setup::Wizard_Flags Wizard_State() const {
        input_setup::Wizard_Flags flags;
        flags.isEditing = isEditing.load();
        flags.isCopying = isCopying.load();
        flags.isEditChannel = isEditChannel.load();
        flags.editMode = editMode.load() != 0;
        flags.copyMode = copyMode.load() != 0;
        return flags;
    }
    // The edited or copied channel's stored settings are shown (until the operator changes them).
    bool Shows_Stored_Channel() const { return isEditing.load() != 0 || isCopying.load() != 0; }
    void Keep_Stored_Channel(int editing, int copying) {
        isEditing = editing;
        isCopying = copying;
    }
    // The first differing choice ends edit and copy for as long as the wizard stays open.
    void Leave_Stored_Channel() { Keep_Stored_Channel(0, 0); }
    // The row of the edited or copied channel; nullptr for a new one.
    const platform::xaml::Property_Bag* Edited_Channel() const { return m_pEditChannelData.get(); }
    // The slot or two slots of the edited channel (-1 in the second for one slot).
    int Edited_Slot(int which) const {
        return which == 0 ? editChannelNumber1.load() : editChannelNumber2.load();
    }
    void Set_Edited_Slot(int which, int slot) {
        (which == 0 ? editChannelNumber1 : editChannelNumber2) = slot;
    }
    // The math slot of the edited math channel, and the one it moves to on save.
    int Edited_Math_Slot() const { return currentVirtualChannelIndex.load(); }
    void Set_Edited_Math_Slot(int slot) {
        currentVirtualChannelIndex = slot;
        newVirtualChannelIndex = slot;
    }
    void Move_Math_Slot_To(int slot) { newVirtualChannelIndex = slot; }
    int Math_Slot_On_Save() const { return newVirtualChannelIndex.load(); }
    // A copy saved: what the wizard opens next is no copy.
    void End_Copy() { copyMode = 0; }
    // The wizard left without a save: no stored channel shown, and it opens next on an input.
    void Discard_Edit() {
        isEditing = 0;
        isCopying = 0;
        isEditChannel = 0;
        isPhysicalInput = 1;
    }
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

    // The channel wizard's state, the home page's own: the edited or copied
    // channel's stored settings still shown, the slots in use, the model, the wizard opened to
    // edit, the slot or two slots of the edited channel (-1 in the second for one slot), and the
    // math slot of the edited math channel with the one it moves to on save.
    std::shared_ptr<platform::xaml::Property_Bag> m_pEditChannelData;
    std::unique_ptr<std::array<std::uint8_t, 20>> channelSlotUsed;
    std::unique_ptr<std::array<std::uint8_t, 16>> virtualSlotUsed;
    std::atomic<int> modelNumber{0};
    std::atomic<std::uint8_t> isPhysicalInput{1};
    std::atomic<std::uint8_t> editMode{0}, copyMode{0};
    std::atomic<int> isEditing{0}, isCopying{0}, isEditChannel{0};
    std::atomic<int> editChannelNumber1{-1}, editChannelNumber2{-1};
    std::atomic<int> currentVirtualChannelIndex{-1}, newVirtualChannelIndex{-1};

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
