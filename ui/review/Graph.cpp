/*
 * Runs a live graph page: binds its elements, feeds a TrendChart with four curves, and lets the
 * operator change the time scale and the graph range of a channel. OnLoaded has to run first,
 * because it binds the elements, attaches the handlers and makes the chart that later calls use. A
 * range change starts at a channel button, whose handler loads the channel's texts into the boxes;
 * Apply_Click then checks them, stores them through Store_Range and passes them to the curve and
 * the axis labels. m_RangeChannelIndex and m_RangeButton carry the choice from one handler to the
 * next. Channel rows, messages and layout notices go through the home page's services. Display
 * slots count from 1, legend rows from 0.
 */
#include "ui/review/Graph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <utility>

#include "platform/fs/Wide_Text.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Main_Page_Services.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/Page_Captions.h"
#include "ui/core/Row_Models.h"
#include "ui/core/Shown_Numbers.h"
#include "ui/core/Typed_Numbers.h"
#include "ui/core/Utility_Manager.h"

namespace Key = platform::xaml::Key;
using platform::xaml::Button;
using platform::xaml::Element;
using platform::xaml::Key_Event_Args;
using platform::xaml::Routed_Event_Args;
using platform::xaml::S_OK;
using platform::xaml::Solid_Color_Brush;
using platform::xaml::Text_Changed_Args;
using platform::xaml::TextBlock;
using platform::xaml::ToggleButton;
using platform::xaml::Visibility;

namespace graph_page {

// The match is on the whole text, so "C" gains a degree sign while a unit that merely contains the
// letter, such as "mC", passes through unchanged.
std::wstring Shown_Unit(std::wstring_view unit) {
    if (unit == L"C") return L"\u00B0C";
    if (unit == L"F") return L"\u00B0F";
    if (unit == L"R") return L"\u00B0R";
    return std::wstring(unit);
}

// For 3.14159 with 2 decimals and unit "V" the formatted text is "3.14 V". Decimals outside 0 to 9
// are clamped, since a negative precision would make printf ignore it and fall back to six places.
std::wstring Value_Text(float value, int decimals, std::wstring_view unit) {
    // The label's field holds 49 characters; a long unit is cut there, never past it.
    std::array<wchar_t, 50> text{};
    // Cutting the unit to 40 characters leaves 9 of the 49 for the number and the space, so a long
    // unit alone cannot fill the field.
    const std::wstring shown(unit.substr(0, std::min<std::size_t>(unit.size(), 40)));
    const int n = std::swprintf(text.data(), text.size(), L"%.*f %ls", std::clamp(decimals, 0, 9),
                                static_cast<double>(value), shown.c_str());
    // swprintf gives a negative result, not the needed length, when the text does not fit. The
    // buffer's own terminator then marks where the text ends.
    if (n < 0) return Without_Minus_Zero(std::wstring(text.data()));
    return Without_Minus_Zero(
        std::wstring(text.data(), std::min<std::size_t>(static_cast<std::size_t>(n), text.size() - 1)));
}

// The result runs from the high end to the low end, in the order of the axis blocks from GraphY1
// to GraphY6. For 0 to 10 with one decimal it is "10.0", "8.0", "6.0", "4.0", "2.0", "0.0".
// RescaleYAxis starts from 0 and 0, so a slot without a channel row gets no labels here.
std::optional<std::array<std::wstring, 6>> Y_Axis_Labels(double low, double high, int decimals) {
    if (high == 0.0) return std::nullopt;
    const int places = std::clamp(decimals, 0, 9);
    const double scale = std::pow(10.0, places);
    std::array<std::wstring, 6> labels;
    for (int k = 0; k <= 5; ++k) {
        // Each label from the ends, not by adding the step to the one below: no error adds up.
        // Rounded to the places first, so that a value a hair below zero shows "0.0", not "-0.0".
        const double exact = k == 5 ? high : low + (high - low) * k / 5.0;
        // With one place, -0.04 becomes -0.4 after scaling and rounds to negative zero.
        double shown = std::round(exact * scale) / scale;
        // Negative zero compares equal to 0.0, so this assignment is what drops the sign before
        // printing.
        if (shown == 0.0) shown = 0.0;
        std::array<wchar_t, 64> text{};
        const int n = std::swprintf(text.data(), text.size(), L"%.*f", places, shown);
        // k climbs from the low end while the array starts at the high end, hence 5 - k. A number
        // too long for the 64-character buffer gives an empty label.
        labels[static_cast<std::size_t>(5 - k)] = n < 0 ? std::wstring() : std::wstring(text.data());
    }
    return labels;
}

// Refuses an empty box before any parsing. Callers take an empty optional as "show the refusal and
// change nothing".
std::optional<Range> Entered_Range(std::wstring_view low_text, std::wstring_view high_text) {
    if (low_text.empty() || high_text.empty()) return std::nullopt;
    Range range{Typed_Number<float>(low_text), Typed_Number<float>(high_text)};
    // Written as a negated "less than" so that equal ends, such as 5 and 5, reversed ends and a
    // NaN are refused by the one test. The curve and the axis therefore get a range with a real
    // span.
    if (!(range.low < range.high)) return std::nullopt;
    return range;
}

// With a display range of -10 to 10, the range -10 to 10 fits and -10 to 10.5 does not.
bool Fits_Display_Range(const Range& range, std::wstring_view display_low, std::wstring_view display_high) {
    return !(static_cast<double>(range.low) < Typed_Number(display_low) ||
             static_cast<double>(range.high) > Typed_Number(display_high));
}

}  // namespace graph_page

