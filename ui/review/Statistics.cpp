/*
 * Fills the statistics table and the four-box digital view with texts, and stores per-channel
 * running figures it does not calculate. OnLoaded must run first: it binds the elements, attaches
 * the taps and takes the table rows that the row methods later reach by position through
 * Row_Texts. Set_Channels reads the displayed channels' row models from the main page and writes
 * captions, values, border colours and font sizes into the boxes. Box_Tapped keeps the enlarged
 * box in m_ZoomedBox, which Set_Channels reads to choose the font table. The figures sit in
 * parallel arrays that Channel gathers into one record and Take_Channel spreads out again.
 */
#include "ui/review/Statistics.h"

#include <algorithm>
#include <limits>

#include "ui/core/Main_Page_Services.h"
#include "ui/core/Row_Models.h"
#include "ui/core/Utility_Manager.h"
#include "ui/review/Graph.h"

using platform::xaml::Border;
using platform::xaml::Element;
using platform::xaml::Pointer_Event_Args;
using platform::xaml::Property;
using platform::xaml::Routed_Event_Args;
using platform::xaml::S_OK;
using platform::xaml::Solid_Color_Brush;
using platform::xaml::TextBlock;
using platform::xaml::Visibility;

namespace statistics_page {

// The length counts value and unit together. "23.45°C" has 7 characters: with four boxes it passes
// over 16 and 11 and gets 64, enlarged it passes over 14, meets 7 and gets 106.
double Value_Font_Size(std::size_t text_length, bool zoomed) {
    struct Step {
        std::size_t from_length;
        double size;
    };
    // Longest texts first; the first step the length reaches gives the size.
    constexpr std::array<Step, 3> Four_Boxes{{{16, 34}, {11, 48}, {0, 64}}};
    // The loop takes the first match, so steps must stay in descending length, and the final step
    // must start at 0 to catch short and empty texts.
    constexpr std::array<Step, 3> One_Box{{{14, 66}, {7, 106}, {0, 200}}};
    for (const Step& step : zoomed ? One_Box : Four_Boxes) {
        if (text_length >= step.from_length) return step.size;
    }
    // Both tables end with a step from 0, so the loop has already returned for every length.
    return 64;
}

std::wstring Value_Text(std::wstring_view value, std::wstring_view unit) {
    std::wstring text(value);
    text.append(unit);
    return text;
}

}  // namespace statistics_page

namespace {

constexpr int Box_Count = 4;

// Null for a missing element or an index past its children, so calls can be nested down the tree
// without a check at each level.
std::shared_ptr<Element> Box_Child(const std::shared_ptr<Element>& element, std::size_t index) {
    if (!element) return nullptr;
    const auto& children = element->Visual_Children();
    return index < children.size() ? children[index] : nullptr;
}

// Also null when the child exists but is not a TextBlock, so callers test each text before use.
std::shared_ptr<TextBlock> Text_At(const std::shared_ptr<Element>& element, std::size_t index) {
    return std::dynamic_pointer_cast<TextBlock>(Box_Child(element, index));
}

void Show_Box(const std::shared_ptr<Element>& element, bool shown) {
    if (element) element->Set_Visibility(shown ? Visibility::Visible : Visibility::Collapsed);
}

}  // namespace

Statistics::Statistics() = default;
Statistics::~Statistics() = default;

HRESULT Statistics::InitializeComponent() { return BIND_PAGE_ELEMENTS(STATISTICS_ELEMENTS).Result(); }

