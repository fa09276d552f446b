/*
 * Runs the stored files page: a list of rows with check boxes, a box that checks them all, a
 * rename form that takes the list's place, and the matching help screens. Fill hands the list its
 * data context, and Listed_Rows reads the rows back from the list, so the page keeps no copy. The
 * selection lives in each row's FileSelected value, which the select-all handler writes and Chosen
 * and Open_Rename read. Which view is open is likewise read from element visibility, so the
 * methods that show and hide elements also decide what Show_Help and Is_Renaming answer.
 */
#include "ui/review/StoredFiles.h"

#include "common/Named_Objects.h"
#include "platform/xaml/Items.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/Page_Captions.h"
#include "ui/core/Row_Models.h"
#include "ui/core/Utility_Manager.h"

using platform::xaml::Bag_Value;
using platform::xaml::Element;
using platform::xaml::Observable_Collection_Base;
using platform::xaml::Routed_Event_Args;
using platform::xaml::Text_Changed_Args;
using platform::xaml::Visibility;

namespace {

void Set_Shown(const std::shared_ptr<Element>& element, bool shown) {
    if (element) element->Set_Visibility(shown ? Visibility::Visible : Visibility::Collapsed);
}

}  // namespace

HRESULT StoredFiles::OnLoaded() {
    // The elements have to be bound before the captions are set and the handlers attached. The two
    // handlers capture this, so the page must outlive any event these elements raise.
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
    // The table pairs pointers to members with text ids and names no page object, so one static
    // copy serves every instance.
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
    const bool checked = page_elements::Is_Checked(SelectAllStorageFiles);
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
    // The count is written as a total, not stepped row by row: with 12 files, checking the box
    // stores 12 and clearing it stores 0. It is reached through the first row's List_Checks.
    if (const auto first = rows ? std::dynamic_pointer_cast<StoredFileModel>(rows->Get_Bag(0)) : nullptr)
        first->List_Checks().Set_Checked_Count(checked ? count : 0);
    // Signalled last, so whoever waits on the event finds the rows and the count already updated.
    // It is set even when no row was changed.
    if (select_event_) (void)select_event_.Set();
}

void StoredFiles::Target_Name_TextChanged() {
    // The main page applies the filter to the text box itself; without a main page the text stays
    // as entered.
    if (const auto main_page = Utility_Manager::get_Instance()->Get_MainPage()) {
        (void)main_page->Filter_Text_Input(Target_Name.get());
    }
}

// The level is judged by the select-all box, which Show_Top_Level collapses. Open_Rename collapses
// it too, so with the form open this would choose the top-level help; Show_Rename_Help is the one
// for that case.
void StoredFiles::Show_Help() {
    const bool top_level =
        !SelectAllStorageFiles || SelectAllStorageFiles->Get_Visibility() == Visibility::Collapsed;
    Set_Shown(HelpScreen, true);
    Set_Shown(HelpScreen_Rename, false);
    Set_Shown(HelpScreen_StoredFiles, top_level);
    Set_Shown(HelpScreen_StoredFilesList, !top_level);
}

// All three help texts are set each time, so one left visible by an earlier call cannot remain
// beside the new one.
void StoredFiles::Show_Rename_Help() {
    Set_Shown(HelpScreen, true);
    Set_Shown(HelpScreen_Rename, true);
    Set_Shown(HelpScreen_StoredFiles, false);
    Set_Shown(HelpScreen_StoredFilesList, false);
}

void StoredFiles::Fill(const std::shared_ptr<platform::xaml::Property_Bag>& context) {
    if (StoredList) StoredList->Set_Data_Context(context);
    // The scroll position belongs to the previous rows, so stepping starts afresh with each new
    // context.
    scroll_ = List_Scroll{};
}

std::shared_ptr<Observable_Collection_Base> StoredFiles::Listed_Rows() const {
    return StoredList ? StoredList->Get_Items_Source() : nullptr;
}

