#include "ui/review/ReviewModeDispCh.h"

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
