// Holding registers 580 to 596: one input position's channel settings, loaded through the
// channel queries and written back as channel commands.
#include <bit>

#include "server/modbus/Modbus_Command_Bridge.h"
#include "server/modbus/Modbus_Register_Layout.h"
#include "server/modbus/Modbus_Reply_Text.h"

namespace server {

namespace {

using namespace reply_text;

constexpr std::uint16_t Invalid_Code = 65535;

// Which positions a code may be written at.
enum class Positions { Analog, Digital };  // 1 to 16; 17 to 20

struct Input_Code_Row {
    int itype, stype, sstyp, irang;
    int imin, imax, dmin, dmax;  // GMIN and GMAX are DMIN and DMAX
    int iutyp, unit;
    // UTF-8, as every text a PC sends: the register map's code page 1252 bytes (0xB0 the degree
    // sign) are no UTF-8, and the channel command refuses them, so no temperature channel could
    // be made or shown in degrees through the registers.
    const char* cunit;
    bool two_positions;
    Positions positions;
};

constexpr Input_Code_Row Input_Codes[] = {
    /* 0 */ {0, 0, 0, -1, -200, 1100, -200, 1100, 0, 0,
             "\xC2\xB0"
             "C",
             false, Positions::Analog},
    /* 1 */
    {0, 0, 1, -1, -200, 1370, -200, 1370, 0, 0,
     "\xC2\xB0"
     "C",
     false, Positions::Analog},
    /* 2 */
    {0, 0, 2, -1, -200, 400, -200, 400, 0, 0,
     "\xC2\xB0"
     "C",
     false, Positions::Analog},
    /* 3 */
    {0, 0, 3, -1, -200, 1000, -200, 1000, 0, 0,
     "\xC2\xB0"
     "C",
     false, Positions::Analog},
    /* 4 */
    {0, 0, 4, -1, 0, 1760, 0, 1760, 0, 0,
     "\xC2\xB0"
     "C",
     false, Positions::Analog},
    /* 5 */
    {0, 0, 5, -1, 0, 1760, 0, 1760, 0, 0,
     "\xC2\xB0"
     "C",
     false, Positions::Analog},
    /* 6 */
    {0, 0, 6, -1, 500, 1820, 500, 1820, 0, 0,
     "\xC2\xB0"
     "C",
     false, Positions::Analog},
    /* 7 */
    {0, 0, 7, -1, 0, 2315, 0, 2315, 0, 0,
     "\xC2\xB0"
     "C",
     false, Positions::Analog},
    /* 8 */
    {0, 0, 8, -1, -100, 1300, -100, 1300, 0, 0,
     "\xC2\xB0"
     "C",
     false, Positions::Analog},
    /* 9 */
    {0, 1, 0, -1, -5, 150, -5, 150, 0, 0,
     "\xC2\xB0"
     "C",
     true, Positions::Analog},
    /* 10 */
    {0, 1, 1, -1, -5, 150, -5, 150, 0, 0,
     "\xC2\xB0"
     "C",
     true, Positions::Analog},
    /* 11 */
    {0, 2, 3, -1, -200, 850, -200, 850, 0, 0,
     "\xC2\xB0"
     "C",
     true, Positions::Analog},
    /* 12 */
    {0, 2, 4, -1, -200, 850, -200, 850, 0, 0,
     "\xC2\xB0"
     "C",
     true, Positions::Analog},
    /* 13 */
    {0, 2, 5, -1, -200, 850, -200, 850, 0, 0,
     "\xC2\xB0"
     "C",
     true, Positions::Analog},
    /* 14 */
    {0, 2, 6, -1, -200, 850, -200, 850, 0, 0,
     "\xC2\xB0"
     "C",
     true, Positions::Analog},
    /* 15 */
    {0, 2, 7, -1, -200, 850, -200, 850, 0, 0,
     "\xC2\xB0"
     "C",
     true, Positions::Analog},
    /* 16 */
    {0, 2, 8, -1, -200, 850, -200, 850, 0, 0,
     "\xC2\xB0"
     "C",
     true, Positions::Analog},
    /* 17 */
    {0, 2, 12, -1, -200, 850, -200, 850, 0, 0,
     "\xC2\xB0"
     "C",
     true, Positions::Analog},
    /* 18 */
    {0, 2, 13, -1, -200, 850, -200, 850, 0, 0,
     "\xC2\xB0"
     "C",
     true, Positions::Analog},
    /* 19 */
    {0, 2, 14, -1, -200, 850, -200, 850, 0, 0,
     "\xC2\xB0"
     "C",
     true, Positions::Analog},
    /* 20 */
    {0, 2, 15, -1, -200, 850, -200, 850, 0, 0,
     "\xC2\xB0"
     "C",
     true, Positions::Analog},
    /* 21 */
    {0, 2, 16, -1, -200, 850, -200, 850, 0, 0,
     "\xC2\xB0"
     "C",
     true, Positions::Analog},
    /* 22 */
    {0, 2, 17, -1, -200, 850, -200, 850, 0, 0,
     "\xC2\xB0"
     "C",
     true, Positions::Analog},
    /* 23 */ {1, 2, 0, -1, 0, 100, 0, 1000, 2, 0, "N", true, Positions::Analog},
    /* 24 */ {1, 3, 0, -1, 0, 100, 0, 1000, 2, 0, "N", true, Positions::Analog},
    /* 25 */ {1, 2, 1, -1, 0, 100, 0, 1000, 2, 0, "N", true, Positions::Analog},
    /* 26 */ {1, 3, 1, -1, 0, 100, 0, 1000, 2, 0, "N", true, Positions::Analog},
    /* 27 */ {2, 0, -1, 0, -50, 50, -50, 50, 14, 0, "mV", false, Positions::Analog},
    /* 28 */ {2, 0, -1, 1, -100, 100, -100, 100, 14, 0, "mV", false, Positions::Analog},
    /* 29 */ {2, 0, -1, 2, -1, 1, -1, 1, 14, 1, "V", false, Positions::Analog},
    /* 30 */ {2, 0, -1, 3, -5, 5, -5, 5, 14, 1, "V", false, Positions::Analog},
    /* 31 */ {2, 0, -1, 4, -10, 10, -10, 10, 14, 1, "V", false, Positions::Analog},
    /* 32 */ {2, 0, -1, 5, -20, 20, -20, 20, 14, 1, "V", false, Positions::Analog},
    /* 33 */ {2, 0, -1, 6, -50, 50, -50, 50, 14, 1, "V", false, Positions::Analog},
    /* 34 */ {3, 0, -1, -1, -20, 20, -20, 20, 13, 0, "mA", false, Positions::Analog},
    /* 35 */ {4, 0, 0, -1, 0, 250000, 0, 250000, 0, 0, "Hz", false, Positions::Digital},
    /* 36 */ {4, 0, 2, -1, 0, 500, 0, 500, 12, 3, "ml/s", false, Positions::Digital},
};
static_assert(std::size(Input_Codes) == 37);

struct Unit_Code_Row {
    int utype, unit;
    const char* cunit;  // UTF-8, as above: the degree sign and the superscript three take two bytes
};

constexpr Unit_Code_Row Unit_Codes[] = {
    /* 0 */ {1, 0,
             "\xC2\xB0"
             "C"},
    /* 1 */ {1, 1, "K"},
    /* 2 */
    {0, 0,
     "\xC2\xB0"
     "F"},
    /* 3 */
    {0, 1,
     "\xC2\xB0"
     "R"},
    /* 4 */ {0, 0, "lb"},
    /* 5 */ {1, 0, "N"},
    /* 6 */ {1, 0, "mV"},
    /* 7 */ {1, 1, "V"},
    /* 8 */ {1, 2, "kV"},
    /* 9 */ {1, 0, "mA"},
    /* 10 */ {1, 1, "A"},
    /* 11 */ {1, 2, "kA"},
    /* 12 */ {1, 0, "Hz"},
    /* 13 */ {1, 1, "kHz"},
    /* 14 */ {1, 3, "RPM"},
    /* 15 */ {1, 4, "RPH"},
    /* 16 */
    {1, 0,
     "m\xC2\xB3"
     "/s"},
    /* 17 */
    {1, 1,
     "m\xC2\xB3"
     "/min"},
    /* 18 */
    {1, 2,
     "m\xC2\xB3"
     "/hr"},
    /* 19 */ {1, 3, "ml/s"},
    /* 20 */ {1, 4, "ml/min"},
    /* 21 */ {1, 5, "ml/hr"},
    /* 22 */ {1, 6, "l/s"},
    /* 23 */ {1, 7, "l/min"},
    /* 24 */ {1, 8, "l/hr"},
    /* 25 */ {1, 9, "kl/s"},
    /* 26 */ {1, 10, "kl/min"},
    /* 27 */ {1, 11, "kl/hr"},
    /* 28 */
    {0, 0,
     "in\xC2\xB3"
     "/s"},
    /* 29 */
    {0, 1,
     "in\xC2\xB3"
     "/min"},
    /* 30 */
    {0, 2,
     "in\xC2\xB3"
     "/hr"},
    /* 31 */
    {0, 3,
     "ft\xC2\xB3"
     "/s"},
    /* 32 */
    {0, 4,
     "ft\xC2\xB3"
     "/min"},
    /* 33 */
    {0, 5,
     "ft\xC2\xB3"
     "/hr"},
    /* 34 */ {0, 6, "g/s"},
    /* 35 */ {0, 7, "g/min"},
    /* 36 */ {0, 8, "g/hr"},
};
static_assert(std::size(Unit_Codes) == 37);

// Queries of the load steps 1 to 9, formatted with the channel ID.
constexpr const char* Load_Queries[] = {
    "%% 0 0 00516 CHID %d;ITYPE ?;STYPE ?;SSTYP ?;IRANG ?;",
    "%% 0 0 00516 CHID %d;UTYPE ?;UNIT ?;",
    "%% 0 0 00516 CHID %d;FILT ?;",
    "%% 0 0 00516 CHID %d;IMAX ?;",
    "%% 0 0 00516 CHID %d;IMIN ?;",
    "%% 0 0 00516 CHID %d;DMAX ?;",
    "%% 0 0 00516 CHID %d;DMIN ?;",
    "%% 0 0 00516 CHID %d;SCALE ?;",
    "%% 0 0 00516 CHID %d;ZADJU ?;",
};

// Commands of the second register of each float pair (585, 587, ... 595).
constexpr const char* Float_Formats[] = {
    "%% 0 0 00516 CHID %d;IMAX %f;CPINO %d;",  "%% 0 0 00516 CHID %d;IMIN %f;CPINO %d;",
    "%% 0 0 00516 CHID %d;DMAX %f;CPINO %d;",  "%% 0 0 00516 CHID %d;DMIN %f;CPINO %d;",
    "%% 0 0 00516 CHID %d;SCALE %f;CPINO %d;", "%% 0 0 00516 CHID %d;ZADJU %f;CPINO %d;",
};

constexpr const char* Configure_Format =
    "%% 0 0 00516 CHID %d;CTYPE 0;NAME %s;ITYPE %d;STYPE %d;SSTYP %d;CPINO %d;IRANG %d;IMIN %d;IMAX %d;"
    "DMIN %d;DMAX %d;GMIN %d;GMAX %d;DECP 0;IUTYP %d;UTYPE 1;UNIT %d;CUNIT %s;LCLOR %d;CHALS 1;CHBLS 1;VCHNUM -1;";
constexpr const char* Unit_Format = "%% 0 0 00516 CHID %d;UTYPE %d;UNIT %d;CPINO %d;CUNIT %s;";
constexpr const char* Filter_Format = "%% 0 0 00516 CHID %d;FILT %d;CPINO %d;";
constexpr const char* Delete_Format = "%% 0 0 00518 CHID %d;";

std::uint16_t Input_Code(long itype, long stype, long sstyp, long irang) {
    switch (itype) {
        case 0:
            if (stype == 0 && sstyp >= 0 && sstyp <= 8) return static_cast<std::uint16_t>(sstyp);
            if (stype == 1 && (sstyp == 0 || sstyp == 1)) return static_cast<std::uint16_t>(9 + sstyp);
            if (stype == 2 && sstyp >= 3 && sstyp <= 8) return static_cast<std::uint16_t>(sstyp + 8);
            if (stype == 2 && sstyp >= 12 && sstyp <= 17) return static_cast<std::uint16_t>(sstyp + 5);
            return Invalid_Code;
        case 1:
            if (stype == 2 && (sstyp == 0 || sstyp == 1)) return sstyp == 0 ? 23 : 25;
            if (stype == 3 && (sstyp == 0 || sstyp == 1)) return sstyp == 0 ? 24 : 26;
            return Invalid_Code;
        case 2: return irang >= 0 && irang <= 6 ? static_cast<std::uint16_t>(27 + irang) : Invalid_Code;
        case 3: return 34;
        case 4: return sstyp == 0 ? 35 : sstyp == 2 ? 36 : Invalid_Code;
        default: return Invalid_Code;
    }
}

std::uint16_t Unit_Code(std::uint16_t input_code, long utype, long unit) {
    if (input_code <= 22) {
        if (unit != 0 && unit != 1) return Invalid_Code;
        return static_cast<std::uint16_t>((utype != 0 ? 0 : 2) + unit);
    }
    if (input_code <= 26) return utype != 0 ? 5 : 4;
    if (input_code <= 33) return unit >= 0 && unit <= 2 ? static_cast<std::uint16_t>(6 + unit) : Invalid_Code;
    if (input_code == 34) return unit >= 0 && unit <= 2 ? static_cast<std::uint16_t>(9 + unit) : Invalid_Code;
    if (input_code == 35) {
        switch (unit) {
            case 0: return 12;
            case 1: return 13;
            case 3: return 14;
            case 4: return 15;
            default: return Invalid_Code;
        }
    }
    if (input_code == 36) {
        if (utype != 0 && unit >= 0 && unit <= 11) return static_cast<std::uint16_t>(16 + unit);
        if (utype == 0 && unit >= 0 && unit <= 8) return static_cast<std::uint16_t>(28 + unit);
    }
    return Invalid_Code;
}

// The unit codes of a channel of an input code, as its unit code reads back: a unit code of
// another kind of input would be read as a unit of this kind (lb on a thermocouple as °F), so it
// is not written. A channel without an input code takes none.
struct Unit_Code_Span {
    std::uint16_t first, last;
};
constexpr Unit_Code_Span Unit_Codes_Of(std::uint16_t input_code) {
    if (input_code <= 22) return {0, 3};
    if (input_code <= 26) return {4, 5};
    if (input_code <= 33) return {6, 8};
    if (input_code == 34) return {9, 11};
    if (input_code == 35) return {12, 15};
    if (input_code == 36) return {16, 36};
    return {1, 0};
}

// The leading number of token `index` behind the head, or 0.
long Token_Number(const std::vector<std::string_view>& tokens, std::size_t index) {
    return index < tokens.size() ? Leading_Integer(tokens[index]) : 0;
}

bool Allowed_At(const Input_Code_Row& row, int position) {
    return row.positions == Positions::Analog ? position >= 1 && position <= 16
                                              : position >= 17 && position <= 20;
}

}  // namespace

bool Modbus_Command_Bridge::Write_Channel_Block(std::uint16_t address, std::uint16_t value,
                                                Modbus_Register_Map& map) {
    std::lock_guard lock(state_mutex_);
    if (address == Modbus_Layout::Selected_Position_Register) {
        // No such position: refused, and the register keeps the position it had.
        if (value < 1 || value > Position_Count) return false;
        state_.Selected_Position = value;
        const int channel = state_.Position_Channel[value];
        if (channel != 0) Load_Channel_Registers(channel, false, map);
        return true;
    }
    if (address == Modbus_Layout::Delete_Position_Register) return Write_Channel_Register(value, 16, map);
    if (state_.Selected_Position >= 1 && state_.Selected_Position <= Position_Count)
        return Write_Channel_Register(value, address - Modbus_Layout::Selected_Position_Register, map);
    // No position selected: no channel the value could be of.
    return false;
}

std::uint16_t Modbus_Command_Bridge::Stored_Input_Code(int channel_id) {
    // The tokens view the reply: it is kept for as long as they are read.
    const std::string reply = Run(Format(Load_Queries[0], channel_id));
    const auto tokens = Tokens(reply);
    return Input_Code(Token_Number(tokens, 2), Token_Number(tokens, 3), Token_Number(tokens, 4),
                      Token_Number(tokens, 5));
}

void Modbus_Command_Bridge::Load_Channel_Registers(int channel_id, bool from_step_2,
                                                   Modbus_Register_Map& map) {
    Modbus_Word_Interface& holding = map.Holding_Registers();
    if (!from_step_2) holding.Set(Modbus_Layout::Input_Code_Register, Stored_Input_Code(channel_id));
    {
        const std::string reply = Run(Format(Load_Queries[1], channel_id));
        const auto tokens = Tokens(reply);
        holding.Set(Modbus_Layout::Unit_Code_Register,
                    Unit_Code(holding.Get(Modbus_Layout::Input_Code_Register), Token_Number(tokens, 2),
                              Token_Number(tokens, 3)));
    }
    holding.Set(Modbus_Layout::Filter_Register, u16_Reply_Integer(Run(Format(Load_Queries[2], channel_id))));
    for (std::size_t pair = 0; pair < std::size(Float_Formats); ++pair) {
        const float value = f32_Reply_Float(Run(Format(Load_Queries[3 + pair], channel_id)));
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
        const auto first = static_cast<std::uint16_t>(Modbus_Layout::Channel_Float_First + 2 * pair);
        holding.Set(first, static_cast<std::uint16_t>(bits >> 16));
        holding.Set(static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(bits & 0xFFFF));
        float_words_[2 * pair] = static_cast<std::uint16_t>(bits >> 16);
        float_words_[2 * pair + 1] = static_cast<std::uint16_t>(bits & 0xFFFF);
    }
}

bool Modbus_Command_Bridge::Write_Channel_Register(std::uint16_t value, int index, Modbus_Register_Map& map) {
    const int selected = state_.Selected_Position;
    const bool valid_selection = selected >= 1 && selected <= Position_Count;
    const auto at = static_cast<std::size_t>(valid_selection ? selected : 0);
    const int holder = state_.Position_Channel[at];
    const bool holds_channel = valid_selection && holder != 0;
    const int channel_id = holds_channel ? holder : state_.Next_Channel_Id;
    const int cpino = state_.Pair_Position[at] ? (selected - 1) / 2 : selected - 1;

    std::string command;
    // A value that names nothing the device has (no input code, no unit code, no position to
    // delete, a setting of a position without a channel) is refused as a command the device
    // refuses is: the register never holds a setting no channel has.
    bool no_such_value = index >= 2 && index <= 15 && !holds_channel;
    if (index == 1) {
        no_such_value = true;
        if (value < std::size(Input_Codes) && valid_selection && Allowed_At(Input_Codes[value], selected)) {
            const Input_Code_Row& row = Input_Codes[value];
            int position_number = selected - 1;
            bool partner_ok = true;
            if (row.two_positions) {
                const int k = (selected + 1) / 2;
                const int partner = selected % 2 == 1 ? selected + 1 : selected - 1;
                const int partner_channel = state_.Position_Channel[static_cast<std::size_t>(partner)];
                partner_ok = partner_channel == 0 || partner_channel == channel_id;
                position_number = k - 1;
            }
            if (partner_ok) {
                command =
                    Format(Configure_Format, channel_id, std::to_string(selected).c_str(), row.itype,
                           row.stype, row.sstyp, position_number, row.irang, row.imin, row.imax, row.dmin,
                           row.dmax, row.dmin, row.dmax, row.iutyp, row.unit, row.cunit, selected - 1);
                no_such_value = false;
            }
        }
    } else if (index == 2) {
        if (holds_channel) {
            const Unit_Code_Span units = Unit_Codes_Of(Stored_Input_Code(channel_id));
            if (value >= units.first && value <= units.last) {
                const Unit_Code_Row& row = Unit_Codes[value];
                command = Format(Unit_Format, channel_id, row.utype, row.unit, cpino, row.cunit);
            }
            no_such_value = command.empty();
        }
    } else if (index == 3) {
        if (holds_channel) command = Format(Filter_Format, channel_id, static_cast<int>(value), cpino);
    } else if (index >= 4 && index <= 15) {
        // The first register of a pair waits in the map; the second sends the pair.
        if (holds_channel && index % 2 == 1) {
            const auto address =
                static_cast<std::uint16_t>(Modbus_Layout::Selected_Position_Register + index);
            const std::uint32_t bits = static_cast<std::uint32_t>(map.Holding_Registers().Get(
                                           static_cast<std::uint16_t>(address - 1)))
                                           << 16 |
                                       value;
            command = Format(Float_Formats[(index - 5) / 2], channel_id,
                             static_cast<double>(std::bit_cast<float>(bits)), cpino);
        }
    } else if (index == 16) {
        if (value >= 1 && value <= Position_Count && state_.Position_Channel[value] != 0) {
            command = Format(Delete_Format, state_.Position_Channel[value]);
        }
        no_such_value = command.empty();
    }

    // A command the device refuses changed nothing; the client is told (exception 3), and the
    // registers read what they read before: a float pair's high half, which waited in the map, too.
    const bool refused = no_such_value || (!command.empty() && Refused(Run(command)));
    if (index >= 4 && index <= 15 && index % 2 == 1 && !command.empty()) {
        const auto word = static_cast<std::size_t>(index - 4);
        const auto high = static_cast<std::uint16_t>(Modbus_Layout::Selected_Position_Register + index - 1);
        if (refused) {
            map.Holding_Registers().Set(high, float_words_[word - 1]);
        } else {
            float_words_[word - 1] = map.Holding_Registers().Get(high);
            float_words_[word] = value;
        }
    }
    if (refused) return false;

    if (index == 1) {
        Load_Channel_Registers(channel_id, true, map);
        Refresh_After_Channel_Change();
    } else if (index == 16) {
        Refresh_After_Channel_Change();
    }
    return true;
}

void Modbus_Command_Bridge::Refresh_After_Channel_Change() {
    (void)Run("% 0 0 00527 SRATE ?;");
    Refresh_Channel_List(Run("% 0 0 00517 CHL ?;"));
}

}  // namespace server
