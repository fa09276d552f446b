#pragma once

// How the controls look where the page leaves it open: sizes of their parts and the colours of
// their default faces. One table, so that a page's look can be held against it.

#include "platform/xaml/Xaml_Types.h"

namespace platform::render::look {

using xaml::Color;
using xaml::Thickness;

// ---- Sizes in pixels ----
inline constexpr Thickness Button_Padding{10, 4, 10, 4};
inline constexpr Thickness Text_Box_Padding{5, 3, 5, 3};
inline constexpr Thickness Item_Padding{6, 3, 6, 3};
inline constexpr double Control_Border = 1;
inline constexpr double Check_Box_Size = 18;
inline constexpr double Check_Gap = 6;
inline constexpr double Combo_Arrow_Width = 22;
inline constexpr double Slider_Thickness = 24;
inline constexpr double Slider_Track = 4;
inline constexpr double Slider_Thumb = 10;
inline constexpr double Progress_Height = 12;
inline constexpr double Scroll_Bar_Width = 5;
inline constexpr double Default_Length = 100;  // a slider or progress bar left to size itself
inline constexpr double Min_Text_Box_Width = 40;
inline constexpr double Caret_Width = 1;
inline constexpr double Drop_Down_Max_Height = 240;  // a combo box's list when not given
inline constexpr double Caption_Gap = 2;             // between an image button's icon and its caption
// Kept free beside an image button's longest caption word when its grid column is sized to it,
// so that the captions of two neighbours never touch.
inline constexpr double Caption_Side_Room = 6;
// A fitted caption's font steps down to its floor and no further: no text is drawn smaller than
// the body floor but an image button's caption under its icon, which has the caption floor.
inline constexpr double Body_Text_Floor = 14;
inline constexpr double Caption_Text_Floor = 12;
inline constexpr double Disabled_Icon_Opacity = 0.4;

// ---- Colours ----
inline constexpr Color Frame_Background = Color::From_Argb(0xFFFFFFFF);
inline constexpr Color Text = Color::From_Argb(0xFF000000);
inline constexpr Color Disabled_Text = Color::From_Argb(0xFF8D8D8D);
inline constexpr Color Button_Face = Color::From_Argb(0xFFE1E1E1);
inline constexpr Color Button_Pressed = Color::From_Argb(0xFFB6CDE6);
inline constexpr Color Button_Checked = Color::From_Argb(0xFFC4D9F0);
inline constexpr Color Control_Border_Color = Color::From_Argb(0xFF8A8A8A);
inline constexpr Color Focus_Border = Color::From_Argb(0xFF2B78C2);
inline constexpr Color Field = Color::From_Argb(0xFFFFFFFF);
inline constexpr Color Accent = Color::From_Argb(0xFF2B78C2);
inline constexpr Color Track = Color::From_Argb(0xFFC8C8C8);
inline constexpr Color Selection = Color::From_Argb(0xFF3399FF);
inline constexpr Color Selected_Text = Color::From_Argb(0xFFFFFFFF);
inline constexpr Color Scroll_Thumb = Color::From_Argb(0x80606060);
inline constexpr Color Drop_Down_Shadow = Color::From_Argb(0x40000000);

}  // namespace platform::render::look
