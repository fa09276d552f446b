// The shared drawing options of the live Graph and Statistics pages, handed out again at every
// log-in: one object for all their elements, so a change to it reaches both pages at once.

#include "platform/xaml/Application.h"
#include "platform/xaml/Render_Options.h"
#include "ui/home/MainPage.h"

using platform::xaml::Application;
using platform::xaml::E_FAIL;
using platform::xaml::E_NOINTERFACE;
using platform::xaml::E_POINTER;
using platform::xaml::Failed;
using platform::xaml::Platform_Object;
using platform::xaml::Render_Options;
using platform::xaml::Render_Options_Class;
using platform::xaml::Render_Options_Interface;
using platform::xaml::S_OK;

namespace {

// Every element the Graph page binds.
constexpr const wchar_t* Graph_Style_Elements[] = {
    L"GraphControl",
    L"Graph1",
    L"Graph2",
    L"Graph3",
    L"Graph4",
    L"LayoutRoot",
    L"grid1",
    L"GraphY1",
    L"GraphY2",
    L"GraphY3",
    L"GraphY4",
    L"GraphY5",
    L"GraphY6",
    L"graphGrid",
    L"GraphTime",
    L"Time1",
    L"Time2",
    L"Time3",
    L"Time4",
    L"Time5",
    L"Time6",
    L"grid",
    L"Graph_ChannelLabel",
    L"Graph_ValueLabel",
    L"ChannelList",
    L"textBlock",
    L"textBlock1",
    L"textBlock2",
    L"textBlock3",
    L"textBlock4",
    L"textBlock5",
    L"textBlock6",
    L"textBlock7",
    L"RescaleGraph",
    L"RescaleValues",
    L"_400ms",
    L"_500ms",
    L"_1s",
    L"_2s",
    L"_5s",
    L"_10s",
    L"_30s",
    L"_1min",
    L"_2min",
    L"_5min",
    L"_10min",
    L"_30min",
    L"_1hr",
    L"AllChannels",
    L"Ch1",
    L"Ch2",
    L"Ch3",
    L"Ch4",
    L"GraphRangeSelector",
    L"SelectorLocation",
    L"grid2",
    L"GraphRange_Label",
    L"GraphRangeLow",
    L"GraphRangeHigh",
    L"GraphRangeto_Label",
    L"Apply",
    L"Cancel",
    L"DisplayRange_Label",
    L"DisplayRangeLow",
    L"toLabel",
    L"DisplayRangeHigh",
    L"HelpScreen",
};
static_assert(std::size(Graph_Style_Elements) == 67);

// Every element the Statistics page binds but its LayoutRoot.
constexpr const wchar_t* Statistics_Style_Elements[] = {
    L"Statistics_Statistic",
    L"Channel_Label",
    L"Value_Label",
    L"Peak_Label",
    L"Average_Label",
    L"Minimum_Label",
    L"MAximum_Label",
    L"RMS_Label",
    L"StatisticsChannelList",
    L"textBlock",
    L"textBlock1",
    L"textBlock2",
    L"textBlock3",
    L"textBlock4",
    L"textBlock5",
    L"textBlock6",
    L"Statistics_Digital",
    L"border",
    L"CH1Box",
    L"CH1Name",
    L"CH1Value",
    L"RMS1",
    L"border1",
    L"CH2Box",
    L"CH2Name",
    L"CH2Value",
    L"RMS2",
    L"border2",
    L"CH3Box",
    L"CH3Name",
    L"CH3Value",
    L"RMS3",
    L"border3",
    L"CH4Box",
    L"CH4Name",
    L"CH4Value",
    L"RMS4",
    L"HelpScreen",
};
static_assert(std::size(Statistics_Style_Elements) == 38);

}  // namespace

HRESULT MainPage::Apply_Graph_Styles() {
    Application* application = pApplication != nullptr ? pApplication : Application::Current();
    if (application == nullptr) return E_FAIL;
    std::shared_ptr<Platform_Object> object;
    const HRESULT created =
        application->Create_Object(Render_Options_Class, Render_Options_Interface, object);
    const auto options = std::dynamic_pointer_cast<Render_Options>(object);
    if (Failed(created) || !options) return Failed(created) ? created : E_NOINTERFACE;
    HRESULT result = S_OK;
    const auto assign = [&](const std::shared_ptr<UserControl>& page, const auto& names) {
        for (const wchar_t* name : names) {
            const auto element = page ? page->Find_Name(name) : nullptr;
            result = element ? element->Set_Render_Options(options) : E_POINTER;
        }
    };
    assign(pGraph, Graph_Style_Elements);
    assign(pStatistics, Statistics_Style_Elements);
    return result;
}
