// The review handlers of the home page: opening what the operator checked in the stored-files
// list (a folder, a screen capture, a log), the review toolbar (graph and channel list, paging,
// zoom, cursors, help, leaving review), and the tick's loading of a log, 500 records a tick.

#include <mutex>

#include "platform/fs/Wide_Text.h"
#include "platform/kernel/Named_Event.h"
#include "platform/process/Process.h"
#include "platform/trace/Trace.h"
#include "ui/app/User_Control_Classes.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/MainPage_Review_Parts.h"
#include "ui/home/MainPage_Tick.h"
#include "ui/review/ReviewMode.h"
#include "ui/review/ReviewModeDispCh.h"
#include "ui/review/ReviewMode_ReadFile.h"

using home_steps::Content_Span;
using home_steps::Enable;
using home_steps::Rows_In_View;
using home_steps::Show;
using home_steps::Visible;
using platform::xaml::Bag_Value;
using platform::xaml::Class_Id;
using platform::xaml::Color;
using platform::xaml::Element_Kind;
using platform::xaml::Image;
using platform::xaml::Path;
using platform::xaml::Property_Bag;
using platform::xaml::Range_Base;
using platform::xaml::Routed_Event_Args;
using platform::xaml::S_OK;
using platform::xaml::Solid_Color_Brush;
using platform::xaml::Value_Changed_Args;

namespace {

// The help numbers are passed to Help_Shows to record which screen the help belongs to.
constexpr int Help_Review_Graph = 17;
constexpr int Help_Screen_Capture = 24;
constexpr int Help_Review_Channels = 29;
// Values of i32_Stored_Files_Type. Open_Stored_Folder writes one of them, and Review_Click reads
// it to tell whether a checked file is a log or a capture.
constexpr int Listing_Logs = 0;
constexpr int Listing_Captures = 1;
// Loading starts this many ticks (2.4 s) after a log was opened.
constexpr int Review_Load_Delay_Ticks = 60;
// After this many ticks the home page's busy state is taken away in any case.
constexpr int Review_Busy_Limit_Ticks = 3060;
// The division rounds down to whole blocks, so the last block written at p * block still ends
// inside the store.
constexpr int Max_Review_Blocks = Review_Data_Store::Record_Capacity / ReviewMode_ReadFile::Block_Records;
// The number of blocks that fill the first window, after which the graph can be shown while the
// rest is still loading.
constexpr int Max_First_View_Blocks =
    Review_Windows::First_Window_Records / ReviewMode_ReadFile::Block_Records;

// Outlines in XAML path syntax: M starts a figure, H, V and L draw lines, and Z closes the figure.
constexpr const wchar_t* Open_Icon = L"M2,5 H9 L11,7 H20 V10 H7 L4,20 H2 Z M8,11 H23 L19,20 H5 Z";
constexpr const wchar_t* Review_Icon = L"M2,20 L7,10 L11,15 L16,5 L22,14 V20 Z";

// Rounds up for a non-negative a and a positive b. With 1200 records in blocks of 500, (1200 +
// 499) / 500 gives 3; with 0 records it gives 0.
int Ceil_Div(int a, int b) { return (a + b - 1) / b; }

}  // namespace

// One button serves two purposes, and its text and icon change together. The icon is changed just
// when the button's content is a Path; with other content the text alone changes.
void MainPage::Review_Parts::Set_Review_Button(MainPage& page, bool open) {
    if (!page.Review) return;
    page.Review->Set_Tag(Message_Text(open ? L"HOME_TBI_138" : L"HOME_TBI_139"));
    if (const auto icon = std::dynamic_pointer_cast<Path>(page.Review->Get_Content_Element())) {
        icon->Set_Data(open ? Open_Icon : Review_Icon);
    }
}

namespace {

// Gives the row itself, so the caller can uncheck it afterwards. The result is null both for an
// absent list and for a list with nothing checked.
template <class Row>
std::shared_ptr<Property_Bag> First_Checked_File(const std::shared_ptr<Row_List<Row>>& list) {
    if (!list) return nullptr;
    for (std::size_t j = 0; j < (*list)->Size(); ++j) {
        const auto row = (*list)->Get_Bag(j);
        if (row && row->Get_Bool(L"FileSelected")) return row;
    }
    return nullptr;
}

void Uncheck_All_Stored_Files(MainPage& page) {
    if (page.Sub<::StoredFiles>()) page.Sub<::StoredFiles>()->Set_All_Checked(false);
}

}  // namespace

