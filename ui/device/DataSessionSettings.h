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
#include "ui/device/Data_Session_Page_Interface.h"

class DataSessionSettings : public platform::xaml::UserControl, public Data_Session_Page {
public:
    using HRESULT = platform::xaml::HRESULT;
    using Element = platform::xaml::Element;
    using Args = platform::xaml::Routed_Event_Args;

    // A page with its markup loaded; empty when the markup cannot be loaded.
    static std::shared_ptr<platform::xaml::UserControl> Create();
    DataSessionSettings() = default;
    // Closes the GPIO driver handle: the page is the only holder.
    ~DataSessionSettings() override;

    [[nodiscard]] HRESULT OnLoaded();
    // S_OK when every named element is bound, else E_FAIL (the ones found stay bound).
    [[nodiscard]] HRESULT InitializeComponent();
    // Captions and the seven lists refilled; every list ends with nothing selected.
    void Set_Captions();
    // The channel-count rule on `SamplingRate`; 0.
    int SetSamplingList() override;
    // The logging rate never faster than the sampling rate; 0.
    int SetLoggingList() override;

    // Every element from the record; nullptr sets the defaults of a device without a record.
    // The selections run the page's handlers, so the rate rules and the medium check apply.
    void Load_Record(const Param_Store::Data_Session_Parameters* record) override;
    // False (and "Please enter the File Name." shown) when a custom name is chosen but empty:
    // nothing may be stored then.
    [[nodiscard]] bool Validate();
    // The record the page shows. The rate texts are those of the selected entries; the
    // logging rate is taken only while its list has entries; `Memory_Wrap` comes from `base`.
    Param_Store::Data_Session_Parameters Collect_Record(const Param_Store::Data_Session_Parameters& base = {}) const override;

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

    HRESULT Load_Result() const { return load_result_; }
    // Whether the page holds an open GPIO driver handle.
    bool Has_Gpio_Handle() const { return gpio_ != nullptr; }
    // Watches the handle, so that a test sees it closed once the page is gone.
    std::weak_ptr<platform::Stream_Device> Gpio_Handle_Watch() const { return gpio_; }

    // ---- Named elements ----
    std::shared_ptr<platform::xaml::Grid> LayoutRoot;
    std::shared_ptr<platform::xaml::TextBlock> textBlock, textBlock1, textBlock2, textBlock3, textBlock4, textBlock5,
        textBlock6, textBlock7, textBlock8, textBlock9;
    std::shared_ptr<platform::xaml::ComboBox> SamplingRate, LoggingRate, LoggingMode, FileLocation, FileNaming, FileType,
        FileCreation, SelectFile;
    std::shared_ptr<platform::xaml::RadioButton> IIR_None, _50V, _60V;
    std::shared_ptr<platform::xaml::CheckBox> External_Excitation;
    std::shared_ptr<platform::xaml::Panel> FileSelection, FileName;
    std::shared_ptr<platform::xaml::TextBox> FileNameValue;
    std::shared_ptr<platform::xaml::ScrollViewer> HelpScreen;

protected:
    void On_Loaded() override;

private:
    void Drive_Excitation(bool checked);

    HRESULT load_result_ = platform::xaml::E_FAIL;
    platform::Device_Handle gpio_;
};