namespace {

constexpr float Start_Seconds_Per_Division = 1.0F;
constexpr int Start_Interval_Ms = 100;
constexpr int Divisions = 5;
// The message id for both refusals: a range that Entered_Range rejects and one that lies outside
// the channel's display range.
constexpr const wchar_t* Range_Refused = L"15101";

// The result may be null, so callers test it before use. It is fetched at each call rather than
// kept in the page.
std::shared_ptr<Main_Page_Services> Home() { return Utility_Manager::get_Instance()->Get_MainPage(); }

// A missing element is skipped, so callers need not test for one the markup lacks.
void Show(const std::shared_ptr<Element>& element, bool shown) {
    if (element) element->Set_Visibility(shown ? Visibility::Visible : Visibility::Collapsed);
}

// Gives null for a null element or an index past the end, so that lookups can be nested, as in
// Cell_Grid, without a test at each level.
std::shared_ptr<Element> Child(const std::shared_ptr<Element>& element, std::size_t index) {
    if (!element) return nullptr;
    const auto& children = element->Visual_Children();
    return index < children.size() ? children[index] : nullptr;
}

// A row's cell: the grid inside the bordered group `cell` of the row.
std::shared_ptr<Element> Cell_Grid(const std::shared_ptr<Element>& row, std::size_t cell) {
    return Child(Child(row, cell), 0);
}

}  // namespace

Graph::Graph() = default;
Graph::~Graph() = default;

HRESULT Graph::InitializeComponent() { return BIND_PAGE_ELEMENTS(GRAPH_ELEMENTS).Result(); }

// The order matters: captions, handlers and the chart all need the elements that
// InitializeComponent binds. A failed binding does not stop the set-up, because the steps test
// their elements; its result is returned at the end.
HRESULT Graph::OnLoaded() {
    m_ChannelCount = 0;
    const HRESULT hr = InitializeComponent();
    Set_Captions();
    Attach_Handlers();
    for (const auto& label : {Time1, Time2, Time3, Time4, Time5, Time6})
        if (label) label->Set_Text(L"");
    // Without GraphControl there is no chart, and the methods that use m_pTrendChart test for
    // that.
    if (GraphControl) {
        m_pTrendChart = std::make_unique<TrendChart>(GraphControl, Start_Interval_Ms,
                                                     static_cast<int>(Start_Seconds_Per_Division), Divisions,
                                                     Graph1, Graph2, Graph3, Graph4);
        // The chart covers the plot panel of this layout, not the device's larger one.
        m_pTrendChart->Set_Area(0, 0, Waveform_Width, Plot_Height);
        (void)m_pTrendChart->calculateSamples(true);
    }
    if (RescaleGraph) RescaleGraph->Set_Content(Message_Text(L"GPR_TAG_100"));
    // Cleared first, so that a page without ChannelList has no legend rows and the row methods
    // ignore their calls. The rows are taken once here; a row added to the list later is not
    // picked up.
    m_pLegendRows.clear();
    if (ChannelList) m_pLegendRows = ChannelList->Visual_Children();
    m_TimeScalePanelOpen = 0;
    m_DecimalPlaces = 0;
    Show(RescaleValues, false);
    Show(GraphRangeSelector, false);
    return hr;
}

