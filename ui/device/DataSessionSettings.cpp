/*
 * Runs the page on which the operator sets how a logging session samples, logs and names its
 * files. OnLoaded binds the elements, fills the lists, attaches the handlers and opens the GPIO
 * handle, so it has to run before Load_Record. Load_Record then puts a stored record into the
 * elements, and the handlers it sets off correct rates and a medium that cannot be kept.
 * Collect_Record reads the elements back into a record, while Validate checks the custom name. The
 * elements hold the page's state, apart from the GPIO handle, through which the excitation output
 * is switched as soon as its box changes.
 */
#include "ui/device/DataSessionSettings.h"

#include <algorithm>
#include <span>

#include "common/gpio/GPIO_API.h"
#include "platform/fs/Wide_Text.h"
#include "platform/trace/Trace.h"
#include "settings/users/Names.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/Page_Captions.h"
#include "ui/core/Program_Tables.h"
#include "ui/device/Data_Session_Rules.h"
#include "ui/device/Device_Home.h"
#include "ui/device/Device_Page_Support.h"

using device_page::Copy_Units;
using page_elements::Check;
using page_elements::Is_Checked;
using page_elements::Select;
using page_elements::Text_Of;
using platform::xaml::Handler_Result;
using platform::xaml::HRESULT;
using platform::xaml::Routed_Event_Args;
using platform::xaml::Selection_Changed_Args;
using platform::xaml::Text_Changed_Args;
using platform::xaml::ToggleButton;

namespace {

// The excitation output's line on the board: low drives the 24 V output.
constexpr std::uint32_t Excitation_Pin = 24;

// A view into the rate table starting at First_Offered_Rate, so list index 0 is that table entry
// and not the table's first. Both rate lists are filled from it, which lets the rate rules compare
// a sampling index with a logging index directly. The indexes in the record count from here too,
// so moving the start would change what stored records mean.
const std::span<const std::wstring_view> Offered_Rates{
    program_tables::Sampling_Rates.data() + data_session::First_Offered_Rate, data_session::Rate_Count};

// Shows the entries the rule offers and collapses the others: a collapsed entry takes no room in
// the open list and cannot be touched, and every entry keeps its position (the rate's index).
template <typename Offered>
void Offer_Entries(platform::xaml::ComboBox* list, Offered offered) {
    // Visibility is all that changes here, not the selection: the callers move a selection that is
    // no longer offered.
    if (list == nullptr) return;
    for (std::size_t i = 0; i < list->Item_Count(); ++i) {
        if (const auto item = list->Get_Item(i)) device_page::Show(item.get(), offered(static_cast<int>(i)));
    }
}

// Stops at the terminator or at the capacity, whichever comes first, so a field filled to its last
// unit without a terminator is not read past its end.
std::wstring Wide(const char16_t* units, std::size_t capacity) {
    std::wstring text;
    for (std::size_t i = 0; i < capacity && units[i] != u'\0'; ++i) text += static_cast<wchar_t>(units[i]);
    return text;
}

}  // namespace

// Lets go of the handle before the element members are destroyed, and a Gpio_Handle_Watch expires
// with it.
DataSessionSettings::~DataSessionSettings() { gpio_.reset(); }

HRESULT DataSessionSettings::InitializeComponent() {
    return BIND_PAGE_ELEMENTS(DATASESSIONSETTINGS_ELEMENTS).Result();
}

