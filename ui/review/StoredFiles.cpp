#include "ui/review/StoredFiles.h"

#include "common/Named_Objects.h"
#include "platform/xaml/Items.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/Page_Captions.h"
#include "ui/core/Row_Models.h"
#include "ui/core/Utility_Manager.h"

using platform::xaml::Bag_Value;
using platform::xaml::Routed_Event_Args;
using platform::xaml::Text_Changed_Args;
using platform::xaml::Visibility;

HRESULT StoredFiles::OnLoaded() {
    const HRESULT hr = InitializeComponent();
    Set_Captions();
    select_event_ = platform::Named_Event::Create_Or_Open(named_objects::Stored_File_Select_Event);
    if (SelectAllStorageFiles) {
        SelectAllStorageFiles->Click.Add(
            [this](Element&, Routed_Event_Args&) { SelectAllStorageFiles_Click(); });
    }
    if (Target_Name) {
        Target_Name->TextChanged.Add([this](Element&, Text_Changed_Args&) { Target_Name_TextChanged(); });
    }
    return hr;
}

HRESULT StoredFiles::InitializeComponent() { return BIND_PAGE_ELEMENTS(STOREDFILES_ELEMENTS).Result(); }

void StoredFiles::Set_Captions() {
    static const page_captions::Caption_Row<StoredFiles> Captions[] = {
        {&StoredFiles::source_Text_Block, L"STR_TEXT_100"},
        {&StoredFiles::target_Text_Block, L"STR_TEXT_101"},
        {&StoredFiles::FileName_Label, L"STR_TEXT_102"},
        {&StoredFiles::Modified_Label, L"STR_TEXT_103"},
        {&StoredFiles::Size_Label, L"STR_TEXT_104"},
        {&StoredFiles::MemoryType_Label, L"STR_TEXT_105"},
    };
    page_captions::Set_Captions(*this, Captions);
}

void StoredFiles::SelectAllStorageFiles_Click() {
    const bool checked = SelectAllStorageFiles && SelectAllStorageFiles->Get_Is_Checked();
    const auto rows = StoredList ? StoredList->Get_Items_Source() : nullptr;
    std::int32_t count = 0;
    // The list shows the rows of the folder listed; the top level's rows are its folders, which
    // the box does not check.
    const bool folder_level = rows && rows->Size() > 0 && rows->Get_Bag(0) &&
                              rows->Get_Bag(0)->Get_Text(L"FileType") == L"Directory";
    if (rows && !folder_level) {
        for (std::size_t i = 0; i < rows->Size(); ++i) {
            if (const auto row = rows->Get_Bag(i)) (void)row->Set_Value(L"FileSelected", Bag_Value(checked));
        }
        count = static_cast<std::int32_t>(rows->Size());
    }
    StoredFileModel::Set_Checked_Count(checked ? count : 0);
    if (select_event_) (void)select_event_.Set();
}

void StoredFiles::Target_Name_TextChanged() {
    if (const auto main_page = Utility_Manager::get_Instance()->Get_MainPage()) {
        (void)main_page->Filter_Text_Input(Target_Name.get());
    }
}

void StoredFiles::Show_Help() {
    const auto show = [](const std::shared_ptr<Element>& element, bool shown) {
        if (element) element->Set_Visibility(shown ? Visibility::Visible : Visibility::Collapsed);
    };
    const bool top_level =
        !SelectAllStorageFiles || SelectAllStorageFiles->Get_Visibility() == Visibility::Collapsed;
    show(HelpScreen, true);
    show(HelpScreen_Rename, false);
    show(HelpScreen_StoredFiles, top_level);
    show(HelpScreen_StoredFilesList, !top_level);
}
