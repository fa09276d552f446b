#include "ui/core/Utility_Manager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/xaml/Items.h"
#include "ui/core/Message_Texts.h"

namespace {

struct Unit_Entry {
    std::wstring_view name;
    int index;
};

// In the order the table is written: "lb" comes twice, first as a force unit (1), later as a
// mass unit (5), and the later entry stands. "°" is U+00B0.
constexpr Unit_Entry Unit_Table[] = {
    // Temperature
    {L"\u00B0F", 0},
    {L"\u00B0C", 1},
    {L"K", 2},
    {L"\u00B0R", 3},
    // Force
    {L"N", 0},
    {L"lb", 1},
    // Length
    {L"mm", 0},
    {L"cm", 1},
    {L"m", 2},
    {L"km", 3},
    {L"in", 4},
    {L"ft", 5},
    {L"yd", 6},
    {L"mile", 7},
    // Current
    {L"A", 2},
    {L"mA", 0},
    {L"kA", 1},
    // Frequency
    {L"Hz", 2},
    {L"KHz", 3},
    {L"MHz", 4},
    {L"RPM", 0},
    {L"RPH", 1},
    // Pressure
    {L"torr", 0},
    {L"Pa", 1},
    {L"kPa", 2},
    {L"mm Hg", 3},
    {L"bar", 4},
    {L"psi", 5},
    {L"in Hg", 6},
    {L"atm", 7},
    // Power
    {L"HP", 0},
    {L"W", 1},
    {L"kW", 2},
    {L"mW", 3},
    {L"MW", 4},
    // Area
    {L"mm^2", 0},
    {L"cm^2", 1},
    {L"m^2", 2},
    {L"km^2", 3},
    {L"in^2", 4},
    {L"ft^2", 5},
    {L"yd^2", 6},
    {L"mile^2", 7},
    // Volume
    {L"mm^3", 0},
    {L"cm^3", 1},
    {L"m^3", 2},
    {L"ml", 3},
    {L"l", 4},
    {L"Hl", 5},
    {L"in^3", 6},
    {L"ft^3", 7},
    {L"yd^3", 8},
    {L"fl oz", 9},
    {L"pt", 10},
    {L"quart", 11},
    {L"gal", 12},
    // Mass
    {L"mg", 0},
    {L"g", 1},
    {L"Kg", 2},
    {L"t", 3},
    {L"oz", 4},
    {L"lb", 5},
    {L"ton", 6},
    // Energy
    {L"J", 0},
    {L"cal", 1},
    {L"kcal", 2},
    {L"Btu", 3},
    // Voltage
    {L"mV", 0},
    {L"V", 2},
    {L"kV", 1},
};
static_assert(std::size(Unit_Table) == 70);

bool Is_Blank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::shared_ptr<Utility_Manager> Utility_Manager::get_Instance() {
    // Never destroyed: the page's threads may still use it while an exit() runs the static
    // destructors.
    static const auto* const instance =
        new std::shared_ptr<Utility_Manager>(std::make_shared<Utility_Manager>());
    return *instance;
}

namespace {

// A unit name as the table knows it: the message tables of other languages write the same units
// with blanks ("° C ", "° F"), which name no other unit.
std::wstring Unit_Key(std::wstring_view name) {
    std::wstring key(name);
    std::erase(key, L' ');
    return key;
}

}  // namespace

Utility_Manager::Utility_Manager() {
    for (const Unit_Entry& entry : Unit_Table) unit_index_[Unit_Key(entry.name)] = entry.index;
}

std::shared_ptr<Main_Page_Services> Utility_Manager::Get_MainPage() {
    auto* application = platform::xaml::Application::Current();
    if (application == nullptr) return nullptr;
    auto host = application->Get_Host();
    if (!host) return nullptr;
    return std::dynamic_pointer_cast<Main_Page_Services>(host->Get_Root());
}

void Utility_Manager::Add_ComboBox_Item(platform::xaml::Element_Collection items, std::wstring text,
                                        int position, platform::xaml::Application& application,
                                        float height) {
    auto item = std::dynamic_pointer_cast<platform::xaml::ComboBoxItem>(
        application.Create_Element(platform::xaml::Element_Kind::ComboBoxItem));
    if (!item) return;
    item->Set_Content(std::move(text));
    item->Set_Height(height);
    if (position < 0) return;
    (void)items.Insert(static_cast<std::size_t>(position), std::move(item));
}

int Utility_Manager::Get_Unit_Index(std::wstring unit_name) {
    std::lock_guard guard(lock_);
    const std::wstring key = Unit_Key(unit_name);
    if (const auto known = unit_index_.find(key); known != unit_index_.end()) return known->second;
    // A unit the current language names in words of its own ("Celsius"): the English text of the
    // same message is the table's name. Looked up once a name; an unknown one stays 0 for the
    // rest of the run.
    int index = 0;
    if (!key.empty()) {
        const std::vector<std::wstring> ids =
            Message_Ids_Of([&](const std::wstring& text) { return Unit_Key(text) == key; });
        if (!ids.empty()) {
            for (const auto& entry : message_texts_detail::Read_Message_File(L"\\NANDFlash\\0409\\")) {
                if (std::find(ids.begin(), ids.end(), entry.id) == ids.end()) continue;
                const std::wstring english = Unit_Key(entry.text);
                // The table's later entry stands where a name is written twice ("lb").
                for (const Unit_Entry& unit : Unit_Table) {
                    if (Unit_Key(unit.name) == english) index = unit.index;
                }
            }
        }
    }
    return unit_index_.emplace(key, index).first->second;
}

double Utility_Manager::Round_Value(double value, int decimal_places) {
    // Built by repeated steps, not a power function: the scale's last bit decides halves.
    double scale = 1.0;
    for (int i = 0; i < decimal_places; ++i) scale *= 10.0;
    for (int i = 0; i > decimal_places; --i) scale /= 10.0;
    // The narrowing to single precision is the device's: 1.005 at two places becomes 1.01, and
    // values scaled beyond 2^24 lose their lowest digits.
    if (value > 0) {
        value = static_cast<double>(std::floor(static_cast<float>(value * scale + 0.5))) / scale;
    } else if (value < 0) {
        value = static_cast<double>(std::ceil(static_cast<float>(value * scale - 0.5))) / scale;
    }
    if (value == 0.0) value = 0.0;  // -0 becomes +0
    return value;
}

std::wstring Utility_Manager::Get_File_Extension(std::wstring file_name) {
    std::size_t dot = file_name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : file_name.substr(dot);
}

int Utility_Manager::Trim(std::wstring& text) {
    std::size_t last = text.size();
    while (last > 0 && Is_Blank(text[last - 1])) --last;
    if (last == 0) return 0;  // empty, or blanks and tabs only: unchanged
    text.erase(last);
    std::size_t first = 0;
    while (Is_Blank(text[first])) ++first;
    text.erase(0, first);
    return 0;
}
