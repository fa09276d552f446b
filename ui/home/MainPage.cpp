// The home page's state, how other code reaches the one page, its start-up steps, its tick and
// its event thread.

#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>

#include "common/Named_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "platform/xaml/Application.h"
#include "settings/Record_Text.h"
#include "ui/core/Configuration_Setting_Mapper.h"

using home_steps::Collapse;
using home_steps::Live_View_Z_Index;
using home_steps::Show;
using home_steps::Users_Per_Screen;
using platform::xaml::Application;
using platform::xaml::Button;
using platform::xaml::Color;
using platform::xaml::Dispatcher;
using platform::xaml::E_FAIL;
using platform::xaml::Element;
using platform::xaml::Element_Collection;
using platform::xaml::Polyline;
using platform::xaml::Property;
using platform::xaml::S_OK;
using platform::xaml::Solid_Color_Brush;
using platform::xaml::Succeeded;
using platform::xaml::UserControl;
using platform::xaml::Visibility;

// Readers lock() this and test the result: it is empty before Refresh_MainPage_Pointer has
// succeeded, and again once the last owner has let go of the page.
std::weak_ptr<MainPage> g_pMainPage;

namespace {

// Sample interval in ms per sampling-rate index.
constexpr std::array<float, 14> Sample_Intervals_Ms = {8,     20,    40,    100,    200,    1000,    5000,
                                                       10000, 30000, 60000, 300000, 600000, 1800000, 3600000};

// The button brushes: the selected one of a segment, and the two light ones of the others.
constexpr Color Selected_Button_Colour{255, 176, 180, 183};
// The light and the white brush alternate down a pop-up, so that neighbouring entries stay apart:
// in the view list the entries run selected, light, white, light.
constexpr Color Light_Button_Colour{255, 242, 242, 242};
constexpr Color White_Button_Colour{255, 255, 255, 255};
// The same three in the "Black" theme: the pop-up's own colour, its lighter rows and the chosen
// entry, all under light text.
constexpr Color Selected_Button_Colour_Black{255, 0x4A, 0x5A, 0x6B};
constexpr Color Light_Button_Colour_Black{255, 0x2A, 0x35, 0x40};
constexpr Color White_Button_Colour_Black{255, 0x1E, 0x27, 0x31};

// An element whose name the markup lacks is a null pointer here and is passed over, so one missing
// button does not stop the rest from being disabled.
void Disable(const std::shared_ptr<Element>& element) {
    if (element) element->Set_Is_Enabled(false);
}

// A live view (graph or statistics) prepared in the content area, drawn below the pages that
// open over it.
template <class View>
const std::shared_ptr<View>& Place_Live_View(MainPage& page, std::wstring_view name) {
    // The reference is handed on to the caller, so Prepare_Sub has to return a reference to a
    // pointer that outlives this call; a temporary copy would leave the caller with a dangling
    // one.
    const auto& view = page.Prepare_Sub<View>(name);
    // A view that could not be made comes back empty; both callers test for that before going on.
    if (view) view->Set_Property(Property::CanvasZIndex, Live_View_Z_Index);
    return view;
}

}  // namespace

// The sub-pages, made on first use (the graph and the statistics at start), read these members
// only when a page is made or opened.
MainPage::MainPage() : Sub_Pages(pApplication, homeContentChildren, theme_.themeColour) {
    // The wizard's pages are made, kept and let go as sub-pages; the wizard works on what is held.
    wizard_.Hold_Pages(Sub<::AddChannel_InputSetup>(), Sub<::AddChannel_DataRange>());
}

void MainPage::Give_Content() { Clear_Screen_For_Page(); }

// The toolbar is shared by several questions and pages, so whatever the last user left on it has
// to be overwritten here: the buttons shown, the text, the two captions and the context.
void MainPage::Ask_Stop_Logging(int context) {
    Show(SaveApplyCancelToolbar);
    Collapse(Save);
    Show(Apply);
    if (SaveApplyText) SaveApplyText->Set_Text(Message_Text(L"15145"));
    if (Apply) Apply->Set_Tag(Message_Text(L"HOME_TBI_135"));
    if (Cancel) Cancel->Set_Tag(Message_Text(L"HOME_TBI_136"));
    Collapse(Help);
    // Without this step a touch on Apply would still act on the context set by the toolbar's
    // previous user.
    Save_Apply_Acts_On(context);
}

