#include "ui/review/ReviewModeDispCh.h"

#include "ui/core/Page_Captions.h"

using platform::xaml::HRESULT;

HRESULT ReviewModeDispCh::OnLoaded() {
    const HRESULT hr = InitializeComponent();
    Set_Captions();
    return hr;
}

HRESULT ReviewModeDispCh::InitializeComponent() {
    return BIND_PAGE_ELEMENTS(REVIEWMODEDISPCH_ELEMENTS).Result();
}

void ReviewModeDispCh::Set_Captions() {
    using page_captions::Fixed_Text;
    static const page_captions::Caption_Row<ReviewModeDispCh> Captions[] = {
        {&ReviewModeDispCh::ReviewMode_DispCh_Num, Fixed_Text{L"Channel Number"}},
        {&ReviewModeDispCh::ReviewMode_DispCh_Name, Fixed_Text{L"Channel Name"}},
        {&ReviewModeDispCh::ReviewMode_DispCh_InputType, Fixed_Text{L"Input Type"}},
        {&ReviewModeDispCh::DispCh_Color, Fixed_Text{L"Channel Color"}},
        {&ReviewModeDispCh::ReviewMode_DispCh_DispRange, Fixed_Text{L"Display Range"}},
        {&ReviewModeDispCh::ReviewMode_DispCh_EngUnit, Fixed_Text{L"Eng. Unit"}},
        {&ReviewModeDispCh::ReviewMode_DispCh_MAF, Fixed_Text{L"MAF"}},
    };
    page_captions::Set_Captions(*this, Captions);
}
