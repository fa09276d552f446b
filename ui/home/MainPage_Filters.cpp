// The entry filters that every page's boxes call while the operator types, select-all on focus,
// and the home screen's information pop-up.

#include <string>
#include <string_view>
#include <utility>

#include "platform/power/Power.h"
#include "ui/home/MainPage.h"

using platform::xaml::PasswordBox;
using platform::xaml::Routed_Event_Args;
using platform::xaml::TextBox;
using platform::xaml::Visibility;

namespace {

// The longest texts the filters work on; the pages' boxes keep their texts within these.
constexpr std::size_t Number_Text_Limit = 29;
constexpr std::size_t Name_Text_Limit = 199;
constexpr std::size_t Password_Text_Limit = 29;

// The information pop-up stays 3 s: 75 ticks of 40 ms.
constexpr int Info_Popup_Ticks = 75;

// Some keyboards type the decimal point as a middle dot.
constexpr wchar_t Middle_Dot = L'\u00B7';

// Characters that would break a file name, a path or a settings line.
constexpr std::wstring_view Unsafe_Characters = L";/\\~`";

bool Is_Point(wchar_t c) { return c == L'.' || c == Middle_Dot; }

bool Is_Blank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring Working_Copy(std::wstring text, std::size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

// Removes the unsafe characters; true when any was there.
bool Remove_Unsafe(std::wstring& text) {
    const std::size_t before = text.size();
    std::erase_if(text, [](wchar_t c) { return Unsafe_Characters.find(c) != std::wstring_view::npos; });
    return text.size() != before;
}

}  // namespace

int MainPage::Filter_Numeric_Input(TextBox* text_box, int decimal_places, std::uint8_t no_sign) {
    if (text_box == nullptr) return 0;
    const int caret = text_box->Get_Selection_Start();
    const std::wstring read = text_box->Get_Text();

    // Where this change happened: the first place that differs from the text seen last time.
    std::wstring& previous = last_numeric_text_[text_box];
    std::size_t changed_at = std::wstring::npos;
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (i >= previous.size() ||
            (read[i] != previous[i] && !(Is_Point(read[i]) && Is_Point(previous[i])))) {
            changed_at = i;
            break;
        }
    }
    const wchar_t changed = changed_at == std::wstring::npos ? L'\0' : read[changed_at];
    previous = read;

    std::wstring text = Working_Copy(read, Number_Text_Limit);
    bool modified = false;
    bool point_kept = false;
    bool points_dropped = false;   // a point typed in front of another: every point goes
    bool digits_end_here = false;  // a point in a whole-number box: the text ends there
    bool sign_kept = false;
    int places = 0;
    // The changed position moves left with every character removed in front of it.
    std::size_t changed_pos = changed_at;
    std::size_t i = 0;
    auto remove = [&] {
        text.erase(i, 1);
        if (changed_pos != std::wstring::npos && changed_pos > i) --changed_pos;
        modified = true;
    };
    while (i < text.size()) {
        wchar_t c = text[i];
        if (c == Middle_Dot) {
            text[i] = c = L'.';
            modified = true;
        }
        if (c == L'.') {
            if (decimal_places == 0) {
                digits_end_here = true;
                remove();
            } else if (points_dropped) {
                remove();
            } else if (i == changed_pos && Is_Point(changed) &&
                       text.find_first_of(L".\u00B7", i + 1) != std::wstring::npos) {
                points_dropped = true;
                remove();
            } else if (point_kept) {
                remove();
            } else {
                point_kept = true;
                ++i;
            }
        } else if (c == L'-') {
            if (no_sign != 0 || i != 0 || sign_kept) {
                remove();
            } else {
                sign_kept = true;
                ++i;
            }
        } else if (c >= L'0' && c <= L'9') {
            if (changed != L'-' && i + 1 < text.size() && text[i + 1] == L'-') {
                remove();
            } else if (digits_end_here || (point_kept && !points_dropped && places >= decimal_places)) {
                remove();
            } else {
                if (point_kept && !points_dropped) ++places;
                ++i;
            }
        } else {
            remove();
        }
    }
    if (modified) text_box->Set_Text(text);
    text_box->Select(caret, 0);
    return 0;
}