// The live views are collapsed, not taken out of the content area, so they can be shown again
// without being made anew.
void MainPage::Clear_Screen_For_Page() {
    Reset_Popups();
    // A message that stays until it is touched (the restart notice) stands over the home page's
    // views; the page that opens now would have it over its own controls.
    if (countdowns_.popupTimeoutTicks.load() == 0 && home_steps::Visible(Home_Info)) {
        // A zero tick count alone does not mean that a lasting message is up, since zero is also
        // the start value; the pop-up must be visible too. A message with ticks left is not
        // touched here, because its countdown takes it away.
        Collapse(Home_Info);
        if (Home_InfoMessage) Home_InfoMessage->Set_Text(L"");
    }
    home_steps::Collapse_All({Sub<::Graph>(), Sub<::Statistics>(), Home_Tiles});
    // The page's own toolbar takes the home toolbar's place.
    home_steps::Collapse_All({Home_Tool_Collapsed, Home_Tool_Expanded});
}

// Unlike Ask_Stop_Logging this sets no context, so the page that offers the toolbar has to call
// Save_Apply_Acts_On itself.
void MainPage::Offer_Apply_Toolbar() {
    Show(SaveApplyCancelToolbar);
    Collapse(Save);
    Show(Apply);
    if (Apply) Apply->Set_Tag(Message_Text(L"HOME_TBI_113"));
    if (Cancel) Cancel->Set_Tag(Message_Text(L"HOME_TBI_114"));
    // Clears a question such as the stop-logging one, which would otherwise still stand above the
    // new page's Apply.
    if (SaveApplyText) SaveApplyText->Set_Text(L"");
}

// Until Initialize_Screen has tied homeContentChildren to Home_Content, the collection stands for
// no panel, so content can be added only after that step.
bool MainPage::Add_To_Content(std::shared_ptr<Element> element) {
    return homeContentChildren.Add(std::move(element));
}

// The caller's own pointer keeps the element alive after it has left the content area.
bool MainPage::Take_Out_Of_Content(const std::shared_ptr<Element>& element) {
    return homeContentChildren.Remove(element);
}

// Runs in the destructor's body, while every member still exists: the tick and the event thread
// both work on members that are destroyed right after it.
MainPage::~MainPage() { Stop_Threads(); }

// Waits for the event thread to end, so it must not be called from that thread. The tests before
// Set and Join let it run on a page whose events were never opened or whose thread never started.
void MainPage::Stop_Threads() {
    update_timer_.Stop();
    // The flag goes up before the event is set, so that the thread, once woken, already finds it
    // true; the other way round it could see false and go back to waiting.
    stop_events_.store(true);
    if (stopEvent_) (void)stopEvent_.Set();
    if (event_thread_) event_thread_.Join();
}

// The old pointer is dropped first, so every failure below leaves g_pMainPage empty instead of
// pointing to an earlier page.
HRESULT MainPage::Refresh_MainPage_Pointer() {
    g_pMainPage.reset();
    Application* application = Application::Current();
    const auto host = application ? application->Get_Host() : nullptr;
    if (!host) return E_FAIL;
    // A root of another class gives a null pointer here and counts as no home page yet.
    auto root = std::dynamic_pointer_cast<MainPage>(host->Get_Root());
    if (!root) return E_FAIL;
    g_pMainPage = root;
    return S_OK;
}

// ---- Start-up --------------------------------------------------------------------------------

