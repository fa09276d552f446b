#pragma once

// The data-session page: sampling and logging rate, logging mode, mains filter, the 24 V
// excitation output and the log file's type, medium, creation and naming. It keeps the two rates
// consistent with each other and with the channel slots in use, checks that a chosen medium is
// there, and switches the excitation output at once. The home screen loads the stored record into
// it and stores it on Save: Load_Record, Validate and Collect_Record are what it calls.

#include <memory>

#include "platform/drivers/Stream_Device.h"
#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "settings/data_session/Data_Session_Parameters.h"
#include "ui/app/Kavri_Page.h"
#include "ui/app/Record_Page.h"
#include "ui/core/Page_Help.h"

// clang-format off
#define DATASESSIONSETTINGS_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(TextBlock, textBlock) X(ComboBox, SamplingRate) X(TextBlock, textBlock1) \
    X(ComboBox, LoggingRate) X(TextBlock, textBlock2) X(ComboBox, LoggingMode) X(TextBlock, textBlock9) \
    X(RadioButton, IIR_None) X(RadioButton, _50V) X(RadioButton, _60V) X(CheckBox, External_Excitation) \
    X(TextBlock, textBlock4) X(ComboBox, FileLocation) X(TextBlock, textBlock6) X(ComboBox, FileNaming) \
    X(TextBlock, textBlock3) X(ComboBox, FileType) X(TextBlock, textBlock5) X(ComboBox, FileCreation) \
    X(Panel, FileSelection) X(TextBlock, textBlock7) X(ComboBox, SelectFile) X(Panel, FileName) \
    X(TextBlock, textBlock8) X(TextBox, FileNameValue) X(ScrollViewer, HelpScreen)
// clang-format on

class DataSessionSettings : public Editor_Page<DataSessionSettings>,
                            public Page_Help<DataSessionSettings>,
                            public Record_Page<Param_Store::Data_Session_Parameters> {
public:
    using HRESULT = platform::xaml::HRESULT;
    using Element = platform::xaml::Element;
    using Args = platform::xaml::Routed_Event_Args;

    static constexpr std::wstring_view Markup = L"DataSessionSettings.xaml";
    DataSessionSettings() = default;
    // Closes the GPIO driver handle: the page is the only holder.
    ~DataSessionSettings() override;

    [[nodiscard]] HRESULT OnLoaded();
    // S_OK when every named element is bound, else E_FAIL (the ones found stay bound).
    [[nodiscard]] HRESULT InitializeComponent();
    // Captions and the seven lists refilled; every list ends with nothing selected.
    void Set_Captions();
    // The channel-count rule on `SamplingRate`: only the rates it allows are offered; 0.
    int SetSamplingList();
    // The logging rate never faster than the sampling rate and a whole multiple of it: only such
    // rates are offered; 0.
    int SetLoggingList();

    // Every element from the record; nullptr sets the defaults of a device without a record.
    // The selections run the page's handlers, so the rate rules and the medium check apply.
    void Load_Record(const Param_Store::Data_Session_Parameters* record) override;
    // False (and "Please enter the File Name." shown) when a custom name is chosen but empty:
    // nothing may be stored then.
    [[nodiscard]] bool Validate();
    // The record the page shows. The rate texts are those of the selected entries; the
    // logging rate is taken only while its list has entries; `Memory_Wrap` comes from `base`.
    Param_Store::Data_Session_Parameters Collect_Record(
        const Param_Store::Data_Session_Parameters& base) const override;
    // The custom file name as typed, before the record bounds it: Save refuses a name too long
    // rather than store it cut.
    std::wstring Typed_File_Name() const;

    HRESULT SamplingRate_SelectionChanged(Element* sender, Args* args);
    HRESULT LoggingRate_SelectionChanged(Element* sender, Args* args);
    HRESULT FileNaming_SelectionChanged(Element* sender, Args* args);
    HRESULT FileLocation_SelectionChanged(Element* sender, Args* args);
    HRESULT FileNameValue_TextChanged(Element* sender, Args* args);
    HRESULT External_Excitation_Checked(Element* sender, Args* args);
    HRESULT External_Excitation_Unchecked(Element* sender, Args* args);
    HRESULT FileCreation_SelectionChanged(Element* sender, Args* args);
    HRESULT LoggingMode_SelectionChanged(Element* sender, Args* args);
    HRESULT IIR_None_Checked(Element* sender, Args* args);
    HRESULT _50V_Checked(Element* sender, Args* args);
    HRESULT _60V_Checked(Element* sender, Args* args);

    // The excitation box checked (or not) and the 24 V output switched to match, whatever the
    // box showed before.
    void Show_Excitation(bool on);

    // Whether the page holds an open GPIO driver handle.
    bool Has_Gpio_Handle() const { return gpio_ != nullptr; }
    // A watch on the handle, which expires once the page and the handle are gone.
    std::weak_ptr<platform::Stream_Device> Gpio_Handle_Watch() const { return gpio_; }

    // ---- Named elements ----

private:
    void Drive_Excitation(bool checked);

    platform::Device_Handle gpio_;

private:
    DATASESSIONSETTINGS_ELEMENTS(PAGE_ELEMENT_MEMBER)
    friend class Page_Help<DataSessionSettings>;
};
