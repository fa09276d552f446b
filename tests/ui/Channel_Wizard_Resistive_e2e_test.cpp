// Every RTD and thermistor the channel wizard offers, set up by touches against the real engine
// and board: each is wired across the two inputs of its pair, the board's element held at its own
// temperature, and the channel's row (what its tile shows) comes to that temperature within
// 0.5 degC, the resolution the linearisation tables promise. Four channels are added on the next
// free pairs and then edited to the next entries, each pair at another temperature, so that a
// sensor read from the wrong inputs shows another's temperature, or an open input's top of range.

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xaml/Test_Driver.h"
#include "settings/Record_Text.h"
#include "tests/ui/Home_Page_E2E.h"
#include "ui/core/Message_Texts.h"

namespace engine_test {
namespace {

using namespace platform::xaml;
using ui_test::Home_Page_Data_E2E;

constexpr int Thermistor_Sensor = 1;
constexpr int RTD_Sensor = 2;

struct Resistive_Case {
    int sensor_type;           // 1 thermistor, 2 RTD
    int sub_type;              // the wizard's entry (SensorRange index)
    const char* board_sensor;  // the board's statement for the element
};

class Channel_Wizard_Resistive_E2E : public Home_Page_Data_E2E {
protected:
    // A frequency input (no analogue input of the pairs) stored before the engine runs, as a
    // user's channel list is never empty when his wizard is used; the page then holds it.
    void Start() {
        Ask("scenario input 16 pulses constant 10");
        ASSERT_NO_FATAL_FAILURE(Log_In_Administrator());
        ASSERT_NO_FATAL_FAILURE(Start_Engine_On_Settings());
        const std::uint32_t before = Last_Command();
        Param_Store::Channel_Parameters pulses;
        pulses.Channel_Type = 1;
        pulses.Channel_Number = 16;
        pulses.Input_Type = 4;
        pulses.Sensor_Type = 0;
        pulses.Scale_Factor = 1.0f;
        ASSERT_TRUE(Param_Store::Set_Record_Text(pulses.Channel_Name, L"Pulses"));
        ASSERT_EQ(settings_.Channel_Settings_Set(pulses), 0);
        ASSERT_TRUE(Wait_For("START_MSP_DATA_ACQ", before, 30s));
        ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen());
        ASSERT_EQ(page->Get_Channel_Count(), 1);
    }

    // The board's element for pair p (inputs 2p and 2p + 1) at the temperature, described on the
    // pair's first input, as it is wired to its terminals.
    void Wire(int pair, const Resistive_Case& c, double celsius) {
        Ask("scenario input " + std::to_string(2 * pair) + " " + c.board_sensor + " temperature constant " +
            std::to_string(celsius));
    }

    // The channel list with exactly that row checked, as its check boxes are touched.
    void Check_Only(int row) {
        ASSERT_TRUE(driver->Click(L"Home_ChannelList"));
        for (int i = 0; i < page->Get_Channel_Count(); ++i) {
            if (Row(i)->Get_Bool(L"Selected") != (i == row)) {
                ASSERT_EQ(Row(i)->Set_Value(L"Selected", i == row), S_OK);
            }
        }
        ASSERT_TRUE(Pumping([&] { return Enabled(L"EditChannel"); }));
    }

    // The wizard's two pages by touches: temperature, the sensor and its entry, a name, one
    // decimal (the most a temperature takes, so that the row tells a tenth of a degree), then
    // Save; an edit (of the row `edited`) answers its question with Yes.
    void Set_Up_By_Wizard(const Resistive_Case& c, std::wstring_view name, int edited) {
        if (edited < 0) {
            ASSERT_TRUE(driver->Click(L"Home_AddChannel"));
        } else {
            ASSERT_NO_FATAL_FAILURE(Check_Only(edited));
            ASSERT_TRUE(driver->Click(L"EditChannel"));
        }
        ASSERT_TRUE(page->Sub<::AddChannel_InputSetup>() && page->Sub<::AddChannel_DataRange>());
        Test_Driver input(page->Sub<::AddChannel_InputSetup>());
        if (edited < 0) {
            ASSERT_TRUE(input.Select(L"InputType", 0));  // an edit keeps the input type
        }
        ASSERT_TRUE(input.Select(L"SensorType", c.sensor_type));
        ASSERT_TRUE(input.Select(L"SensorRange", c.sub_type)) << "sub-type " << c.sub_type;
        ASSERT_TRUE(input.Retype(L"ChannelName", name));
        ASSERT_TRUE(driver->Click(L"DataRange"));
        ASSERT_TRUE(Test_Driver(page->Sub<::AddChannel_DataRange>()).Select(L"DecimalPlaces", 1));
        ASSERT_TRUE(driver->Click(L"AddChannel_Save"));
        if (edited >= 0) {
            ASSERT_TRUE(driver->Click(L"Apply"));
        }
        ASSERT_EQ(Text(L"Home_InfoMessage"), Message_Text(L"15081")) << "saved";
    }