HRESULT Statistics::OnLoaded() {
    // Binding comes first because everything below reads the bound members. A failure does not
    // stop the set-up: missing elements are skipped and the result is returned at the end.
    const HRESULT hr = InitializeComponent();
    using Handler = HRESULT (Statistics::*)(Element*, Routed_Event_Args*);
    const std::array<std::pair<std::shared_ptr<Border>, Handler>, Box_Count> boxes{{
        {CH1Box, &Statistics::CH1Box_MouseLeftButtonDown},
        {CH2Box, &Statistics::CH2Box_MouseLeftButtonDown},
        {CH3Box, &Statistics::CH3Box_MouseLeftButtonDown},
        {CH4Box, &Statistics::CH4Box_MouseLeftButtonDown},
    }};
    for (const auto& [box, box_handler] : boxes) {
        if (!box) continue;
        // Copied out: a structured binding cannot be captured before C++20 compilers catch up.
        const auto handler = box_handler;
        (void)box->MouseLeftButtonDown.Add([this, handler](Element& sender, Pointer_Event_Args& args) {
            (void)(this->*handler)(&sender, &args);
        });
        // The boxes stay collapsed until Set_Channels shows as many as the displayed group needs.
        Show_Box(box, false);
    }
    for (const auto& rms : {RMS1, RMS2, RMS3, RMS4}) Show_Box(rms, false);
    m_ZoomedBox = 0;
    // Row numbers used by the table methods are positions in this copy of the list's children.
    // Without the list it stays empty and those methods do nothing or return -1.
    pChannelRows.clear();
    if (StatisticsChannelList) pChannelRows = StatisticsChannelList->Visual_Children();
    // Any first sample is above this maximum and below this minimum; the home screen also marks
    // every channel for a first sample, which takes both.
    m_Maximum.fill(std::numeric_limits<float>::min());
    m_Minimum.fill(std::numeric_limits<float>::max());
    return hr;
}

statistics_page::Running_Statistics Statistics::Channel(int channel) const {
    if (channel < 0 || channel >= Channels) return {};
    const auto c = static_cast<std::size_t>(channel);
    // The values follow the member order of Running_Statistics. Maximum and minimum share a type,
    // as do the two sums, so a changed order would still compile and swap the figures.
    return {m_Maximum[c], m_Minimum[c], m_Sum[c], m_SumOfSquares[c], m_SampleCount[c]};
}

// Overwrites the stored figures, it does not add to them: a caller reads them with Channel,
// applies Add and hands them back. Clear_Channel passes zeros, so the next Add needs restart set;
// otherwise a first sample of 5 would leave the minimum at 0.
void Statistics::Take_Channel(int channel, const statistics_page::Running_Statistics& figures) {
    if (channel < 0 || channel >= Channels) return;
    const auto c = static_cast<std::size_t>(channel);
    m_Maximum[c] = figures.m_Maximum;
    m_Minimum[c] = figures.m_Minimum;
    m_Sum[c] = figures.m_Sum;
    m_SumOfSquares[c] = figures.m_SumOfSquares;
    m_SampleCount[c] = figures.m_SampleCount;
}

// ---- Table ----

std::vector<std::shared_ptr<TextBlock>> Statistics::Row_Texts(int row) const {
    // A row outside the table gives an empty vector. Any other row gives ten entries, some
    // possibly null, so callers check for empty once and then index freely.
    if (row < 0 || static_cast<std::size_t>(row) >= pChannelRows.size()) return {};
    const auto& element = pChannelRows[static_cast<std::size_t>(row)];
    // The first two cells hold their texts one level deeper, inside a container; the statistics
    // cells hold theirs directly.
    const auto name_cell = Box_Child(Box_Child(element, 0), 0);
    const auto value_cell = Box_Child(Box_Child(element, 1), 0);
    std::vector<std::shared_ptr<TextBlock>> texts{Text_At(name_cell, 0), Text_At(name_cell, 1),
                                                  Text_At(name_cell, 2), Text_At(value_cell, 0),
                                                  Text_At(value_cell, 1)};
    // Cells 2 to 6 land at indices 5 to 9, the positions that Set_Row_Values writes.
    for (std::size_t cell = 2; cell <= 6; ++cell) texts.push_back(Text_At(Box_Child(element, cell), 0));
    return texts;
}