// The table holds member pointers, not elements, so it can be static and shared while the elements
// are read from this page at the call. That is why the page must be bound before.
void Graph::Set_Captions() {
    static const page_captions::Caption_Row<Graph> Captions[] = {
        {&Graph::AllChannels, L"GPR_CONTENT_100"},
        {&Graph::Ch1, L"GPR_CONTENT_101"},
        {&Graph::Ch2, L"GPR_CONTENT_102"},
        {&Graph::Ch3, L"GPR_CONTENT_103"},
        {&Graph::Ch4, L"GPR_CONTENT_104"},
        {&Graph::GraphRange_Label, L"GPR_CONTENT_105"},
        {&Graph::DisplayRange_Label, L"CHN_DATA_TEXT_108"},
        {&Graph::toLabel, L"ALM_TEXT_203"},
        {&Graph::GraphRangeto_Label, L"ALM_TEXT_203"},
        {&Graph::Apply, L"HOME_TBI_113"},
        {&Graph::Cancel, L"HOME_TBI_114"},
    };
    page_captions::Set_Captions(*this, Captions);
}

// The lambdas capture a plain `this`, and what Add returns is not kept, so the elements must not
// raise events once the Graph is gone.
void Graph::Attach_Handlers() {
    using Handler = HRESULT (Graph::*)(Element*, Routed_Event_Args*);
    // The events pass references while the handlers take pointers; the lambda bridges the two. A
    // missing button is left unattached.
    const auto on_click = [this](const std::shared_ptr<Button>& button, Handler handler) {
        if (button)
            (void)button->Click.Add(
                [this, handler](Element& s, Routed_Event_Args& a) { (void)(this->*handler)(&s, &a); });
    };
    const auto on_checked = [this](const std::shared_ptr<ToggleButton>& button, Handler handler) {
        if (button)
            (void)button->Checked.Add(
                [this, handler](Element& s, Routed_Event_Args& a) { (void)(this->*handler)(&s, &a); });
    };
    on_click(RescaleGraph, &Graph::RescaleGraph_Click);
    // Buttons are tied to handlers by name here, so the order of this list does not matter, unlike
    // the choice numbers in the GRAPH_TIME_SCALE_DEFINITION lines.
    const std::array<std::pair<std::shared_ptr<Button>, Handler>, 13> scales{{
        {_400ms, &Graph::_400ms_Click},
        {_500ms, &Graph::_500ms_Click},
        {_1s, &Graph::_1s_Click},
        {_2s, &Graph::_2s_Click},
        {_5s, &Graph::_5s_Click},
        {_10s, &Graph::_10s_Click},
        {_30s, &Graph::_30s_Click},
        {_1min, &Graph::_1min_Click},
        {_2min, &Graph::_2min_Click},
        {_5min, &Graph::_5min_Click},
        {_10min, &Graph::_10min_Click},
        {_30min, &Graph::_30min_Click},
        {_1hr, &Graph::_1hr_Click},
    }};
    for (const auto& [button, handler] : scales) on_click(button, handler);
    // Only Checked is attached for the range buttons, so unchecking them in Uncheck_Range_Buttons
    // runs none of these handlers.
    on_checked(AllChannels, &Graph::AllChannels_Checked);
    on_checked(Ch1, &Graph::Ch1_Checked);
    on_checked(Ch2, &Graph::Ch2_Checked);
    on_checked(Ch3, &Graph::Ch3_Checked);
    on_checked(Ch4, &Graph::Ch4_Checked);
    on_click(Apply, &Graph::Apply_Click);
    on_click(Cancel, &Graph::Cancel_Click);
    if (GraphRangeLow) {
        (void)GraphRangeLow->TextChanged.Add(
            [this](Element& s, Text_Changed_Args& a) { (void)GraphRangeLow_TextChanged(&s, &a); });
        (void)GraphRangeLow->KeyDown.Add(
            [this](Element& s, Key_Event_Args& a) { (void)GraphRangeLow_KeyDown(&s, &a); });
        (void)GraphRangeLow->GotFocus.Add(
            [this](Element& s, Routed_Event_Args& a) { (void)GraphRangeLow_GotFocus(&s, &a); });
    }
    if (GraphRangeHigh) {
        (void)GraphRangeHigh->TextChanged.Add(
            [this](Element& s, Text_Changed_Args& a) { (void)GraphRangeHigh_TextChanged(&s, &a); });
        (void)GraphRangeHigh->GotFocus.Add(
            [this](Element& s, Routed_Event_Args& a) { (void)GraphRangeHigh_GotFocus(&s, &a); });
    }
}

// ---- Feeding and layout ----

void Graph::Add_Samples(int channel_count, int redraw, std::span<const std::vector<double>> buffers,
                        int sample_count) {
    // Samples are dropped when no channel is in use or the chart has not been made.
    if (channel_count == 0 || !m_pTrendChart) return;
    m_pTrendChart->Add_Samples(buffers, sample_count);
    // Any value but 1 hands the samples over without a redraw from this call, so a caller can add
    // several batches and draw once.
    if (redraw == 1) m_pTrendChart->Redraw();
}

