#include "ui/review/ReviewModeDispCh.h"

#include "platform/trace/Trace.h"
#include "ui/app/Kavri_Resources.h"

using namespace platform::xaml;

std::shared_ptr<UserControl> ReviewModeDispCh::Create() {
    auto page = std::make_shared<ReviewModeDispCh>();
    if (Failed(Load_Kavri_Markup(*page, L"ReviewModeDispCh.xaml"))) {
        platform::trace::Debug_Output(L"KAVRIui: the markup of ReviewModeDispCh cannot be loaded");
        if (!page->Load_Error().empty()) platform::trace::Debug_Output(page->Load_Error());
        return nullptr;
    }
    page->load_result_ = page->InitializeComponent();
    page->Set_Captions();
    return page;
}

HRESULT ReviewModeDispCh::InitializeComponent() {
    bool all = true;
    const auto bind = [&]<class T>(std::shared_ptr<T>& member, std::wstring_view name) {
        member = Find<T>(name);
        if (!member) all = false;
    };
    bind(LayoutRoot, L"LayoutRoot");
    bind(ChannelLabels, L"ChannelLabels");
    bind(ReviewMode_DispCh_Num, L"ReviewMode_DispCh_Num");
    bind(ReviewMode_DispCh_Name, L"ReviewMode_DispCh_Name");
    bind(ReviewMode_DispCh_InputType, L"ReviewMode_DispCh_InputType");
    bind(ReviewMode_DispCh_DispRange, L"ReviewMode_DispCh_DispRange");
    bind(ReviewMode_DispCh_EngUnit, L"ReviewMode_DispCh_EngUnit");
    bind(ReviewMode_DispCh_MAF, L"ReviewMode_DispCh_MAF");
    bind(DispCh_Color, L"DispCh_Color");
    bind(ReviewMode_ChList, L"ReviewMode_ChList");
    bind(HelpScreen, L"HelpScreen");
    return all ? S_OK : E_FAIL;
}

void ReviewModeDispCh::Set_Captions() {
    const std::pair<std::shared_ptr<TextBlock>*, const wchar_t*> captions[] = {
        {&ReviewMode_DispCh_Num, L"Channel Number"}, {&ReviewMode_DispCh_Name, L"Channel Name"},
        {&ReviewMode_DispCh_InputType, L"Input Type"}, {&DispCh_Color, L"Channel Color"},
        {&ReviewMode_DispCh_DispRange, L"Display Range"}, {&ReviewMode_DispCh_EngUnit, L"Eng. Unit"},
        {&ReviewMode_DispCh_MAF, L"MAF"},
    };
    for (const auto& [element, text] : captions) {
        if (*element) (*element)->Set_Text(text);
    }
}
