#include "ui/review/ReviewModeDispCh.h"

#include "ui/review/ReviewMode_ReadFile.h"

using platform::xaml::HRESULT;
using platform::xaml::TextBlock;

HRESULT ReviewModeDispCh::OnLoaded() {
    const HRESULT hr = InitializeComponent();
    Set_Captions();
    return hr;
}

HRESULT ReviewModeDispCh::InitializeComponent() {
    return BIND_PAGE_ELEMENTS(REVIEWMODEDISPCH_ELEMENTS).Result();
}

void ReviewModeDispCh::Set_Captions() {
    const std::pair<std::shared_ptr<TextBlock>*, const wchar_t*> captions[] = {
        {&ReviewMode_DispCh_Num, L"Channel Number"},
        {&ReviewMode_DispCh_Name, L"Channel Name"},
        {&ReviewMode_DispCh_InputType, L"Input Type"},
        {&DispCh_Color, L"Channel Color"},
        {&ReviewMode_DispCh_DispRange, L"Display Range"},
        {&ReviewMode_DispCh_EngUnit, L"Eng. Unit"},
        {&ReviewMode_DispCh_MAF, L"MAF"},
    };
    for (const auto& [element, text] : captions) {
        if (*element) (*element)->Set_Text(text);
    }
}

void ReviewModeDispCh::Fill(const Review_Channel_List& channels) {
    if (channels.m_pReviewListModel) {
        (void)channels.m_pReviewListModel->SetCollection(channels.m_pReviewChannelCollection);
        if (ReviewMode_ChList) ReviewMode_ChList->Set_Data_Context(channels.m_pReviewListModel);
    }
    scroll_ = List_Scroll{};
}

std::vector<int> ReviewModeDispCh::Chosen() const {
    std::vector<int> chosen;
    const auto rows = ReviewMode_ChList ? ReviewMode_ChList->Get_Items_Source() : nullptr;
    for (std::size_t i = 0; rows && i < rows->Size(); ++i) {
        const auto row = rows->Get_Bag(i);
        if (row && row->Get_Bool(L"logFileSelected")) chosen.push_back(static_cast<int>(i));
    }
    return chosen;
}

void ReviewModeDispCh::Step_List(bool down) {
    if (ReviewMode_ChList) scroll_.Step(*ReviewMode_ChList, Rows_In_View, down);
}

void ReviewModeDispCh::Show_Help() {
    if (HelpScreen) HelpScreen->Set_Visibility(platform::xaml::Visibility::Visible);
}

void ReviewModeDispCh::Close_Help() {
    if (!HelpScreen) return;
    HelpScreen->Set_Visibility(platform::xaml::Visibility::Collapsed);
    (void)platform::xaml::Scroll_To_Vertical_Offset(*HelpScreen, 0);
}