// The span is set before the samples are recalculated, so that the calculation sees the new scale.
// The home page hears of the layout only when there is a chart, but of the new scale in either
// case.
void Graph::Set_Time_Scale(float seconds_per_division) {
    auto home = Home();
    if (m_pTrendChart) {
        m_pTrendChart->Set_Time_Span(seconds_per_division);
        (void)m_pTrendChart->calculateSamples(true);
        if (home) home->Chart_Laid_Out();
    }
    if (home) home->Time_Scale_Changed(seconds_per_division);
}

void Graph::Set_Chart_Area(int left, int top, int right, int bottom) {
    if (!m_pTrendChart) return;
    m_pTrendChart->Set_Area(left, top, right, bottom);
    (void)m_pTrendChart->calculateSamples(true);
    // Told last, after the area and the samples are recalculated, so the home page reacts to the
    // finished layout.
    if (auto home = Home()) home->Chart_Laid_Out();
}

// The button's caption is the place where the text is kept; a page without the button gives an
// empty text.
std::wstring Graph::Get_Time_Scale_Text() const {
    return RescaleGraph ? RescaleGraph->Get_Content() : std::wstring{};
}

void Graph::Set_Time_Scale_Text(const std::wstring& text) {
    if (RescaleGraph) RescaleGraph->Set_Content(text);
}

bool Graph::Is_Grid_Shown() const { return grid && grid->Get_Visibility() == Visibility::Visible; }

void Graph::Show_Time_Labels(std::span<const std::wstring> labels) {
    const std::array<TextBlock*, 6> time_labels = {Time1.get(), Time2.get(), Time3.get(),
                                                   Time4.get(), Time5.get(), Time6.get()};
    // Stops at the shorter of the two: with four texts, Time5 and Time6 keep what they showed, and
    // a seventh text is ignored.
    for (std::size_t k = 0; k < labels.size() && k < time_labels.size(); ++k) {
        if (time_labels[k] != nullptr) time_labels[k]->Set_Text(labels[k]);
    }
}

// Turns a display slot, counted from 1, into an index in the channel list. -1 stands for no
// channel and is also the answer when there is no home page; callers must test for it.
int Graph::Get_Channel_Index(int slot) const {
    auto home = Home();
    return home ? home->Get_Nth_Display_Channel(slot) : -1;
}

// ---- Range buttons ----

void Graph::Enable_Channel_Buttons(int count) {
    // A count outside 1 to 4 disables every button. A count of 2 enables Ch1, Ch2 and AllChannels,
    // while a count of 1 leaves AllChannels disabled, as there is nothing to group.
    const bool valid = count >= 1 && count <= 4;
    const std::array<std::shared_ptr<ToggleButton>, 4> slots{Ch1, Ch2, Ch3, Ch4};
    for (int k = 0; k < 4; ++k) {
        if (slots[static_cast<std::size_t>(k)])
            slots[static_cast<std::size_t>(k)]->Set_Is_Enabled(valid && k < count);
    }
    if (AllChannels) AllChannels->Set_Is_Enabled(valid && count >= 2);
}

void Graph::Reset_Channel_Buttons() {
    for (const auto& button : {Ch1, Ch2, Ch3, Ch4})
        if (button && button->Get_Is_Checked()) button->Set_Is_Checked(false);
    if (m_AllChannelsAllowed == 1 && AllChannels) AllChannels->Set_Is_Enabled(true);
    Enable_Channel_Buttons(m_ChannelCount);
}

// Ties the range panel to one channel, and does nothing while the panel is hidden. Slot 2 leaves
// Ch2 enabled and checked and disables the others; a slot outside 1 to 4 disables all four.
// Enable_Channel_Buttons opens the choice again.
void Graph::Select_Channel_Button(int slot) {
    if (!RescaleValues || RescaleValues->Get_Visibility() != Visibility::Visible) return;
    const std::array<std::shared_ptr<ToggleButton>, 4> slots{Ch1, Ch2, Ch3, Ch4};
    for (int k = 0; k < 4; ++k) {
        const auto& button = slots[static_cast<std::size_t>(k)];
        if (!button) continue;
        if (k + 1 == slot) {
            button->Set_Is_Enabled(true);
            button->Set_Is_Checked(true);
        } else {
            button->Set_Is_Enabled(false);
        }
    }
    if (AllChannels) AllChannels->Set_Is_Enabled(false);
}