// The log or screen-capture folder's files in the list.
void MainPage::Review_Parts::Open_Stored_Folder(MainPage& page, Stored_Files_State& files,
                                                const Property_Bag& folder) {
    files.storedFolderOpen = 1;
    // Any folder name other than Screen_Capture is treated as the log folder.
    const bool captures = folder.Get_Text(L"FileName") == L"Screen_Capture";
    files.i32_Stored_Files_Type = captures ? Listing_Captures : Listing_Logs;
    page.Fill_Stored_File_List(!captures);
    Set_Review_Button(page, captures);
    // Chosen after Fill_Stored_File_List, so the size tested below is that of the list just
    // filled.
    const auto& listed = captures ? files.m_pScreenCaptureCollection : files.m_pLogFileCollection;
    // The scroll buttons appear when there are more rows than fit. A list of exactly Rows_In_View
    // rows does without them.
    const bool scrolls = listed && (*listed)->Size() > static_cast<std::size_t>(Rows_In_View);
    Show(page.StoredFiles_ScrollUp, scrolls);
    Show(page.StoredFiles_ScrollDown, scrolls);
}

// The first checked capture, shown over the page area.
void MainPage::Review_Parts::Show_Checked_Capture(MainPage& page, Stored_Files_State& files,
                                                  Review_State& review) {
    // Without a checked capture nothing changes, not even the Back toolbar.
    const auto capture = First_Checked_File(files.m_pScreenCaptureCollection);
    if (!capture) return;
    files.storedFilesShowInternal = 0;
    const std::wstring path =
        page.Check_Storage_Memory() + L"/Screen_Capture/" + capture->Get_Text(L"FileName");
    Show(page.BackToolbar, true);
    // Back takes one capture away: one shown before in the same walk gives its place.
    if (review.pImage && page.homeContentChildren.Contains(*review.pImage))
        (void)page.homeContentChildren.Remove(review.pImage);
    // If there is no application object or the image cannot be made, no picture is added, yet the
    // checks are still cleared and the help number is still set.
    if (page.App() != nullptr) {
        review.pImage = std::dynamic_pointer_cast<Image>(page.App()->Create_Element(Element_Kind::Image));
        review.pBitmapImage = page.App()->Create_Bitmap_Image();
        if (review.pImage && review.pBitmapImage) {
            (void)page.Add_To_Content(review.pImage);
            // Spanning the grid's columns and rows lets the picture cover the whole page area
            // instead of one cell.
            review.pImage->Set_Grid_Column_Span(Content_Span);
            review.pImage->Set_Grid_Row_Span(Content_Span);
            review.pBitmapImage->Set_Uri_Source(path);
            review.pImage->Set_Source(review.pBitmapImage);
        }
    }
    Uncheck_All_Stored_Files(page);
    (void)capture->Set_Value(L"FileSelected", Bag_Value(false));
    // The uncheck counted itself off a count already cleared: no row is checked now.
    if (files.m_pScreenCaptureCollection) files.m_pScreenCaptureCollection->Selection().Set_Checked_Count(0);
    page.Help_Shows(Help_Screen_Capture);
}

// Takes the loading lock for the entire read, because Load_Review_Block uses the same reader
// during the tick. A tick that arrives meanwhile waits until the read is done.
int MainPage::Read_Review_Log(const std::wstring& path) {
    Review_State::Loading& loading = review_.loading;
    std::lock_guard lock(loading.lock);
    // A log still under review is closed before another is read.
    loading.pending = 0;
    // Calls already queued for the UI thread carry the old number and drop themselves when they
    // see that it has changed.
    ++loading.generation;
    review_.reader.Close_File();
    // A name too long for the platform is refused, never cut to another file's name.
    if (!review_.reader.Set_File_Name(platform::To_Utf8(path)))
        return ReviewMode_ReadFile::Read_Corrupted_Log;
    // Pending is still 0 here. Loading is armed later by Open_Review_Page, so a log that failed to
    // read is not loaded by the tick.
    return review_.reader.Read_Full_File();
}