// An element that was not bound stays null, hence the test before each handler is attached. Setup
// goes on with the elements that were found, and the bind result is returned at the end.
HRESULT DataSessionSettings::OnLoaded() {
    const HRESULT result = InitializeComponent();
    // Filled before the handlers are attached, so this first fill sets off no rate rule and no
    // medium check. Load_Record fills the lists again later, with the handlers in place.
    Set_Captions();
    if (SamplingRate) {
        SamplingRate->SelectionChanged.Add(
            [this](Element& s, Selection_Changed_Args& a) { (void)SamplingRate_SelectionChanged(&s, &a); });
    }
    if (FileCreation) {
        FileCreation->SelectionChanged.Add(
            [this](Element& s, Selection_Changed_Args& a) { (void)FileCreation_SelectionChanged(&s, &a); });
    }
    if (FileNaming) {
        FileNaming->SelectionChanged.Add(
            [this](Element& s, Selection_Changed_Args& a) { (void)FileNaming_SelectionChanged(&s, &a); });
    }
    device_page::Show(FileSelection.get(), false);
    // The name box stays hidden until FileNaming_SelectionChanged sees the custom entry chosen.
    device_page::Show(FileName.get(), false);
    (void)SetSamplingList();
    if (External_Excitation) {
        External_Excitation->Unchecked.Add(
            [this](Element& s, Routed_Event_Args& a) { (void)External_Excitation_Unchecked(&s, &a); });
        External_Excitation->Checked.Add(
            [this](Element& s, Routed_Event_Args& a) { (void)External_Excitation_Checked(&s, &a); });
    }
    // Until this has run, Drive_Excitation finds no handle and leaves the output alone. If opening
    // fails, the rest of the page still works and each attempt to switch the output writes a trace
    // message.
    gpio_ = GPIO_API::Open();
    if (IIR_None)
        IIR_None->Checked.Add([this](Element& s, Routed_Event_Args& a) { (void)IIR_None_Checked(&s, &a); });
    if (_50V) _50V->Checked.Add([this](Element& s, Routed_Event_Args& a) { (void)_50V_Checked(&s, &a); });
    if (_60V) _60V->Checked.Add([this](Element& s, Routed_Event_Args& a) { (void)_60V_Checked(&s, &a); });
    if (FileNameValue) {
        // The record holds 99 characters of a custom name; the box takes no more.
        FileNameValue->Set_Max_Length(static_cast<int>(data_session::File_Name_Limit));
        FileNameValue->TextChanged.Add(
            [this](Element& s, Text_Changed_Args& a) { (void)FileNameValue_TextChanged(&s, &a); });
    }
    if (LoggingRate) {
        LoggingRate->SelectionChanged.Add(
            [this](Element& s, Selection_Changed_Args& a) { (void)LoggingRate_SelectionChanged(&s, &a); });
    }
    if (FileLocation) {
        FileLocation->SelectionChanged.Add(
            [this](Element& s, Selection_Changed_Args& a) { (void)FileLocation_SelectionChanged(&s, &a); });
    }
    if (LoggingMode) {
        LoggingMode->SelectionChanged.Add(
            [this](Element& s, Selection_Changed_Args& a) { (void)LoggingMode_SelectionChanged(&s, &a); });
    }
    return result;
}

void DataSessionSettings::Set_Captions() {
    // Holds pointers to members instead of elements, so one static table serves each new instance
    // of the page.
    static const page_captions::Caption_Row<DataSessionSettings> Captions[] = {
        {&DataSessionSettings::textBlock, L"DS_TEXT_500"},
        {&DataSessionSettings::textBlock1, L"DS_TEXT_501"},
        {&DataSessionSettings::textBlock2, L"DS_TEXT_502"},
        {&DataSessionSettings::textBlock9, L"DS_TEXT_503"},
        {&DataSessionSettings::textBlock3, L"DS_TEXT_504"},
        {&DataSessionSettings::textBlock4, L"DS_TEXT_505"},
        {&DataSessionSettings::textBlock5, L"DS_TEXT_506"},
        {&DataSessionSettings::textBlock6, L"DS_TEXT_507"},
        {&DataSessionSettings::textBlock8, L"DS_TEXT_508"},
        {&DataSessionSettings::textBlock7, L"DS_TEXT_509"},
        {&DataSessionSettings::External_Excitation, L"DS_CONTENT_500"},
        {&DataSessionSettings::_50V, L"DS_CONTENT_502"},
        {&DataSessionSettings::_60V, L"DS_CONTENT_503"},
    };
    page_captions::Set_Captions(*this, Captions);

    // Refilling drops the selections, so a caller that wants values shown has to select them
    // afterwards, as Load_Record does.
    device_page::Fill_List(SamplingRate.get(), Offered_Rates);
    device_page::Fill_List(LoggingRate.get(), Offered_Rates);
    device_page::Fill_List(LoggingMode.get(), program_tables::Logging_Modes);
    device_page::Fill_List(FileType.get(), program_tables::File_Types);
    device_page::Fill_List(FileLocation.get(), program_tables::File_Locations);
    device_page::Fill_List(FileCreation.get(), program_tables::File_Creation);
    device_page::Fill_List(FileNaming.get(), program_tables::File_Naming);
}