void Graph::Close_Range_Tools() {
    if (RescaleValues) RescaleValues->Set_Visibility(platform::xaml::Visibility::Collapsed);
    if (GraphRangeSelector) GraphRangeSelector->Set_Visibility(platform::xaml::Visibility::Collapsed);
}

// Loads the slot's channel into the range editor. Also moves the selector to the grid row of that
// slot, which is why AllChannels_Checked sets the row again afterwards.
void Graph::Select_Range_Channel(int slot) {
    if (SelectorLocation) SelectorLocation->Set_Grid_Row(slot);
    m_RangeChannelIndex = Get_Channel_Index(slot);
    // The -1 stays in m_RangeChannelIndex, and Apply_Click tests it before storing. The boxes keep
    // their earlier texts.
    if (m_RangeChannelIndex == -1) return;
    auto home = Home();
    const auto row = home ? home->Get_Channel_Row(m_RangeChannelIndex) : nullptr;
    if (!row) return;
    // Set before the range texts, because the TextChanged handlers of the two boxes filter by
    // m_DecimalPlaces and must not use the previous channel's.
    m_DecimalPlaces = row->Get_Int(L"DecimalPlaces");
    if (DisplayRangeLow) DisplayRangeLow->Set_Text(row->Get_Text(L"DisplayRangeLow"));
    if (DisplayRangeHigh) DisplayRangeHigh->Set_Text(row->Get_Text(L"DisplayRangeHigh"));
    if (GraphRangeLow) GraphRangeLow->Set_Text(row->Get_Text(L"GraphRangeLow"));
    if (GraphRangeHigh) GraphRangeHigh->Set_Text(row->Get_Text(L"GraphRangeHigh"));
}

// A toggle button left checked would be unchecked by the next touch and raise no Checked event, so
// the range selector would not open for it.
void Graph::Uncheck_Range_Buttons() {
    for (const auto& button : {Ch1, Ch2, Ch3, Ch4, AllChannels})
        if (button) button->Set_Is_Checked(false);
}

// ---- Labels and legend ----

void Graph::SetTextValue(float value, TextBlock* text_block, std::wstring_view unit) {
    // m_DecimalPlaces is 0 after OnLoaded and the channel's own once Select_Range_Channel has
    // found its row.
    if (text_block != nullptr) text_block->Set_Text(graph_page::Value_Text(value, m_DecimalPlaces, unit));
}

void Graph::RescaleYAxis(int slot) {
    // The range's texts as the operator gave them, in double: the labels show their decimal
    // values, not the nearest floats'.
    double low = 0, high = 0;
    std::wstring unit;
    // The labels are the slot's channel's: its decimals, not those of the channel last chosen
    // for range editing (none yet when the home screen labels the axis as the channels load).
    int decimals = m_DecimalPlaces;
    // With no channel or no row, both ends stay 0 and Y_Axis_Labels gives nothing.
    const int index = Get_Channel_Index(slot);
    if (index != -1) {
        auto home = Home();
        if (const auto row = home ? home->Get_Channel_Row(index) : nullptr) {
            low = Typed_Number(row->Get_Text(L"GraphRangeLow"));
            high = Typed_Number(row->Get_Text(L"GraphRangeHigh"));
            unit = graph_page::Shown_Unit(row->Get_Text(L"EngUnits"));
            decimals = row->Get_Int(L"DecimalPlaces");
        }
    }
    const auto labels = graph_page::Y_Axis_Labels(low, high, decimals);
    // The axis then keeps its earlier labels and unit; Clear_Y_Axis is the call that empties them.
    if (!labels) return;
    const std::array<std::shared_ptr<TextBlock>, 6> blocks{GraphY1, GraphY2, GraphY3,
                                                           GraphY4, GraphY5, GraphY6};
    for (std::size_t k = 0; k < blocks.size(); ++k)
        if (blocks[k]) blocks[k]->Set_Text((*labels)[k]);
    // The unit once, over the axis: a unit beside each value has no room in the axis' column in
    // languages that name units in words, and says nothing the first one did not.
    if (GraphYUnit) GraphYUnit->Set_Text(unit);
}

void Graph::Clear_Y_Axis() {
    for (const auto& block : {GraphY1, GraphY2, GraphY3, GraphY4, GraphY5, GraphY6, GraphYUnit})
        if (block) block->Set_Text(L"");
}