int MainPage::Filter_Text_Input(TextBox* text_box) {
    if (text_box == nullptr) return 0;
    const int caret = text_box->Get_Selection_Start();
    std::wstring text = Working_Copy(text_box->Get_Text(), Name_Text_Limit);
    bool modified = Remove_Unsafe(text);
    std::size_t blanks = 0;
    while (blanks < text.size() && Is_Blank(text[blanks])) ++blanks;
    if (blanks > 0) {
        text.erase(0, blanks);
        modified = true;
    }
    if (modified) text_box->Set_Text(text);
    text_box->Select(caret, 0);
    return 0;
}

int MainPage::Filter_Password_Input(PasswordBox* password_box) {
    if (password_box == nullptr) return 0;
    std::wstring password = Working_Copy(password_box->Get_Password(), Password_Text_Limit);
    // Blanks are part of a password, leading ones too.
    if (Remove_Unsafe(password)) password_box->Set_Password(password);
    return 0;
}

int MainPage::Select_All_Text(TextBox* text_box) {
    if (text_box == nullptr) return -1;
    const std::wstring text = text_box->Get_Text();
    text_box->Select(0, static_cast<int>(text.size()));
    return 1;
}

namespace {

// Where the message box stands. A message of a touch or a page stands centred at the top of the
// content area for a few seconds. The restart notice stays until it is touched, so it stands
// where it covers no control: in the strip between the status bar and the live plot, right of
// the y-axis labels and left of the time-scale button (over the log-in screen, above the card),
// at the body text's floor.
void Place_Info_Message(const std::shared_ptr<platform::xaml::Border>& box,
                        const std::shared_ptr<platform::xaml::TextBlock>& text, bool notice) {
    using platform::xaml::Property;
    using platform::xaml::Thickness;
    constexpr int Left = 1, Centre = 2;
    if (box) {
        (void)box->Set_Property(Property::HorizontalAlignment, notice ? Left : Centre);
        box->Set_Margin(notice ? Thickness{100, 2, 154, 0} : Thickness{24, 6, 24, 0});
        (void)box->Set_Property(Property::Padding,
                                notice ? Thickness{8, 3, 8, 3} : Thickness{16, 10, 16, 10});
    }
    if (text) (void)text->Set_Property(Property::FontSize, notice ? 14.0 : 16.0);
}

}  // namespace

int MainPage::Show_Info_Message(std::wstring text) {
    Place_Info_Message(Home_Info, Home_InfoMessage, false);
    // A message the current language's table lacks has no text: an empty box over the page
    // for three seconds tells the operator nothing and hides what is under it, so it takes the
    // pop-up down instead.
    if (Home_Info) Home_Info->Set_Visibility(text.empty() ? Visibility::Collapsed : Visibility::Visible);
    Count_Info_Message(text.empty() ? 0 : Info_Popup_Ticks);
    restart_told_ = false;
    if (Home_InfoMessage) Home_InfoMessage->Set_Text(std::move(text));
    return 0;
}

void MainPage::Show_Restart_Notice(std::wstring text) {
    (void)Show_Info_Message(std::move(text));
    Place_Info_Message(Home_Info, Home_InfoMessage, true);
    // The restart may have come while nobody looked: the notice stays until it is touched, or
    // until a page takes the content area (Clear_Screen_For_Page), over which it would stand.
    Count_Info_Message(0);
}

HRESULT MainPage::Home_InfoMessage_MouseLeftButtonDown(Element* sender, Routed_Event_Args* args) {
    if (sender == nullptr || args == nullptr) return platform::xaml::E_INVALIDARG;
    // The watchdog's note stays for the next start of the screen until the operator touched it.
    if (std::exchange(restart_told_, false)) platform::power::Watchdog_Restart_Seen();
    Count_Info_Message(0);
    if (Home_Info) Home_Info->Set_Visibility(Visibility::Collapsed);
    if (Home_InfoMessage) Home_InfoMessage->Set_Text(L"");
    return platform::xaml::E_NOTIMPL;
}