// Expects a log already read by Read_Review_Log with Read_Ok. It switches the toolbars, builds the
// page and connects it to the reader, and arms the tick's loading as its last step.
void MainPage::Open_Review_Page() {
    Show(StoredFilesToolbar, false);
    Show(Sub<::StoredFiles>(), false);
    Show(reviewModeToolsGrid, true);
    Show(reviewModeScrollGrid, false);
    Show(ReviewModeToolbar, true);
    if (btnWaveform) btnWaveform->Set_Is_Checked(true);
    (void)Go_To_State(L"Loading");
    // Each review starts on a page of its own.
    Release_Sub<::ReviewMode>();
    if (const auto& review = Open_Sub<::ReviewMode>()) {
        // The cursor lines must stand out from the background: opaque black on the white theme,
        // opaque white on any other.
        const bool white = Theme().Theme_Colour() == 1;
        const auto cursor_brush =
            std::make_shared<Solid_Color_Brush>(Color::From_Argb(white ? 0xFF000000 : 0xFFFFFFFF));
        review->Colour_Cursor_Lines(cursor_brush);
        review->Take_Cursor_Toggles(cursorAToggle, cursorBToggle);
        review->Take_Page_Slider(PageSlider);
        // The page gets a pointer to the reader held by MainPage, not a reader of its own, so the
        // reader must stay in place for as long as the page uses it.
        review->Take_Review_Log(&review_.reader);
    }
    // Armed after the page is connected, so the first block finds a page to report to. Zero
    // pagesLoaded sends Load_Review_Block to its first-block branch, and pending lets it past its
    // first test.
    Review_State::Loading& loading = review_.loading;
    std::lock_guard lock(loading.lock);
    loading.pagesLoaded = 0;
    loading.pending = 1;
}

namespace {

// The first checked log of the storage `folder`, read and opened for review; a read that fails
// is told through "LogFileReadError".
void Review_Checked_Log(MainPage& page, const Stored_Files_State& files, std::atomic<int>& read_result,
                        const std::wstring& folder) {
    const auto log = First_Checked_File(files.m_pLogFileCollection);
    if (!log) return;
    Uncheck_All_Stored_Files(page);
    const int read = page.Read_Review_Log(folder + L"/Log/" + log->Get_Text(L"FileName"));
    // Stored before the event is signalled, so whoever the event wakes finds the result of this
    // read.
    read_result = read;
    (void)log->Set_Value(L"FileSelected", Bag_Value(false));
    if (files.m_pLogFileCollection) files.m_pLogFileCollection->Selection().Set_Checked_Count(0);
    // On failure the stored-files list stays on screen and no review page is opened.
    if (read != ReviewMode_ReadFile::Read_Ok) {
        auto event = platform::Named_Event::Create_Or_Open(std::wstring_view(L"LogFileReadError"));
        if (event) (void)event.Set();
        return;
    }
    page.Open_Review_Page();
}

}  // namespace