// Finds the texts by their place in the markup: children 0 and 2 of the name cell's grid, 0 and 1
// of the value cell's. Moving an element in a legend row breaks this. The order returned is
// number, name, value, unit, and Add_Row_Details and Set_Row_Value rely on it.
std::array<std::shared_ptr<TextBlock>, 4> Graph::Row_Texts(int row) const {
    // A row outside the list gives four null pointers, which the callers skip.
    if (row < 0 || static_cast<std::size_t>(row) >= m_pLegendRows.size()) return {};
    const auto& element = m_pLegendRows[static_cast<std::size_t>(row)];
    const auto name_cell = Cell_Grid(element, 0);
    const auto value_cell = Cell_Grid(element, 1);
    // The cast gives null for a child that is not a TextBlock, so a changed layout shows no text
    // there rather than failing.
    return {std::dynamic_pointer_cast<TextBlock>(Child(name_cell, 0)),
            std::dynamic_pointer_cast<TextBlock>(Child(name_cell, 2)),
            std::dynamic_pointer_cast<TextBlock>(Child(value_cell, 0)),
            std::dynamic_pointer_cast<TextBlock>(Child(value_cell, 1))};
}

void Graph::Add_Row_Details(std::wstring number, std::wstring name, std::wstring value, std::wstring unit,
                            int row) {
    const auto texts = Row_Texts(row);
    // Must stay in the order of Row_Texts, since the loop pairs them by index. A unit of "C" is
    // shown with its degree sign.
    const std::array<std::wstring, 4> shown{std::move(number), std::move(name), std::move(value),
                                            graph_page::Shown_Unit(unit)};
    for (std::size_t k = 0; k < texts.size(); ++k)
        if (texts[k]) texts[k]->Set_Text(shown[k]);
}

void Graph::Set_Row_Value(std::wstring value, int row) {
    // Index 2 is the value block. The pointer is copied out, so it outlives the temporary array it
    // comes from.
    if (const auto block = Row_Texts(row)[2]) block->Set_Text(std::move(value));
}

void Graph::Set_Row_Colour(int row, std::shared_ptr<Solid_Color_Brush> brush) {
    for (const auto& block : Row_Texts(row))
        if (block) block->Set_Foreground(brush);
}

void Graph::Show_Curves(int count) {
    const auto curves = Curves();
    // The index is cast to int so that a negative count hides every curve; compared as unsigned it
    // would show them all. A count of 2 shows the first two curves and hides the rest.
    for (std::size_t k = 0; k < curves.size(); ++k) Show(curves[k], static_cast<int>(k) < count);
}

void Graph::Set_Curve_Colour(int curve, std::shared_ptr<Solid_Color_Brush> brush) {
    const auto curves = Curves();
    // Curves count from 0 here, while the chart's Get_Curve is called with slots from 1.
    if (curve < 0 || static_cast<std::size_t>(curve) >= curves.size()) return;
    if (const auto& line = curves[static_cast<std::size_t>(curve)]) line->Set_Stroke(std::move(brush));
}

void Graph::Show_Row(int row, bool shown) {
    if (row >= 0 && static_cast<std::size_t>(row) < m_pLegendRows.size())
        Show(m_pLegendRows[static_cast<std::size_t>(row)], shown);
}

// ---- Handlers ----

HRESULT Graph::RescaleGraph_Click(Element*, Routed_Event_Args*) {
    if (m_TimeScalePanelOpen == 1) {
        Show(RescaleValues, false);
        m_TimeScalePanelOpen = 0;
    } else {
        Show(RescaleValues, true);
        if (AllChannels) AllChannels->Set_Is_Enabled(m_AllChannelsAllowed == 1);
        // Opening the panel sets the buttons from the current count, which also enables those that
        // Select_Channel_Button had disabled.
        Enable_Channel_Buttons(m_ChannelCount);
        m_TimeScalePanelOpen = 1;
    }
    return S_OK;
}

HRESULT Graph::Time_Scale_Click(std::size_t choice, Element*, Routed_Event_Args*) {
    // The index is not checked, so `choice` must lie within Time_Scales.
    const auto& scale = graph_page::Time_Scales[choice];
    // The caption changes before Set_Time_Scale, so that the home page, told from there, already
    // finds the new text in Get_Time_Scale_Text.
    if (RescaleGraph) RescaleGraph->Set_Content(Message_Text(platform::From_Utf8(scale.caption_id)));
    Set_Time_Scale(scale.seconds_per_division);
    return S_OK;
}

// Gives each time button a handler of its own with the signature Attach_Handlers needs, differing
// only in the entry of Time_Scales it picks.
#define GRAPH_TIME_SCALE_DEFINITION(name, choice)                           \
    HRESULT Graph::name##_Click(Element* sender, Routed_Event_Args* args) { \
        return Time_Scale_Click(choice, sender, args);                      \
    }