int Statistics::addRowDetails(std::wstring number, std::wstring name, std::wstring value,
                              const std::wstring* unit, int row) {
    if (pChannelRows.empty()) return -1;
    const auto texts = Row_Texts(row);
    if (texts.empty()) return -1;
    const std::wstring shown_unit = unit != nullptr ? graph_page::Shown_Unit(*unit) : std::wstring{};
    // Index 1, the fixed text, is left out, and the five statistics keep what they showed. A null
    // unit clears the unit text.
    const std::array<std::pair<std::size_t, std::wstring>, 4> cells{
        {{0, std::move(number)}, {2, std::move(name)}, {3, std::move(value)}, {4, shown_unit}}};
    for (const auto& [index, text] : cells)
        if (texts[index]) texts[index]->Set_Text(text);
    return 0;
}

void Statistics::Set_Row_Values(std::wstring value, std::wstring peak, std::wstring average,
                                std::wstring minimum, std::wstring maximum, std::wstring rms, int row) {
    const auto texts = Row_Texts(row);
    if (texts.empty()) return;
    // Pointers to the by-value parameters let the loop move each string out although the array is
    // const. Index 4 is absent because the unit stays as addRowDetails set it.
    const std::array<std::pair<std::size_t, std::wstring*>, 6> cells{
        {{3, &value}, {5, &peak}, {6, &average}, {7, &minimum}, {8, &maximum}, {9, &rms}}};
    for (const auto& [index, text] : cells)
        if (texts[index]) texts[index]->Set_Text(std::move(*text));
}

// A row number outside a filled table changes nothing and still returns 0; -1 means only that
// there are no rows.
int Statistics::SetRowTextColor(int row, std::shared_ptr<Solid_Color_Brush> brush) {
    if (pChannelRows.empty()) return -1;
    for (const auto& text : Row_Texts(row))
        if (text) text->Set_Foreground(brush);
    return 0;
}

void Statistics::Show_Row(int row, bool shown) {
    if (row >= 0 && static_cast<std::size_t>(row) < pChannelRows.size())
        Show_Box(pChannelRows[static_cast<std::size_t>(row)], shown);
}

bool Statistics::Is_Table_Shown() const {
    return Statistics_Statistic && Statistics_Statistic->Get_Visibility() == Visibility::Visible;
}

bool Statistics::Is_Digital_Shown() const {
    return Statistics_Digital && Statistics_Digital->Get_Visibility() == Visibility::Visible;
}

// ---- Digital view ----

void Statistics::Fit_Value_Font_Size(TextBlock* text_block, int text_length, int zoomed) {
    if (text_block == nullptr) return;
    text_block->Set_Property(
        Property::FontSize,
        statistics_page::Value_Font_Size(static_cast<std::size_t>(std::max(text_length, 0)), zoomed != 0));
}