// Opens whatever is checked in the stored-files list. An empty storage path ends it before any
// button or row is touched.
HRESULT MainPage::Review_Click(Element* sender, Routed_Event_Args* args) {
    const HRESULT result = Handler_Result(sender, args);
    storedFiles_.storedFilesShowInternal = 0;
    const std::wstring folder = Check_Storage_Memory();
    if (folder.empty()) return result;
    const auto rows = Sub<::StoredFiles>() ? Sub<::StoredFiles>()->Listed_Rows() : nullptr;
    if (storedFiles_.m_pStoredFileContext && storedFiles_.Listed_Rows())
        storedFiles_.Listed_Rows()->Selection().Set_Checked_Count(0);
    // The file buttons are switched off before anything opens, as the checks they depend on are
    // about to be cleared.
    for (const auto& b : {StorageSelect, DeleteFileFolder, CopyToInternal, CopyToSD, CopyToUSB, Review})
        Enable(b, false);
    if (Sub<::StoredFiles>()) Sub<::StoredFiles>()->Show_Select_All(true);
    Show(Rename, true);
    Show(DeleteFileFolder, true);
    // Every checked row opens in list order, each as the first checked one of its list, which it
    // unchecks: of several logs the last stays under review, of several captures the last shows.
    const std::size_t count = rows ? rows->Size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto row = rows->Get_Bag(i);
        if (!row || !row->Get_Bool(L"FileSelected")) continue;
        // Repeated for each checked row because opening the row before it may have changed the
        // buttons again.
        for (const auto& b :
             {Review, Rename, DeleteFileFolder, CopyToInternal, CopyToSD, CopyToUSB, StorageSelect}) {
            Enable(b, false);
        }
        // A directory is recognised by its own row. A file row carries no such mark here, so the
        // listing type decides, and that type may have been changed by a folder opened earlier in
        // this same loop.
        if (row->Get_Text(L"FileType") == L"Directory") {
            Review_Parts::Open_Stored_Folder(*this, storedFiles_, *row);
        } else if (storedFiles_.i32_Stored_Files_Type.load() == Listing_Captures) {
            Review_Parts::Show_Checked_Capture(*this, storedFiles_, review_);
        } else if (storedFiles_.i32_Stored_Files_Type.load() == Listing_Logs) {
            Review_Checked_Log(*this, storedFiles_, review_.logFileReadResult, folder);
        }
    }
    Enable(StorageSelect, false);
    return result;
}

// Does one step a tick, chosen by pagesLoaded: block 0 first, then one block at a time, then the
// finish. A log of 1200 records, if the store holds them all, has 3 blocks: counting ticks from 0,
// calls 61 to 63 load them and call 64 finishes. The lock is held throughout, so leaving the
// review cannot close the reader in the middle of a block.
void MainPage::Load_Review_Block() {
    Review_State::Loading& loading = review_.loading;
    std::lock_guard lock(loading.lock);
    if (loading.pending.load() == 0) return;
    if (++loading.ticks <= Review_Load_Delay_Ticks) return;
    // Copied now under the lock and compared later on the UI thread, when another review may have
    // begun.
    const unsigned generation = loading.generation.load();
    const int total = review_.reader.Get_Record_Total();
    const int block = ReviewMode_ReadFile::Block_Records;
    Review_Data_Store* store = &review_.store;
    // The page's calls, on the UI thread, for the review they belong to only.
    const auto to_page = [generation](std::function<void(MainPage&, ReviewMode&)> action) {
        // Everything is captured by value, since the call runs after this method may have
        // returned. The page is looked up again at that time instead of being kept alive by the
        // queue.
        return [generation, action = std::move(action)](MainPage& page) {
            const auto review = page.Sub<::ReviewMode>();
            if (!review || page.review_.loading.generation.load() != generation) return;
            action(page, *review);
        };
    };
    // Hands the store to the page and draws from it, so it must not be queued before the blocks of
    // the first window have been parsed.
    const auto open_first_view = [&] {
        platform::trace::Debug_Output("KAVRIui: data loaded");
        home_tick::On_Ui(*this, to_page([store](MainPage& page, ReviewMode& review) {
            review.Take_Review_Data(store);
            review.Zoom_In();
            // The busy screen goes with the first view, however long the log.
            (void)page.Go_To_State(L"NotLoading");
        }));
    };
    // A reference, so the steps below advance the stored count and the next tick continues from
    // there.
    int& p = loading.pagesLoaded;
    if (p == 0) {
        // A log shorter than the store gets its blocks rounded up, so a partly filled last block
        // is loaded too. A longer log is cut at the number of whole blocks the store can hold.
        loading.pageCount =
            total < Review_Data_Store::Record_Capacity ? Ceil_Div(total, block) : Max_Review_Blocks;
        loading.firstViewPages =
            total < Review_Windows::First_Window_Records ? Ceil_Div(total, block) : Max_First_View_Blocks;
        platform::trace::Debug_Output("KAVRIui: Initialization of RAM");
        // Parse_Data's result, not the block size, is what the page adds, because the last block
        // can be short.
        const int n = review_.reader.Parse_Data(0, store, 0, block);
        home_tick::On_Ui(*this, to_page([n](MainPage&, ReviewMode& review) {
            (void)review.Go_To_State(L"LoadingPagesState");
            review.Add_Loaded_Samples(n);
        }));
        p = 1;
    } else if (p < loading.pageCount) {
        // At this point blocks 0 to p - 1 are in the store, which is exactly the first window. The
        // view opens before the next block is parsed.
        if (p == loading.firstViewPages) open_first_view();
        const int n = review_.reader.Parse_Data(0, store, p * block, block);
        home_tick::On_Ui(*this,
                         to_page([n](MainPage&, ReviewMode& review) { review.Add_Loaded_Samples(n); }));
        ++p;
    } else if (p == loading.pageCount) {
        // A log that fits in the first window has firstViewPages equal to pageCount, so the branch
        // above never opens its view and it is done here, just before the finish.
        if (p == loading.firstViewPages) open_first_view();
        loading.ticks = 0;
        // Clearing pending makes later ticks return at the first test.
        loading.pending = 0;
        home_tick::On_Ui(*this, to_page([](MainPage&, ReviewMode& review) { review.Finish_Loading(); }));
        ++p;
    }
    // By the 2.4 s given for 60 ticks, a tick is 40 ms, so this limit comes after about 122 s.
    if (loading.ticks > Review_Busy_Limit_Ticks) {
        loading.ticks = 0;
        // Sent without to_page, so the busy state is lifted even if the review page has gone or
        // the generation has changed.
        home_tick::On_Ui(*this, [](MainPage& page) { (void)page.Go_To_State(L"NotLoading"); });
    }
}

