#include "platform/registry/Registry_Codec.h"

#include <gtest/gtest.h>

namespace registry_codec_test {

using namespace platform::registry::codec;

TEST(Registry_Codec, RoundTripsKeysAndValuesOfEveryShape) {
    Hive hive;
    hive.keys.push_back({"Software\\Microsoft\\Windows\\DAQ",
                         {{"MSP_FW_VERSION", 4, {1, 0, 0, 0}},
                          {"Current_Path", 0, {'G', 0, 0, 0}},
                          {"", 1, {}},
                          {"name with = and ] and spaces ", 3, {0xff, 0x00}}}});
    hive.keys.push_back({"ControlPanel\\Sip\\DefaultIm", {}});
    Hive back = Decode(Encode(hive));
    ASSERT_EQ(back.keys.size(), 2u);
    EXPECT_EQ(back.keys[0].path, "Software\\Microsoft\\Windows\\DAQ");
    ASSERT_EQ(back.keys[0].values.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(back.keys[0].values[i].name, hive.keys[0].values[i].name);
        EXPECT_EQ(back.keys[0].values[i].type, hive.keys[0].values[i].type);
        EXPECT_EQ(back.keys[0].values[i].data, hive.keys[0].values[i].data);
    }
    EXPECT_EQ(back.keys[1].path, "ControlPanel\\Sip\\DefaultIm");
}

TEST(Registry_Codec, SkipsDamagedLinesOnly) {
    Hive hive = Decode(
        "DAQ registry 1\n"
        "4 01000000 Orphan\n"  // before any key
        "[Software\\DAQ]\n"
        "4 0100000 Odd_Hex\n"
        "x 01 Bad_Type\n"
        "4 zz Bad_Digits\n"
        "4 02000000 Good\n");
    ASSERT_EQ(hive.keys.size(), 1u);
    ASSERT_EQ(hive.keys[0].values.size(), 1u);
    EXPECT_EQ(hive.keys[0].values[0].name, "Good");
}

TEST(Registry_Codec, KeyPathsIgnoreLeadingAndDoubledSeparatorsAndLetterCase) {
    EXPECT_EQ(Normalise_Key_Path("\\Software\\Microsoft\\\\Windows\\DAQ\\"),
              "Software\\Microsoft\\Windows\\DAQ");
    EXPECT_FALSE(Normalise_Key_Path("Soft\nware"));
    Hive hive;
    hive.keys.push_back({"Software\\DAQ", {{"Value", 4, {}}}});
    EXPECT_NE(hive.Find_Key("SOFTWARE\\daq"), nullptr);
    EXPECT_NE(Find_Value(hive.keys[0], "VALUE"), nullptr);
}

}  // namespace registry_codec_test