// Names come in list order; without a list or checked rows the result is empty.
std::vector<std::wstring> StoredFiles::Chosen() const {
    std::vector<std::wstring> names;
    const auto rows = Listed_Rows();
    for (std::size_t i = 0; rows && i < rows->Size(); ++i) {
        const auto row = rows->Get_Bag(i);
        if (row && row->Get_Bool(L"FileSelected")) names.push_back(row->Get_Text(L"FileName"));
    }
    return names;
}

void StoredFiles::Step_List(bool down) {
    if (StoredList) scroll_.Step(*StoredList, Rows_In_View, down);
}

// Collapsing the select-all box is also what makes Show_Help pick the top-level text.
void StoredFiles::Show_Top_Level() {
    Set_Shown(SelectAllStorageFiles, false);
    Set_Shown(Rename_Grid, false);
    // A rename the home key left open hid the list.
    Set_Shown(StoredList, true);
}

void StoredFiles::Show_Select_All(bool shown) { Set_Shown(SelectAllStorageFiles, shown); }

// Sets the box alone; the rows' FileSelected values are written in SelectAllStorageFiles_Click.
void StoredFiles::Set_All_Checked(bool checked) {
    if (SelectAllStorageFiles) SelectAllStorageFiles->Set_Is_Checked(checked);
}

void StoredFiles::Enable_Selection(bool enabled) {
    if (StoredList) StoredList->Set_Is_Enabled(enabled);
    Enable_Select_All(enabled);
}

void StoredFiles::Enable_Select_All(bool enabled) {
    if (SelectAllStorageFiles) SelectAllStorageFiles->Set_Is_Enabled(enabled);
}

void StoredFiles::Show_Memory_Type(const std::wstring& name) {
    if (MemoryType) MemoryType->Set_Text(name);
}

std::wstring StoredFiles::Memory_Type() const { return MemoryType ? MemoryType->Get_Text() : std::wstring(); }

// Returns the index of the first checked row, or -1. With rows 2 and 5 checked it returns 2 and
// offers only that row's name.
int StoredFiles::Open_Rename() {
    const auto rows = Listed_Rows();
    int at = -1;
    for (std::size_t i = 0; rows && i < rows->Size(); ++i) {
        const auto row = rows->Get_Bag(i);
        if (!row || !row->Get_Bool(L"FileSelected")) continue;
        at = static_cast<int>(i);
        if (Source_Name) Source_Name->Set_Text(row->Get_Text(L"FileName"));
        break;
    }
    // The new name is emptied even when no row is checked; in that case the form stays closed and
    // the list stays in place.
    if (Target_Name) Target_Name->Set_Text(L"");
    if (at < 0) return at;
    // The form takes the list's place: nothing beneath takes a touch.
    Set_Shown(Rename_Grid, true);
    Set_Shown(StoredList, false);
    Set_Shown(SelectAllStorageFiles, false);
    return at;
}

// Brings the select-all box back unconditionally, which suits a list of files. Show_Top_Level also
// closes the form but leaves the box collapsed.
void StoredFiles::Close_Rename() {
    Set_Shown(Rename_Grid, false);
    Set_Shown(StoredList, true);
    Set_Shown(SelectAllStorageFiles, true);
}

bool StoredFiles::Is_Renaming() const { return page_elements::Visible(Rename_Grid); }

void StoredFiles::Load_Record(const Stored_File_Rename* stored) {
    // A null record becomes an empty one, so both names are cleared instead of keeping the
    // previous rename.
    const Stored_File_Rename record = stored != nullptr ? *stored : Stored_File_Rename{};
    if (Source_Name) Source_Name->Set_Text(record.source);
    // Typed or loaded, the new name passes the same filter.
    if (Target_Name) Target_Name->Set_Text(record.target);
}

Stored_File_Rename StoredFiles::Collect_Record(const Stored_File_Rename& base) const {
    // Starting from base carries over whatever the caller's record holds besides the two names.
    Stored_File_Rename record = base;
    record.source = page_elements::Text_Of(Source_Name);
    record.target = page_elements::Text_Of(Target_Name);
    return record;
}