    // The value of the row in degrees Celsius, whatever temperature unit the wizard chose.
    double Celsius_Of(int row) const {
        const double value = std::wcstod(Data(row).c_str(), nullptr);
        const std::wstring unit = Row(row)->Get_Text(L"EngUnits");
        if (unit.find(L'F') != std::wstring::npos) return (value - 32.0) / 1.8;
        if (unit.find(L'K') != std::wstring::npos) return value - 273.15;
        if (unit.find(L'R') != std::wstring::npos) return (value - 491.67) / 1.8;
        return value;
    }

    // The four pairs set up by the wizard, added or edited, each with its element at its own
    // temperature; each row then reads it.
    void Expect_Each_Reads_Its_Board(const std::vector<Resistive_Case>& round, bool edit,
                                     double first_celsius) {
        ASSERT_LE(round.size(), 4u) << "four pairs of inputs";
        std::vector<double> temperatures;
        for (std::size_t k = 0; k < round.size(); ++k) {
            const auto& c = round[k];
            const int pair = static_cast<int>(k);
            const int row = pair + 1;
            SCOPED_TRACE("sub-type " + std::to_string(c.sub_type));
            // Each its own temperature, inside the thermistors' -50 to 150 degC.
            temperatures.push_back(first_celsius + 15.0 * static_cast<double>(k));
            Wire(pair, c, temperatures.back());
            ASSERT_NO_FATAL_FAILURE(Set_Up_By_Wizard(c, L"Bath" + std::to_wstring(row), edit ? row : -1));
            ASSERT_EQ(page->Get_Channel_Count(), edit ? 5 : row + 1);
            const auto stored = mapper->Initialize_Channel();
            ASSERT_TRUE(stored && stored->Count == page->Get_Channel_Count());
            EXPECT_EQ(stored->Records[row].Sensor_Type, c.sensor_type);
            EXPECT_EQ(stored->Records[row].Sub_Type, c.sub_type);
            EXPECT_EQ(stored->Records[row].Channel_Number, pair) << "the next free pair, kept by an edit";
            EXPECT_EQ(stored->Records[row].Decimal_Places, 1);
            EXPECT_EQ(Row(row)->Get_Text(L"ChannenlNum"),
                      std::to_wstring(2 * pair + 1) + L" - " + std::to_wstring(2 * pair + 2));
        }
        for (std::size_t k = 0; k < round.size(); ++k) {
            const int row = static_cast<int>(k) + 1;
            EXPECT_TRUE(Pumping(
                [&] { return !Data(row).empty() && std::abs(Celsius_Of(row) - temperatures[k]) < 0.5; }, 30s))
                << "sensor type " << round[k].sensor_type << ", sub-type " << round[k].sub_type << " at "
                << temperatures[k] << " degC shows " << platform::To_Utf8(Data(row)) << " "
                << platform::To_Utf8(Row(row)->Get_Text(L"EngUnits"));
        }
    }
};

// The board's front end has eight inputs, four pairs: four channels are added and then edited to
// the next entries, fourteen in all (the two-wire entries are not offered).
TEST_F(Channel_Wizard_Resistive_E2E, EveryRTDAndThermistorTheWizardOffersReadsTheBoardsTemperature) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Expect_Each_Reads_Its_Board(
        {
            {Thermistor_Sensor, 0, "thermistor 2252"},
            {Thermistor_Sensor, 1, "thermistor 10k"},
            {RTD_Sensor, 3, "rtd pt100 392"},  // "2,3W - PT100 0.00392"
            {RTD_Sensor, 4, "rtd pt500 392"},
        },
        false, 12.5));
    ASSERT_NO_FATAL_FAILURE(Expect_Each_Reads_Its_Board(
        {
            {RTD_Sensor, 5, "rtd pt1000 392"},
            {RTD_Sensor, 6, "rtd pt100 392"},  // "4W - PT100 0.00392"
            {RTD_Sensor, 7, "rtd pt500 392"},
            {RTD_Sensor, 8, "rtd pt1000 392"},
        },
        true, -20.0));
    ASSERT_NO_FATAL_FAILURE(Expect_Each_Reads_Its_Board(
        {
            {RTD_Sensor, 12, "rtd pt100 385"},  // "2,3W - PT100 0.00385"
            {RTD_Sensor, 13, "rtd pt500 385"},
            {RTD_Sensor, 14, "rtd pt1000 385"},
            {RTD_Sensor, 15, "rtd pt100 385"},  // "4W - PT100 0.00385"
        },
        true, 50.0));
    ASSERT_NO_FATAL_FAILURE(Expect_Each_Reads_Its_Board(
        {
            {RTD_Sensor, 16, "rtd pt500 385"},
            {RTD_Sensor, 17, "rtd pt1000 385"},
        },
        true, 92.5));
    EXPECT_TRUE(Engine_Running());
}

}  // namespace
}  // namespace engine_test
