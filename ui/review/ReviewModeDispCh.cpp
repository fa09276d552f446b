/*
 * Lists a log's channels and reads back which are checked. Fill puts the reader's rows into the
 * list model and makes that model the list's data context; Chosen later walks the list's items
 * source, so the choice lives in the rows, not in the page.
 */
#include "ui/review/ReviewModeDispCh.h"

#include "ui/core/Page_Captions.h"
#include "ui/review/ReviewMode_ReadFile.h"

using platform::xaml::HRESULT;

HRESULT ReviewModeDispCh::OnLoaded() {
    // Kept rather than returned at once, so the captions are set even when binding failed.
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

void ReviewModeDispCh::Fill(const Review_Channel_List& channels) {
    if (channels.List_Model()) {
        (void)channels.List_Model()->SetCollection(channels.Rows());
        if (ReviewMode_ChList) ReviewMode_ChList->Set_Data_Context(channels.List_Model());
    }
    scroll_ = List_Scroll{};
}

std::vector<int> ReviewModeDispCh::Chosen() const {
    std::vector<int> chosen;
    const auto rows = ReviewMode_ChList ? ReviewMode_ChList->Get_Items_Source() : nullptr;
    // Walking by position gives ascending order whatever the order of touches: from 0 to 3
    // checked, unchecking 1 and checking 5 gives 0, 2, 3, 5. Without a list or items source the
    // result is empty.
    for (std::size_t i = 0; rows && i < rows->Size(); ++i) {
        const auto row = rows->Get_Bag(i);
        if (row && row->Get_Bool(L"logFileSelected")) chosen.push_back(static_cast<int>(i));
    }
    return chosen;
}

void ReviewModeDispCh::Step_List(bool down) {
    // Without a bound list the step is dropped and scroll_ stays unchanged.
    if (ReviewMode_ChList) scroll_.Step(*ReviewMode_ChList, Rows_In_View, down);
}