// With four slots in use, indexes 0 and 1 are collapsed and a selected 0 becomes 2. That Select
// runs SamplingRate_SelectionChanged, which calls this method again; the second pass finds 2
// allowed, selects nothing and so ends the recursion.
int DataSessionSettings::SetSamplingList() {
    if (!SamplingRate) return 0;
    // Without a home page the rule is asked with 0 slots in use.
    const int used = [] {
        const auto home = device_page::Home();
        return home ? home->Get_Used_Channel_Slot_Count() : 0;
    }();
    // Only the rates the front end keeps up with are offered; a stored one faster than that (the
    // slots in use grew since) is raised to the fastest offered.
    Offer_Entries(SamplingRate.get(),
                  [used](int index) { return data_session::Sampling_Offered(used, index); });
    const int selected = SamplingRate->Get_Selected_Index();
    const int allowed = data_session::Sampling_Index(used, selected);
    if (allowed != selected) Select(SamplingRate.get(), allowed);
    return 0;
}

// With 40-ms samples (index 2) and 100-ms rows (index 3), 100 is no multiple of 40, so the
// selection moves to index 4, 200 ms, which is five samples a row. The Select runs
// LoggingRate_SelectionChanged and through it this method again, which then finds 4 allowed and
// stops. The sampling rate is not changed here.
int DataSessionSettings::SetLoggingList() {
    if (!SamplingRate || !LoggingRate) return 0;
    const int sampling = SamplingRate->Get_Selected_Index();
    // Only the logging rates rows can be made at from the chosen samples are offered; the one
    // selected goes along with a new sampling rate to the first of them from it on.
    Offer_Entries(LoggingRate.get(),
                  [sampling](int index) { return data_session::Logging_Offered(sampling, index); });
    const int logging = LoggingRate->Get_Selected_Index();
    const int allowed = data_session::Logging_Index(sampling, logging);
    if (allowed != logging) Select(LoggingRate.get(), allowed);
    return 0;
}

// The sampling rate is settled first because SetLoggingList measures the logging rates against it.
// In the other order the logging rate could be fitted to a sampling rate that is about to be
// raised.
HRESULT DataSessionSettings::SamplingRate_SelectionChanged(Element* sender, Args* args) {
    (void)SetSamplingList();
    (void)SetLoggingList();
    return Handler_Result(sender, args);
}

// Collapsed entries cannot be touched, but Load_Record can still select one by its index; this
// check moves such a selection on.
HRESULT DataSessionSettings::LoggingRate_SelectionChanged(Element* sender, Args* args) {
    (void)SetLoggingList();
    return Handler_Result(sender, args);
}

// Entry 1 is the custom name, the same index Validate tests. Hiding the panel leaves the typed
// text in its box.
HRESULT DataSessionSettings::FileNaming_SelectionChanged(Element* sender, Args* args) {
    device_page::Show(FileName.get(), page_elements::Selected_Index(FileNaming.get()) == 1);
    return Handler_Result(sender, args);
}

// A missing SD card (index 1) gives a message and the internal memory (index 2) as the choice.
// Selecting that runs this handler again, and the nested run ends at the empty message_id; a
// fallback that itself gave a message would keep the handler calling itself.
HRESULT DataSessionSettings::FileLocation_SelectionChanged(Element* sender, Args* args) {
    const int index = page_elements::Selected_Index(FileLocation.get());
    const std::wstring_view folder = data_session::Medium_Folder(index);
    // A medium with an empty folder counts as present without a path check. For the others, a
    // result other than 1 means missing.
    const bool present = folder.empty() || Configuration_Setting_Mapper::get_Instance()->ValidatePath(
                                               std::wstring(folder)) == 1;
    const data_session::Medium_Choice choice = data_session::Check_Medium(index, present);
    if (choice.message_id.empty()) return Handler_Result(sender, args);
    // A medium found missing while the values are loaded into a hidden page falls back quietly;
    // the operator hears of it only on a page that is shown.
    if (const auto home = device_page::Home()) {
        if (home->Is_Data_Session_Shown()) {
            (void)home->Show_Info_Message(Message_Text(std::wstring(choice.message_id)));
        }
    }
    Select(FileLocation.get(), choice.index);
    return Handler_Result(sender, args);
}