// Leaves the review in a fixed order: stop the loading, take the curves off the chart, release the
// pages, and clear the store last. Clearing the store earlier would take the records from under a
// page or a tick still using them.
HRESULT MainPage::ReviewBack_Click(Element* sender, Routed_Event_Args* args) {
    // These belong to the toolbar and outlive the review page, so they are enabled here for the
    // next review.
    for (const auto& b : std::initializer_list<std::shared_ptr<Element>>{
             btnCursorLeft, btnCursorRight, cursorAToggle, cursorBToggle, btnNext, btnPrevious, btnZoomIn,
             btnZoomOut}) {
        Enable(b, true);
    }
    // This is a copy of the handle, so the page object lasts until the handler returns, even after
    // Release_Sub.
    const auto review = Sub<::ReviewMode>();
    {
        // The inner scope gives the lock back before the screen work. After it, no tick loads a
        // block, and queued calls see a new generation and do nothing.
        std::lock_guard lock(review_.loading.lock);
        review_.loading.pending = 0;
        ++review_.loading.generation;
        review_.reader.Close_File();
    }
    review_.reader.Channel_List().Clear_Selection();
    if (review && review->Chart()) review->Chart()->Clear_Curves();
    Show(StoredFilesToolbar, true);
    Show(Sub<::StoredFiles>(), true);
    Show(ReviewModeToolbar, false);
    if (review) review->Windows().Clear();
    Release_Sub<::ReviewModeDispCh>();
    if (Sub<::ReviewMode>()) {
        Release_Sub<::ReviewMode>();
        review_.reader.Channel_List().Drop_List_Model();
    }
    (void)Go_To_State(L"NotLoading");
    // Nothing reads the records any more: their memory goes back, to the system too (a long log
    // holds tens of MB, which the allocator would otherwise keep for the program).
    review_.store.Clear();
    platform::process::Release_Freed_Memory();
    return Handler_Result(sender, args);
}

// Puts the channel list in the graph's place. The review page is hidden, not released, so
// btnWaveform_Click can bring it back.
HRESULT MainPage::Review_DisplayChannel_Click(Element* sender, Routed_Event_Args* args) {
    Show(reviewModeToolsGrid, false);
    Show(reviewModeScrollGrid, true);
    const auto& channels = Open_Sub<::ReviewModeDispCh>();
    if (const auto review = Sub<::ReviewMode>()) {
        if (review->Chart()) review->Chart()->Clear_Curves();
        Show(review, false);
    }
    // Filled on every opening from the reader's own channel list, so it shows the current choice.
    if (channels) channels->Fill(review_.reader.Channel_List());
    return Handler_Result(sender, args);
}

