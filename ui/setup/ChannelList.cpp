#include "ui/setup/ChannelList.h"

#include "common/Named_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "ui/core/Page_Captions.h"
#include "ui/core/Row_Models.h"
#include "ui/core/Utility_Manager.h"
#include "ui/setup/Setup_Home.h"

using platform::xaml::Routed_Event_Args;

HRESULT ChannelList::InitializeComponent() { return BIND_PAGE_ELEMENTS(CHANNELLIST_ELEMENTS).Result(); }

HRESULT ChannelList::OnLoaded() {
    const HRESULT hr = InitializeComponent();
    Set_Captions();
    if (SelectAllChannels)
        SelectAllChannels->Click.Add([this](Element&, Routed_Event_Args&) { SelectAllChannels_Click(); });
    return hr;
}

void ChannelList::Set_Captions() {
    static const page_captions::Caption_Row<ChannelList> Captions[] = {
        {&ChannelList::ChannelNumber_Label, L"CHN_TEXT_102"},
        {&ChannelList::ChannelName_Label, L"CHN_TEXT_104"},
        {&ChannelList::InputType_Label, L"CHN_LIST_TEXT_100"},
        {&ChannelList::InputRange_Label, L"CHN_DATA_TEXT_101"},
        {&ChannelList::DisplayRange_Label, L"CHN_DATA_TEXT_108"},
        {&ChannelList::Average_Label, L"CHN_DATA_TEXT_115"},
    };
    page_captions::Set_Captions(*this, Captions);
}

void ChannelList::SelectAllChannels_Click() {
    if (!SelectAllChannels) return;
    const bool state = SelectAllChannels->Get_Is_Checked();
    const auto main = Setup_Home_Of();
    const auto& rows = main ? main->Channel_Rows() : nullptr;
    const std::size_t n = rows ? (*rows)->Size() : 0;
    for (std::size_t i = 0; i < n; ++i) (void)(*rows)->Get(i)->Set_Property(L"Selected", state);
    InputChannel::Set_Checked_Count(state ? static_cast<std::int32_t>(n) : 0);
    auto event = platform::Named_Event::Create_Or_Open(named_objects::Channel_Select_Event);
    (void)event.Set();
}

void ChannelList::Show_Rows(std::shared_ptr<platform::xaml::Property_Bag> context) {
    if (Channels) Channels->Set_Data_Context(std::move(context));
}

void ChannelList::Enable_List(bool enabled) {
    Enable_Select_All(enabled);
    if (Channels) Channels->Set_Is_Enabled(enabled);
}

void ChannelList::Enable_Select_All(bool enabled) {
    if (SelectAllChannels) SelectAllChannels->Set_Is_Enabled(enabled);
}

void ChannelList::Check_Select_All(bool checked) {
    if (SelectAllChannels) SelectAllChannels->Set_Is_Checked(checked);
}

void ChannelList::Show_Help() {
    if (HelpScreen) HelpScreen->Set_Visibility(platform::xaml::Visibility::Visible);
}

int ChannelList::Row_Count() const { return Channels ? static_cast<int>(Channels->Item_Count()) : 0; }

void ChannelList::Scroll_To_Top() {
    if (Channels) (void)Channels->Scroll_To_Vertical_Offset(0.0);
}

void ChannelList::Scroll_To_Row(int row) {
    if (Channels) (void)Channels->Scroll_Into_View(row);
}