// The filter works on the box itself, so "run;7" turns into "run7" while it is typed. Text set by
// Load_Record passes through here as well.
HRESULT DataSessionSettings::FileNameValue_TextChanged(Element* sender, Args* args) {
    if (const auto home = device_page::Home()) (void)home->Filter_Text_Input(FileNameValue.get());
    return Handler_Result(sender, args);
}

// A failure goes to the trace and not to the caller, so the box keeps its state whether or not the
// line followed.
void DataSessionSettings::Drive_Excitation(bool checked) {
    if (!gpio_) {
        platform::trace::Debug_Output(L"\r\nInvalid handle...\r\n");
        return;
    }
    // The output is on while its line is low.
    const bool done =
        checked ? GPIO_API::Clear_Pin(gpio_, Excitation_Pin) : GPIO_API::Set_Pin(gpio_, Excitation_Pin);
    if (!done) platform::trace::Debug_Output(L"DataSessionSettings: the excitation line could not be driven");
}

void DataSessionSettings::Show_Excitation(bool on) {
    // A box set to the state it shows already fires no handler (a page made anew shows unchecked),
    // so the line is driven here too: the box and the output it drives never disagree.
    Check(External_Excitation.get(), on);
    // If the box did change, its handler has driven the line already and this writes the same
    // level once more.
    Drive_Excitation(on);
}

// A touch switches the output without waiting for Save, so giving up an edit means loading the
// stored value again to put the line back.
HRESULT DataSessionSettings::External_Excitation_Checked(Element* sender, Args* args) {
    Drive_Excitation(true);
    return Handler_Result(sender, args);
}

HRESULT DataSessionSettings::External_Excitation_Unchecked(Element* sender, Args* args) {
    Drive_Excitation(false);
    return Handler_Result(sender, args);
}

// These take effect only when the home screen stores the page.
HRESULT DataSessionSettings::FileCreation_SelectionChanged(Element* sender, Args* args) {
    return Handler_Result(sender, args);
}
HRESULT DataSessionSettings::LoggingMode_SelectionChanged(Element* sender, Args* args) {
    return Handler_Result(sender, args);
}
HRESULT DataSessionSettings::IIR_None_Checked(Element* sender, Args* args) {
    return Handler_Result(sender, args);
}
HRESULT DataSessionSettings::_50V_Checked(Element* sender, Args* args) {
    return Handler_Result(sender, args);
}
HRESULT DataSessionSettings::_60V_Checked(Element* sender, Args* args) {
    return Handler_Result(sender, args);
}

// The lists are refilled first, which clears what an earlier record had selected. The selections
// that follow run the handlers, so the page can end up showing other values than the record holds.
void DataSessionSettings::Load_Record(const Param_Store::Data_Session_Parameters* record) {
    Set_Captions();
    if (record == nullptr) {
        Select(SamplingRate.get(), 0);
        Select(LoggingRate.get(), 0);
        Select(LoggingMode.get(), 0);
        Select(FileType.get(), 0);
        Select(FileCreation.get(), 0);
        Select(FileNaming.get(), 0);
        // This default goes through the medium check too, so without a card the page ends on the
        // fallback medium.
        Select(FileLocation.get(), static_cast<int>(data_session::Medium::SD_Card));
        Check(_50V.get(), false);
        Check(_60V.get(), false);
        Check(IIR_None.get(), true);
        Show_Excitation(false);
        return;
    }
    const auto& r = *record;
    // Selected before the logging rate, which is checked against it. A stored pair of 0 and 3,
    // 8-ms samples with 100-ms rows, ends as 0 and 4, since 200 ms is 25 whole samples.
    Select(SamplingRate.get(), r.Sampling_Rate_Index);
    if (LoggingRate && LoggingRate->Item_Count() > 0) Select(LoggingRate.get(), r.Logging_Rate_Index);
    Select(LoggingMode.get(), r.Logging_Mode);
    Select(FileType.get(), r.File_Type);
    Select(FileLocation.get(), r.Storage_Field);
    Select(FileNaming.get(), r.File_Naming);
    if (FileNameValue)
        FileNameValue->Set_Text(data_session::Bounded_File_Name(Wide(r.File_Name, std::size(r.File_Name))));
    Select(FileCreation.get(), r.File_Creation);
    Select(SelectFile.get(), r.Selected_File);
    // A stored value other than 1 turns the output off.
    Show_Excitation(r.External_Excitation == 1);
    // Goes from the stored number to a filter and from there to the name of its radio button: 1
    // checks _60V, and an unknown value such as 5 checks IIR_None. The button is found by that
    // name at run time, so renaming one in the element list has to be matched in Filter_Radio.
    const std::wstring_view radio = data_session::Filter_Radio(data_session::Filter_Of(r.Input_Filter));
    Check(Find<ToggleButton>(radio).get(), true);
}