int MainPage::Initialize_Screen() {
    // 1. Start values.
    connection_.isRemoteConnected = 0;
    review_.logFileReadResult = 0;
    connection_.upgradeProgress = 0;
    countdowns_.popupTimeoutTicks = 0;
    countdowns_.loadingTicks = 0;
    countdowns_.isSlideShowOn = 0;
    // Counted in ticks of 40 ms: 125 ticks are 5 seconds.
    countdowns_.slideShowTicks = 125;
    countdowns_.slideShowCounter = 0;
    // Has to be set before Initialize_Default_Selections, which colours the new brushes by this
    // value.
    theme_.themeColour = 1;
    // Medium 2 is the internal memory, in step with Internal_Memory wearing the selected brush in
    // Initialize_Default_Selections.
    storedFiles_.Storage_Memory = 2;
    modelNumber = 0;
    live_.timePerDivision = 1.0F;
    // The shortest interval, the one at index 0 of Sample_Intervals_Ms.
    live_.sampleIntervalMs = 8;
    live_.liveElapsedMs = 0;
    view_.graphViewActive = 1;
    live_.samplesPerUpdate = 0;
    Clear_Input_Counts();
    countdowns_.autoLockTicks = 0.0F;
    countdowns_.idleTicks = 0.0F;
    selfTest_.diagnosticsRunning = 0;
    timeFormat = 1;
    // In the contexts and edit indexes, -1 stands for none, because 0 is a valid position in a
    // list.
    toolbar_.helpContext = -1;
    toolbar_.deviceSettingsTab = -1;
    connection_.logMode = 0;
    Restart_Log_Timer();
    startTriggerSet = 0;
    view_.homeView = 0;
    session_.isSessionActive = 0;
    session_.isGuestSession = 0;
    IsStartThreshold(true);
    toolbar_.saveApplyContext = -1;
    alarmEdit_.isAlarmEdit = 0;
    thresholdEdit_.isThresholdEdit = 0;
    wizard_.Reset();
    alarmEdit_.editAlarmIndex = -1;
    thresholdEdit_.editThresholdIndex = -1;
    channelEdit_.editRowIndex = -1;
    groups_.currentGroup = 0;
    groups_.displayedChannelCount = 0;
    selfTest_.diagnosticsMessage.fill(0);
    ink_.inkStrokeNumber = 1;
    ink_.inkPointCount = 0;
    view_.rangePanel = 0;
    // The alarm tables are written here without Alarm_Tables_Lock, which is allowed only because
    // the tick has not started yet. A reset while it runs has to take the lock.
    alarms_.alarmEnabledTable.fill(0);
    for (auto& output : alarms_.alarmIdicationTable) output.fill(-1);
    for (auto& output : alarms_.alarmLatchedTable) output.fill(0);
    for (Scroll_State* list :
         {&listScrolls_.userListScroll, &listScrolls_.channelListScroll, &listScrolls_.alarmListScroll,
          &listScrolls_.thresholdListScroll, &listScrolls_.languageListScroll}) {
        *list = Scroll_State{};
    }
    // The old rows are let go before the steps below fill the lists: Initialize_Input_Channel
    // makes the channel context again and Load_User_List the user collection.
    m_pChannelCollection.reset();
    settingRows_.m_pChannelListContext.reset();
    users_.m_pUserCollection.reset();
    Show(HelpScreen_Waveform);

    // 2. and 3.
    pApplication = Application::Current();
    visualHost = pApplication ? pApplication->Get_Host() : nullptr;
    // Has to come before the steps below: the statistics and graph steps place their views in this
    // collection. Without Home_Content in the markup it is an empty collection instead.
    homeContentChildren = Home_Content ? Element_Collection(Home_Content) : Element_Collection();

    // 4.
    (void)Initialize_Input_Channel();
    (void)Initialize_Channels_Groups();
    (void)Initialize_Statistics_Screen();
    (void)Load_User_List();
    (void)Initialize_Graph_Screen();
    (void)Initialize_Sample_Interval_Table();
    (void)Initialize_Home_Layout();
    (void)Initialize_Default_Selections();
    (void)Disable_Selection_Buttons();
    // The result is 0 whatever the steps did; a view or element that is missing is left out, and
    // start-up goes on.
    return 0;
}

int MainPage::Initialize_Input_Channel() {
    auto context = std::make_shared<InputChannel>();
    if (Succeeded(context->InitializeProperties())) {
        (void)context->SetDetails(L"", L"", L"", L"", L"", L"", L"", L"", L"", -1, L"", L"", L"", L"", L"", 0,
                                  0, 0, 0, 0, 0, 0, L"", L"", 0, L"", L"", 0, L"", L"", L"");
    }
    // Kept even when its properties could not be set up; in that case the row has had no details
    // written to it.
    settingRows_.m_pChannelListContext = std::move(context);
    return 0;
}

