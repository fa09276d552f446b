#pragma once
// The numbered messages that the blocks "0411", "0412" and "0804" carry under an IDS key of their
// own: the IDS message says what the numbered message says, in the Portuguese those blocks show.
// The blocks and their message files stay as they are (no numbered message in them); a reader
// that wants a numbered message these blocks lack may show the IDS text instead of the English
// one, so that a screen that shows Portuguese tells and asks in Portuguese too.
//
// Left out: the IDS messages with other limits than their numbered message (user name and
// password lengths), and the battery status, whose numbered message carries the fields the
// screen fills in.

#include <array>
#include <string_view>

namespace settings::messages {

struct Placeholder_Counterpart {
    std::u16string_view numbered;
    std::u16string_view ids_key;
};

// clang-format off
inline constexpr std::array<Placeholder_Counterpart, 47> Placeholder_Counterparts{{
    {u"15003", u"IDS308"},
    {u"15005", u"IDS109"},
    {u"15051", u"IDS100"},
    {u"15052", u"IDS106"},
    {u"15053", u"IDS113"},
    {u"15054", u"IDS111"},
    {u"15059", u"IDS108"},
    {u"15060", u"IDS101"},
    {u"15061", u"IDS110"},
    {u"15062", u"IDS112"},
    {u"15063", u"IDS114"},
    {u"15064", u"IDS116"},
    {u"15065", u"IDS513"},
    {u"15066", u"IDS115"},
    {u"15081", u"IDS217"},
    {u"15082", u"IDS207"},
    {u"15083", u"IDS201"},
    {u"15084", u"IDS200"},
    {u"15085", u"IDS222"},
    {u"15090", u"IDS225"},
    {u"15091", u"IDS227"},
    {u"15101", u"IDS216"},
    {u"15104", u"IDS516"},
    {u"15105", u"IDS517"},
    {u"15131", u"IDS311"},
    {u"15132", u"IDS304"},
    {u"15133", u"IDS301"},
    {u"15134", u"IDS306"},
    {u"15135", u"IDS307"},
    {u"15136", u"IDS305"},
    {u"15137", u"IDS303"},
    {u"15138", u"IDS315"},
    {u"15141", u"IDS324"},
    {u"15143", u"IDS514"},
    {u"15145", u"IDS519"},
    {u"15171", u"IDS600"},
    {u"15173", u"IDS601"},
    {u"15174", u"IDS602"},
    {u"15201", u"IDS501"},
    {u"15207", u"IDS509"},
    {u"15208", u"IDS511"},
    {u"15211", u"IDS518"},
    {u"15212", u"IDS512"},
    {u"15214", u"IDS520"},
    {u"15215", u"IDS521"},
    {u"15216", u"IDS522"},
    {u"15333", u"IDS508"},
}};
// clang-format on
static_assert([] {
    for (const auto& row : Placeholder_Counterparts)
        if (row.numbered.size() != 5 || !row.ids_key.starts_with(u"IDS")) return false;
    return true;
}());

// The IDS key that carries the numbered message in the placeholder blocks; empty for none.
constexpr std::u16string_view Placeholder_Counterpart_Of(std::u16string_view numbered) {
    for (const auto& row : Placeholder_Counterparts)
        if (row.numbered == numbered) return row.ids_key;
    return {};
}

}  // namespace settings::messages