// The numbers are positions in graph_page::Time_Scales. An entry inserted or moved there needs the
// same change here, or a button would apply another button's scale.
GRAPH_TIME_SCALE_DEFINITION(_400ms, 0)
GRAPH_TIME_SCALE_DEFINITION(_500ms, 1)
GRAPH_TIME_SCALE_DEFINITION(_1s, 2)
GRAPH_TIME_SCALE_DEFINITION(_2s, 3)
GRAPH_TIME_SCALE_DEFINITION(_5s, 4)
GRAPH_TIME_SCALE_DEFINITION(_10s, 5)
GRAPH_TIME_SCALE_DEFINITION(_30s, 6)
GRAPH_TIME_SCALE_DEFINITION(_1min, 7)
GRAPH_TIME_SCALE_DEFINITION(_2min, 8)
GRAPH_TIME_SCALE_DEFINITION(_5min, 9)
GRAPH_TIME_SCALE_DEFINITION(_10min, 10)
GRAPH_TIME_SCALE_DEFINITION(_30min, 11)
GRAPH_TIME_SCALE_DEFINITION(_1hr, 12)
#undef GRAPH_TIME_SCALE_DEFINITION

HRESULT Graph::Range_Button_Checked(int slot, Element*, Routed_Event_Args*) {
    Show(GraphRangeSelector, true);
    Select_Range_Channel(slot);
    // Slots 1 to 4 are kept as 0 to 3, and 4 means all channels. Apply_Click adds 1 to get the
    // slot back for the axis labels.
    m_RangeButton = slot - 1;
    return S_OK;
}

HRESULT Graph::Ch1_Checked(Element* sender, Routed_Event_Args* args) {
    return Range_Button_Checked(1, sender, args);
}
HRESULT Graph::Ch2_Checked(Element* sender, Routed_Event_Args* args) {
    return Range_Button_Checked(2, sender, args);
}
HRESULT Graph::Ch3_Checked(Element* sender, Routed_Event_Args* args) {
    return Range_Button_Checked(3, sender, args);
}
HRESULT Graph::Ch4_Checked(Element* sender, Routed_Event_Args* args) {
    return Range_Button_Checked(4, sender, args);
}

HRESULT Graph::AllChannels_Checked(Element*, Routed_Event_Args*) {
    Show(GraphRangeSelector, true);
    // Group editing starts from the first slot's decimals and range texts.
    Select_Range_Channel(1);
    // Has to follow Select_Range_Channel, which has just put the selector in row 1.
    if (SelectorLocation) SelectorLocation->Set_Grid_Row(0);
    m_RangeButton = 4;
    return S_OK;
}

// Returns false only when the range falls outside the channel's display range, after showing the
// message; the caller then stops. The row gets the texts as typed, which RescaleYAxis later reads
// in double, while the stored record gets the floats.
bool Graph::Store_Range(Main_Page_Services& home, const graph_page::Range& range) {
    const std::wstring low_text = page_elements::Text_Of(GraphRangeLow);
    const std::wstring high_text = page_elements::Text_Of(GraphRangeHigh);
    if (const auto row = home.Get_Channel_Row(m_RangeChannelIndex)) {
        if (!graph_page::Fits_Display_Range(range, row->Get_Text(L"DisplayRangeLow"),
                                            row->Get_Text(L"DisplayRangeHigh"))) {
            (void)home.Show_Info_Message(Message_Text(Range_Refused));
            return false;
        }
        (void)row->Set_Value(L"GraphRangeLow", low_text);
        (void)row->Set_Value(L"GraphRangeHigh", high_text);
    }
    // Indexes come from the display group; one outside the channel list is never stored.
    if (m_RangeChannelIndex < 0 || m_RangeChannelIndex >= Param_Store::Channel_Parameter_List::Max_Channels)
        return true;
    auto* mapper = Configuration_Setting_Mapper::get_Instance();
    // The whole record is written back, so it is read first and only the two graph limits are
    // changed; the channel's other settings go back as they were read.
    Param_Store::Channel_Parameters record;
    (void)mapper->Get_Channel_Data(m_RangeChannelIndex, record);
    record.Graph_Range_Low = range.low;
    record.Graph_Range_High = range.high;
    (void)mapper->Channel_Param_Set(record, m_RangeChannelIndex);
    return true;
}