int MainPage::Initialize_Channels_Groups() {
    // make_unique sets the bytes to zero, so every slot starts free. The 20 slots here and the 16
    // virtual ones add up to the 36 entries of a group's channel table.
    channelSlotUsed = std::make_unique<std::array<std::uint8_t, 20>>();
    virtualSlotUsed = std::make_unique<std::array<std::uint8_t, 16>>();
    for (std::int32_t i = 0; i < 4; ++i) {
        // Columns are numbered from 1 and the array from 0: index 0 holds column 1, index 3 holds
        // column 4. A column starts with a single 0.0 value, so it is not empty before the first
        // update.
        liveColumns_.columns[static_cast<std::size_t>(i)].column = i + 1;
        liveColumns_.columns[static_cast<std::size_t>(i)].values.assign(1, 0.0);
    }
    for (std::size_t group = 0; group < 4; ++group) {
        groups_.groupChannelTable[group] = std::make_unique<std::array<std::uint8_t, 36>>();
        // The four positions of a group start with colour indexes 0 to 3, so its channels differ
        // in colour from the start.
        groups_.groupColourTable[group] =
            std::make_unique<std::array<int, 4>>(std::array<int, 4>{0, 1, 2, 3});
    }
    return 0;
}

int MainPage::Load_User_List() {
    const Param_Store::User_Parameter_List users =
        Configuration_Setting_Mapper::get_Instance()->Initialize_User();
    // The rows are the stored accounts as they are now, a PC's among them.
    if (users_.m_pUserCollection) (*users_.m_pUserCollection)->Clear();
    (void)Add_User_Rows(users);
    // The buttons appear when there is at least one row more than fits; a list of exactly
    // Users_Per_Screen rows needs no scrolling.
    const bool scroll = users_.m_pUserCollection && (*users_.m_pUserCollection)->Size() > Users_Per_Screen;
    for (const auto& button : {User_ScrollUp, User_ScrollDown}) {
        if (button) button->Set_Visibility(scroll ? Visibility::Visible : Visibility::Collapsed);
    }
    return 0;
}

// Appends to the rows already there, so a caller that wants a fresh list clears the collection
// first, as Load_User_List does; otherwise the accounts would be listed twice.
int MainPage::Add_User_Rows(const Param_Store::User_Parameter_List& users) {
    if (!users_.m_pUserCollection) users_.m_pUserCollection = std::make_shared<Row_List<UserData>>();
    if (!users_.m_pUserContext) {
        // The context is an empty user row that carries the collection. It is made once and kept,
        // so later refreshes should clear and refill that collection, not put a new one in its
        // place.
        auto context = std::make_shared<UserData>();
        (void)context->Initialize(L"", L"", L"");
        (void)context->SetCollection(users_.m_pUserCollection->Get_Collection());
        users_.m_pUserContext = std::move(context);
    }
    // A count from the shared area is not trusted past the records there are.
    const int count =
        std::clamp<int>(users.Count, 0, static_cast<int>(Param_Store::User_Parameter_List::Capacity));
    // The clamp keeps the index inside Records: a Count of -1 or 0 adds no row, and one above
    // Capacity stops at the last record.
    for (int i = 0; i < count; ++i) {
        const Param_Store::User_Parameters& user = users.Records[i];
        auto row = std::make_shared<UserData>();
        // A row shows a name and a role; the stored password stays with the settings library.
        (void)row->Initialize(Param_Store::Record_Text(user.User_Name), L"",
                              user.Role == 0 ? L"Admin" : L"Normal");
        (*users_.m_pUserCollection)->Append(std::move(row));
    }
    return 0;
}

// The view is placed but not shown here; of the two live views, start-up shows the graph.
int MainPage::Initialize_Statistics_Screen() {
    if (!Place_Live_View<::Statistics>(*this, L"StatisticsScreen")) return 0;
    // Every channel's statistics start at its first value, not at zero.
    live_.statisticsRestart.fill(1);
    return 0;
}

