/*
 * Fills the page's element members at load, gives the column labels their caption keys and turns a
 * click on the header box into one pass over the home page's rows. Loading binds first, because
 * the captions and the click handler work on the bound elements.
 */
#include "ui/setup/ChannelList.h"

#include "common/Named_Objects.h"
#include "ui/core/Page_Captions.h"
#include "ui/core/Row_Models.h"
#include "ui/core/Utility_Manager.h"
#include "ui/setup/Setup_Home.h"

using platform::xaml::Routed_Event_Args;

HRESULT ChannelList::InitializeComponent() { return BIND_PAGE_ELEMENTS(CHANNELLIST_ELEMENTS).Result(); }

HRESULT ChannelList::OnLoaded() {
    const HRESULT hr = InitializeComponent();
    Set_Captions();
    // A page without this box still gets its captions, and the caller still receives the binding's
    // result.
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
    // The rows are looked up at each click; without a home page the pass gets a null collection.
    const auto main = Setup_Home_Of();
    (void)Check_Every_Row(main ? main->Channel_Rows() : nullptr, L"Selected",
                          named_objects::Channel_Select_Event);
}