HRESULT MainPage::btnWaveform_Click(Element* sender, Routed_Event_Args* args) {
    // Only the channel list changes the channels chosen: until it was opened, the reader's choice
    // stands.
    if (Sub<::ReviewModeDispCh>()) {
        // The choice goes to the reader before Redraw below, which would otherwise draw the
        // earlier channels.
        review_.reader.Channel_List().Choose(Sub<::ReviewModeDispCh>()->Chosen());
        Show(Sub<::ReviewModeDispCh>(), false);
    }
    if (const auto review = Sub<::ReviewMode>()) {
        Show(review, true);
        // Needed even when no channel was changed, because opening the channel list cleared the
        // curves.
        review->Redraw();
    }
    Show(reviewModeToolsGrid, true);
    Show(reviewModeScrollGrid, false);
    Help_Shows(Help_Review_Graph);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Review_Help_Click(Element* sender, Routed_Event_Args* args) {
    // A review page that exists but is hidden means the channel list is in front, so the help
    // shown is that of the channels. With no review page at all, just the Back toolbar appears.
    if (Sub<::ReviewMode>() && !Visible(Sub<::ReviewMode>())) {
        if (Sub<::ReviewModeDispCh>()) Sub<::ReviewModeDispCh>()->Show_Help();
        Help_Shows(Help_Review_Channels);
    } else if (Sub<::ReviewMode>()) {
        Sub<::ReviewMode>()->Show_Help();
        Help_Shows(Help_Review_Graph);
    }
    Show(BackToolbar, true);
    return Handler_Result(sender, args);
}

HRESULT MainPage::PageSlider_ValueChanged(Element* sender, Routed_Event_Args* args) {
    // Wired to the slider's ValueChanged only: its arguments carry the old and new values.
    const auto* change = dynamic_cast<Range_Base*>(sender) != nullptr && args != nullptr
                             ? static_cast<const Value_Changed_Args*>(args)
                             : nullptr;
    const auto review = Sub<::ReviewMode>();
    // A null sender or null args is an error to the caller. A sender of another kind, or no review
    // page, is simply ignored with S_OK.
    if (change == nullptr || !review)
        return sender == nullptr || args == nullptr ? platform::xaml::E_INVALIDARG : S_OK;
    // Fractions are cut off, so a move from 3.2 to 3.7 counts as staying on page 3 and does
    // nothing, while 3.9 to 4.0 slides one page.
    const int old_value = static_cast<int>(change->old_value);
    const int new_value = static_cast<int>(change->new_value);
    if (new_value == old_value) return S_OK;
    // When the windows do not accept the slider yet, the change is dropped without an error.
    if (!review->Windows().Arm_Slider()) return S_OK;
    review->Slide_Page(old_value, new_value);
    return S_OK;
}

HRESULT MainPage::btnNext_Click(Element* sender, Routed_Event_Args* args) {
    // Just moves the slider by one. The paging itself is done by PageSlider_ValueChanged, so the
    // buttons and a dragged slider follow the same path.
    if (Sub<::ReviewMode>() && PageSlider) PageSlider->Set_Value(PageSlider->Get_Value() + 1.0);
    return Handler_Result(sender, args);
}

HRESULT MainPage::btnPrevious_Click(Element* sender, Routed_Event_Args* args) {
    if (Sub<::ReviewMode>() && PageSlider) PageSlider->Set_Value(PageSlider->Get_Value() - 1.0);
    return Handler_Result(sender, args);
}

HRESULT MainPage::btnZoomIn_Click(Element* sender, Routed_Event_Args* args) {
    if (Sub<::ReviewMode>()) Sub<::ReviewMode>()->Zoom_In();
    return Handler_Result(sender, args);
}

HRESULT MainPage::btnZoomOut_Click(Element* sender, Routed_Event_Args* args) {
    if (Sub<::ReviewMode>()) Sub<::ReviewMode>()->Zoom_Out();
    return Handler_Result(sender, args);
}

// Moves whichever cursors are toggled on. Without a review page it does nothing.
void MainPage::Review_Parts::Move_Checked_Cursors(MainPage& page, int direction) {
    const bool a = page.cursorAToggle && page.cursorAToggle->Get_Is_Checked();
    const bool b = page.cursorBToggle && page.cursorBToggle->Get_Is_Checked();
    const auto review = page.Sub<::ReviewMode>();
    if (!review) return;
    // Every repeat of a held button moves one pixel farther than the one before.
    const int step = review->Next_Cursor_Step();
    // Both cursors go in one call with one step, so their distance is treated as a whole. The step
    // is fetched once above, as fetching it for each cursor would make the second one move
    // farther.
    if (a && b) {
        review->Move_Cursor(direction, review_cursor::Both, step, review_cursor::From_Button);
        return;
    }
    // At most one of these two applies, since the case of both has already returned.
    if (a) review->Move_Cursor(direction, review_cursor::Cursor_A, step, review_cursor::From_Button);
    if (b) review->Move_Cursor(direction, review_cursor::Cursor_B, step, review_cursor::From_Button);
}

HRESULT MainPage::btnCursorLeft_Click(Element* sender, Routed_Event_Args* args) {
    Review_Parts::Move_Checked_Cursors(*this, review_cursor::Left);
    return Handler_Result(sender, args);
}

HRESULT MainPage::btnCursorRight_Click(Element* sender, Routed_Event_Args* args) {
    Review_Parts::Move_Checked_Cursors(*this, review_cursor::Right);
    return Handler_Result(sender, args);
}

HRESULT MainPage::btnCursor_MouseLeftButtonUp(Element* sender, Routed_Event_Args* args) {
    // Letting go of the button ends the run of growing steps, so the next press starts small
    // again.
    if (Sub<::ReviewMode>()) Sub<::ReviewMode>()->Reset_Cursor_Step();
    return Handler_Result(sender, args);
}

// The slider panel and the tools panel take turns. Hiding the slider brings the tools back, and
// the two buttons swap so that the one shown offers the opposite action.
HRESULT MainPage::btnScrollBarHide_Click(Element* sender, Routed_Event_Args* args) {
    Show(btnScrollBarHide, false);
    Show(btnScrollBarShow, true);
    Show(reviewToolsSubPanel, true);
    Show(PageSliderPanel, false);
    return Handler_Result(sender, args);
}

HRESULT MainPage::btnScrollBarShow_Click(Element* sender, Routed_Event_Args* args) {
    Show(btnScrollBarShow, false);
    Show(btnScrollBarHide, true);
    Show(reviewToolsSubPanel, false);
    Show(PageSliderPanel, true);
    return Handler_Result(sender, args);
}

HRESULT MainPage::reviewModeScrollUp_Click(Element* sender, Routed_Event_Args* args) {
    // In both lists, false steps up and true steps down.
    if (Sub<::ReviewModeDispCh>()) Sub<::ReviewModeDispCh>()->Step_List(false);
    return Handler_Result(sender, args);
}

HRESULT MainPage::reviewModeScrollDown_Click(Element* sender, Routed_Event_Args* args) {
    if (Sub<::ReviewModeDispCh>()) Sub<::ReviewModeDispCh>()->Step_List(true);
    return Handler_Result(sender, args);
}

// Has no action of its own and just returns the common handler result.
HRESULT MainPage::Home_Info_MouseLeftButtonDown(Element* sender, Routed_Event_Args* args) {
    return Handler_Result(sender, args);
}

HRESULT MainPage::StoredFiles_ScrollUp_Click(Element* sender, Routed_Event_Args* args) {
    if (Sub<::StoredFiles>()) Sub<::StoredFiles>()->Step_List(false);
    return Handler_Result(sender, args);
}

// Open_Stored_Folder shows this button and its counterpart just for lists longer than the view.
HRESULT MainPage::StoredFiles_ScrollDown_Click(Element* sender, Routed_Event_Args* args) {
    if (Sub<::StoredFiles>()) Sub<::StoredFiles>()->Step_List(true);
    return Handler_Result(sender, args);
}