int MainPage::Initialize_Graph_Screen() {
    const auto& graph = Place_Live_View<::Graph>(*this, L"GraphScreen");
    if (!graph) return 0;
    // Shown first at start, in step with graphViewActive being 1.
    Show(graph);
    (void)graph->Go_To_State(L"GraphView");
    (void)graph->Go_To_State(L"Normal");
    return 0;
}

int MainPage::Initialize_Sample_Interval_Table() {
    // Lets a sampling-rate index be turned into milliseconds: index 0 is 8 ms, index 5 is 1 second
    // and index 13 is 1 hour. The order must stay as it is, because the index is what gets stored.
    live_.sampleIntervalTable = Sample_Intervals_Ms;
    return 0;
}

int MainPage::Initialize_Home_Layout() {
    // The list's type is spelled out so that pointers to different element classes can stand in
    // one list; they are converted to the common Element pointer.
    for (const auto& element : std::initializer_list<std::shared_ptr<Element>>{
             DisplayCH1, DisplayCH2, DisplayCH3, DisplayCH4, Home_Logging, Home_LoggingLabel}) {
        Collapse(element);
    }
    Show(LoginScreen);
    // Start-up comes here after Load_User_List, so the user list's scroll buttons end up hidden
    // whatever that step decided, until a later load of the list shows them again.
    for (const auto& element : std::initializer_list<std::shared_ptr<Element>>{Home_LoggingOption,
                                                                               Home_ChannelGroups,
                                                                               Home_LoginOptions,
                                                                               Home_HelpOptions,
                                                                               LanguageScreen,
                                                                               AdminResetPassword,
                                                                               Home_ViewChanger,
                                                                               Home_AlarmOptions,
                                                                               Home_SettingOptions,
                                                                               Home_Tool_Expanded,
                                                                               Status_Log,
                                                                               Home_Ink,
                                                                               ReviewModeToolbar,
                                                                               StoredFilesToolbar,
                                                                               DeviceSettingsToolbar,
                                                                               ThresholdListToolbar,
                                                                               AddChannelToolBar,
                                                                               ChannelListToolbar,
                                                                               AlarmSettingsToolbar,
                                                                               AnnotateToolbar,
                                                                               UserToolbar,
                                                                               SaveApplyCancelToolbar,
                                                                               DeleteCancelToolbar,
                                                                               BackToolbar,
                                                                               Home_HelpScreen,
                                                                               Home_ScrollUp,
                                                                               Home_ScrollDown,
                                                                               StoredFiles_ScrollUp,
                                                                               StoredFiles_ScrollDown,
                                                                               User_ScrollUp,
                                                                               User_ScrollDown,
                                                                               AlarmListScrollUp,
                                                                               AlarmListScrollDown,
                                                                               ThresholdScrollUp,
                                                                               ThresholdScrollDown,
                                                                               ChannelList_ScrollUp,
                                                                               ChannelList_ScrollDown,
                                                                               Home_Info}) {
        Collapse(element);
    }
    (void)Go_To_State(L"FreeRunning");
    return 0;
}