HRESULT Graph::Apply_Click(Element*, Routed_Event_Args*) {
    auto home = Home();
    const std::wstring low_text = page_elements::Text_Of(GraphRangeLow);
    const std::wstring high_text = page_elements::Text_Of(GraphRangeHigh);
    const auto range = graph_page::Entered_Range(low_text, high_text);
    // The selector stays open with the typed texts, so the operator can correct them.
    if (!range) {
        if (home) (void)home->Show_Info_Message(Message_Text(Range_Refused));
        return S_OK;
    }
    m_RangeLow = range->low;
    m_RangeHigh = range->high;
    if (m_RangeButton == 4) {
        // 0 is the first channel's button, so the axis is labelled for slot 1 at the end.
        m_RangeButton = 0;
        for (int slot = 1; slot <= m_ChannelCount && slot <= 4; ++slot) {
            if (m_pTrendChart) {
                // Get_Curve counts from 1 like the slots and may give null. setGraphRange takes
                // the high end first, the reverse of Range's order.
                if (TrendCurve* curve = m_pTrendChart->Get_Curve(slot))
                    curve->setGraphRange(range->high, range->low);
            }
            m_RangeChannelIndex = Get_Channel_Index(slot);
            if (m_RangeChannelIndex == -1 || !home) continue;
            if (!Store_Range(*home, *range)) return S_OK;
        }
    } else if (m_RangeChannelIndex != -1 && home) {
        // A refusal returns here before the curve and the axis change, and leaves the selector
        // open.
        if (!Store_Range(*home, *range)) return S_OK;
    }
    // Comes after Store_Range because the labels are read from the channel row's texts, not from
    // `range`.
    RescaleYAxis(m_RangeButton + 1);
    const std::array<std::shared_ptr<ToggleButton>, 4> slots{Ch1, Ch2, Ch3, Ch4};
    // Finds the channel button still checked and gives its curve the new range. The first one
    // found ends the search.
    for (int k = 0; k < 4; ++k) {
        const auto& button = slots[static_cast<std::size_t>(k)];
        if (!button || !button->Get_Is_Checked()) continue;
        if (m_pTrendChart) {
            if (TrendCurve* curve = m_pTrendChart->Get_Curve(k + 1))
                curve->setGraphRange(range->high, range->low);
        }
        break;
    }
    // Must follow the loop above, which reads the checked state to find the curve.
    Uncheck_Range_Buttons();
    Show(GraphRangeSelector, false);
    return S_OK;
}

// The typed texts are dropped without being stored; the next channel button checked fills the
// boxes again from its channel's row.
HRESULT Graph::Cancel_Click(Element*, Routed_Event_Args*) {
    Uncheck_Range_Buttons();
    Show(GraphRangeSelector, false);
    return S_OK;
}

HRESULT Graph::GraphRangeLow_TextChanged(Element*, Routed_Event_Args*) {
    // Filters with the decimals of the channel being edited, so the box follows that channel's
    // precision.
    if (auto home = Home()) (void)home->Filter_Numeric_Input(GraphRangeLow.get(), m_DecimalPlaces, 0);
    return S_OK;
}

HRESULT Graph::GraphRangeHigh_TextChanged(Element*, Routed_Event_Args*) {
    if (auto home = Home()) (void)home->Filter_Numeric_Input(GraphRangeHigh.get(), m_DecimalPlaces, 0);
    return S_OK;
}

HRESULT Graph::GraphRangeLow_KeyDown(Element*, Key_Event_Args* args) {
    // Enter moves the focus to Apply but does not press it; applying takes a further key or touch.
    if (args != nullptr && args->key == Key::Enter && Apply) (void)Apply->Focus();
    return S_OK;
}

HRESULT Graph::GraphRangeLow_GotFocus(Element*, Routed_Event_Args*) {
    if (auto home = Home()) (void)home->Select_All_Text(GraphRangeLow.get());
    return S_OK;
}

HRESULT Graph::GraphRangeHigh_GotFocus(Element*, Routed_Event_Args*) {
    if (auto home = Home()) (void)home->Select_All_Text(GraphRangeHigh.get());
    return S_OK;
}

void Graph::Set_Grid_Brush(const std::shared_ptr<Solid_Color_Brush>& brush) {
    // The plot's grid lines are one path; the theme leaves their colour to this choice.
    if (const auto lines = Find<platform::xaml::Path>(L"PlotLines")) lines->Set_Stroke(brush);
}

platform::xaml::HRESULT Graph::Take_Render_Options(
    const std::shared_ptr<platform::xaml::Render_Options>& options) {
    platform::xaml::HRESULT result = S_OK;
// Expands to one statement for each element in GRAPH_ELEMENTS, the same list InitializeComponent
// binds, so an element added there is given the options without a change here.
#define GRAPH_TAKE_OPTIONS(kind, name) \
    result = name ? name->Set_Render_Options(options) : platform::xaml::E_POINTER;
    GRAPH_ELEMENTS(GRAPH_TAKE_OPTIONS)
#undef GRAPH_TAKE_OPTIONS
    return result;
}