bool DataSessionSettings::Validate() {
    // With automatic naming the box is not looked at, so a bad name left in it does not block a
    // Save.
    if (page_elements::Selected_Index(FileNaming.get()) != 1) return true;
    // Taken unbounded, so that a name over the limit is refused instead of passing in its cut
    // form. The empty name is tested first because it has a message of its own.
    const std::wstring name = Text_Of(FileNameValue);
    // The log is named by it: the rule of every file name, as a PC's name is held to it.
    const wchar_t* refusal = name.empty() ? L"15201"
                             : !Param_Store::File_Name_Is_Valid(name, data_session::File_Name_Limit)
                                 ? L"15203"
                                 : nullptr;
    if (refusal == nullptr) return true;
    // The result is false even when there is no home page to show the message.
    if (const auto home = device_page::Home())
        (void)home->Show_Info_Message(Message_Text(std::wstring(refusal)));
    return false;
}

std::wstring DataSessionSettings::Typed_File_Name() const { return Text_Of(FileNameValue); }

Param_Store::Data_Session_Parameters DataSessionSettings::Collect_Record(
    const Param_Store::Data_Session_Parameters& base) const {
    // Starting from a copy of the base keeps the fields this page has no element for.
    Param_Store::Data_Session_Parameters r = base;
    r.Sampling_Rate_Index = page_elements::Selected_Index(SamplingRate.get());
    // Index and text come from the same list, so the stored name matches the stored index: 5 goes
    // with "1 Sample/Sec".
    Copy_Units(r.Sampling_Rate_Name, page_elements::Text_Of(SamplingRate.get()));
    // The same test as in Load_Record: with an empty list the logging rate of the base stays,
    // index and name alike.
    if (LoggingRate && LoggingRate->Item_Count() > 0) {
        r.Logging_Rate_Index = page_elements::Selected_Index(LoggingRate.get());
        Copy_Units(r.Logging_Rate_Name, page_elements::Text_Of(LoggingRate.get()));
    }
    r.Logging_Mode = page_elements::Selected_Index(LoggingMode.get());
    r.File_Type = page_elements::Selected_Index(FileType.get());
    r.Storage_Field = page_elements::Selected_Index(FileLocation.get());
    r.File_Naming = page_elements::Selected_Index(FileNaming.get());
    // Cut to the record's limit here, so a caller that must refuse a long name has to ask Validate
    // or Typed_File_Name beforehand. Without the box, an empty name replaces that of the base.
    Copy_Units(r.File_Name,
               FileNameValue ? data_session::Bounded_File_Name(FileNameValue->Get_Text()) : std::wstring{});
    r.File_Creation = page_elements::Selected_Index(FileCreation.get());
    r.Selected_File = page_elements::Selected_Index(SelectFile.get());
    r.External_Excitation = Is_Checked(External_Excitation) ? 1 : 0;
    // IIR_None is not read: with neither mains filter checked, None is stored, which also covers a
    // page where no radio button is checked.
    if (Is_Checked(_50V)) {
        r.Input_Filter = static_cast<int>(data_session::Filter::Hz_50);
    } else if (Is_Checked(_60V)) {
        r.Input_Filter = static_cast<int>(data_session::Filter::Hz_60);
    } else {
        r.Input_Filter = static_cast<int>(data_session::Filter::None);
    }
    return r;
}