void Statistics::Set_Channels(int count) {
    const std::array<std::shared_ptr<Border>, Box_Count> boxes{CH1Box, CH2Box, CH3Box, CH4Box};
    const std::array<std::shared_ptr<TextBlock>, Box_Count> names{CH1Name, CH2Name, CH3Name, CH4Name};
    const std::array<std::shared_ptr<TextBlock>, Box_Count> values{CH1Value, CH2Value, CH3Value, CH4Value};
    auto home = Utility_Manager::get_Instance()->Get_MainPage();
    std::array<std::wstring, Box_Count> captions, value_texts;
    for (int k = 0; k < Box_Count && home; ++k) {
        // Display positions count from 1 here, while Get_Channel_Brush below is called with
        // positions from 0. A position without a row keeps empty strings, which clear the texts of
        // an earlier group.
        const auto row = home->Get_Channel_Row(home->Get_Nth_Display_Channel(k + 1));
        if (!row) continue;
        // The caption shows the name as long as the channel record holds it (34 characters): the
        // box's name line wraps it, steps its font down and breaks a long word between letters.
        captions[static_cast<std::size_t>(k)] =
            row->Get_Text(L"ChannenlNum") + L" : " + row->Get_Text(L"ChannelName");
        // Before the channel's first value the box shows none, not a unit alone. The value and
        // its unit are shown whole: the font step comes from their length, and where that font
        // does not fit, the box fits them (a unit in words goes under the value, the font steps
        // down), never cuts them.
        const std::wstring value = row->Get_Text(L"ChannelData");
        if (!value.empty())
            value_texts[static_cast<std::size_t>(k)] =
                statistics_page::Value_Text(value, graph_page::Shown_Unit(row->Get_Text(L"EngUnits")));
    }
    // Tested before the range of count, so without a main page or channels the boxes are hidden
    // whatever count says. With channels present, a count such as 7 leaves the view as it was.
    if (count == 0 || !home || home->Get_Channel_Count() == 0) {
        for (const auto& box : boxes) Show_Box(box, false);
        return;
    }
    if (count < 1 || count > Box_Count) return;
    for (int n = 0; n < Box_Count; ++n) {
        const auto i = static_cast<std::size_t>(n);
        Show_Box(boxes[i], n < count);
        // Boxes past the group are only collapsed; their old texts stay until a larger group
        // overwrites them.
        if (n >= count) continue;
        std::shared_ptr<Solid_Color_Brush> brush;
        home->Get_Channel_Brush(brush, n);
        // Without a brush the border keeps its previous colour.
        if (boxes[i] && brush) boxes[i]->Set_Property(Property::BorderBrush, brush);
        if (names[i]) names[i]->Set_Text(captions[i]);
        if (values[i]) values[i]->Set_Text(value_texts[i]);
        Fit_Value_Font_Size(values[i].get(), static_cast<int>(value_texts[i].size()), m_ZoomedBox);
    }
}

// While a box is enlarged, the number of the tapped box does not matter: tapping 2 stores 2,
// tapping 3 then stores 0, and tapping 3 again stores 3. No font is set here; the next
// Set_Channels sizes the texts for the new layout.
HRESULT Statistics::Box_Tapped(int box) {
    if (m_ZoomedBox != 0) {
        (void)Go_To_State(L"Normal", true);
        m_ZoomedBox = 0;
    } else {
        (void)Go_To_State(L"Ch" + std::to_wstring(box), true);
        m_ZoomedBox = box;
    }
    return S_OK;
}

// The handlers ignore sender and args; the box number is fixed by which handler OnLoaded attached
// to which box.
HRESULT Statistics::CH1Box_MouseLeftButtonDown(Element*, Routed_Event_Args*) { return Box_Tapped(1); }
HRESULT Statistics::CH2Box_MouseLeftButtonDown(Element*, Routed_Event_Args*) { return Box_Tapped(2); }
HRESULT Statistics::CH3Box_MouseLeftButtonDown(Element*, Routed_Event_Args*) { return Box_Tapped(3); }
HRESULT Statistics::CH4Box_MouseLeftButtonDown(Element*, Routed_Event_Args*) { return Box_Tapped(4); }

platform::xaml::HRESULT Statistics::Take_Render_Options(
    const std::shared_ptr<platform::xaml::Render_Options>& options) {
    // Each element overwrites this, so the caller gets the result for HelpScreen, the last name in
    // STATISTICS_ELEMENTS; appending an element there changes whose result is returned. A missing
    // element does not stop the ones after it.
    platform::xaml::HRESULT result = S_OK;
    // Every element the page binds but its root.
#define STATISTICS_TAKE_OPTIONS(kind, name)                                       \
    if (static_cast<const void*>(&name) != static_cast<const void*>(&LayoutRoot)) \
        result = name ? name->Set_Render_Options(options) : platform::xaml::E_POINTER;
    // The macro compares the addresses of the members, not the elements they point to, and casts
    // them to const void* because the member types differ.
    STATISTICS_ELEMENTS(STATISTICS_TAKE_OPTIONS)
#undef STATISTICS_TAKE_OPTIONS
    return result;
}