int MainPage::Initialize_Default_Selections() {
    // Emptied first, so that a second run does not list the strokes twice.
    ink_.inkStrokes.clear();
    if (Home_Ink) {
        for (const auto& child : Home_Ink->Visual_Children()) {
            // Children of another kind are skipped, and the strokes keep the order they have in
            // the markup.
            if (auto stroke = std::dynamic_pointer_cast<Polyline>(child))
                ink_.inkStrokes.push_back(std::move(stroke));
        }
    }
    // Without an application the brushes are made directly, with the same colours, so the code
    // below need not tell the two cases apart.
    if (pApplication != nullptr) {
        theme_.selectedButtonBrush = pApplication->Create_Solid_Color_Brush(Selected_Button_Colour);
        theme_.lightButtonBrush = pApplication->Create_Solid_Color_Brush(Light_Button_Colour);
        theme_.whiteButtonBrush = pApplication->Create_Solid_Color_Brush(White_Button_Colour);
    } else {
        theme_.selectedButtonBrush = std::make_shared<Solid_Color_Brush>(Selected_Button_Colour);
        theme_.lightButtonBrush = std::make_shared<Solid_Color_Brush>(Light_Button_Colour);
        theme_.whiteButtonBrush = std::make_shared<Solid_Color_Brush>(White_Button_Colour);
    }
    // Every entry of the view, group and memory pop-ups wears one of the three brushes from the
    // start, as their handlers set them later, so that all three follow the theme.
    const std::pair<std::shared_ptr<Button>, std::shared_ptr<Solid_Color_Brush>> resting[] = {
        {Waveform, theme_.selectedButtonBrush},
        {WaveformTable, theme_.lightButtonBrush},
        {Table, theme_.whiteButtonBrush},
        {Digital, theme_.lightButtonBrush},
        {Group1, theme_.selectedButtonBrush},
        {Group2, theme_.lightButtonBrush},
        {Group3, theme_.whiteButtonBrush},
        {Group4, theme_.lightButtonBrush},
        {USB_Memory, theme_.lightButtonBrush},
        {SD_Memory, theme_.whiteButtonBrush},
        {Internal_Memory, theme_.selectedButtonBrush}};
    // The selected entries agree with the start values: Group1 with currentGroup 0,
    // Internal_Memory with medium 2. A change to one of those values needs the matching change in
    // this table.
    for (const auto& [button, brush] : resting) {
        if (button) button->Set_Background(brush);
    }
    // The brushes have just been made in the white theme's colours; this gives them the current
    // theme's, which changes nothing while the theme is 1.
    Set_Button_Brush_Theme(theme_.themeColour.load());
    return 0;
}

// Recolours the existing brush objects instead of making new ones, so buttons that share them
// change without being assigned again. Swapping in a new brush would leave those buttons on the
// old one.
void MainPage::Set_Button_Brush_Theme(int theme) {
    // Every value other than 1 takes the black colours, not just 0.
    const bool white = theme == 1;
    // The brushes are null until Initialize_Default_Selections has made them, so a theme set
    // earlier passes through here without effect.
    if (theme_.selectedButtonBrush)
        theme_.selectedButtonBrush->Set_Color(white ? Selected_Button_Colour : Selected_Button_Colour_Black);
    if (theme_.lightButtonBrush)
        theme_.lightButtonBrush->Set_Color(white ? Light_Button_Colour : Light_Button_Colour_Black);
    if (theme_.whiteButtonBrush)
        theme_.whiteButtonBrush->Set_Color(white ? White_Button_Colour : White_Button_Colour_Black);
}

int MainPage::Disable_Selection_Buttons() {
    // These buttons act on rows the user has chosen, and at start no row is chosen.
    for (const auto& button : std::initializer_list<std::shared_ptr<Element>>{
             CopyChannel, DeleteChannel, EditChannel, User_DeleteUser, EditAlarm, Disable_Alarm, Enable_Alarm,
             DeleteAlarm, EditTrigger, DeleteTrigger, User_ChangePassword, User_DeleteFiles, DeleteFileFolder,
             Review, CopyToInternal, CopyToSD, CopyToUSB}) {
        Disable(button);
    }
    // The internal memory is the medium chosen at start, so the button that copies to it is hidden
    // as well as disabled.
    Collapse(CopyToInternal);
    return 0;
}

// ---- Information pop-up from any thread -------------------------------------------------------

void MainPage::Show_Info_Message_From_Any_Thread(std::wstring text) {
    // Without a dispatcher there is no thread to hand the text to, so the message is shown
    // directly on the calling thread.
    Dispatcher* dispatcher = Dispatcher::Current();
    if (dispatcher == nullptr || dispatcher->Is_Ui_Thread()) {
        (void)Show_Info_Message(std::move(text));
        return;
    }
    // The posted action holds the page weakly, so a waiting message neither keeps the page alive
    // nor reaches one that is gone. Capturing this instead would leave a dangling pointer if the
    // page ended first.
    std::weak_ptr<Element> self = weak_from_this();
    (void)dispatcher->Post([self, text = std::move(text)]() mutable {
        // weak_from_this gives an Element pointer; the static cast back is valid because it was
        // taken from this very page. The lock keeps the page alive until the message is shown, and
        // an empty result drops the text.
        if (auto page = std::static_pointer_cast<MainPage>(self.lock()))
            (void)page->Show_Info_Message(std::move(text));
    });
}
