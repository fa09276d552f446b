// The WLAN profile of a network: what a built profile holds for each kind of security, what a
// stored profile parses to, and the texts the parser refuses.

#include "ui/device/Wlan_Profile_Xml.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fs/Wide_Text.h"

namespace wlan_profile_xml_test {

using namespace platform::wlan;

// Sets `Length` in bytes, not characters, and copies the text byte by byte, so "\xC3\xA9" gives a
// length of 2. Nothing here limits the length: callers pass 32 bytes at most, and the test of a
// 33-byte name raises `Length` by hand afterwards.
Wlan_Ssid Ssid(std::string_view text) {
    Wlan_Ssid ssid;
    ssid.Length = static_cast<std::uint32_t>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) ssid.Bytes[i] = static_cast<std::uint8_t>(text[i]);
    return ssid;
}

// `flags` are taken as given and not derived from `key`: a caller that passes a key also passes
// the flags that describe it. Fields without a parameter here, such as `Use_OneX` and `Key_Index`,
// keep their defaults until the test sets them.
Wlan_Network_Config Network(std::string_view ssid, std::uint32_t auth, std::uint32_t cipher,
                            std::uint32_t flags = Wlan_Flag_Ssid_Broadcast, std::wstring key = {}) {
    Wlan_Network_Config config;
    config.Ssid = Ssid(ssid);
    config.Authentication = auth;
    config.Cipher = cipher;
    config.Bss_Type = Bss_Infrastructure;
    config.Flags = flags;
    config.Key_Text = std::move(key);
    // Counted from `config.Key_Text`, since `key` has been moved from by now and its size can no
    // longer be relied on.
    config.Key_Length = static_cast<std::uint32_t>(config.Key_Text.size());
    return config;
}

// A built profile, loaded for looking at; elements are found by their local names.
class Built_Profile {
public:
    // The config comes by value because `Wlan_Profile_Xml` wants a non-const pointer; the caller's
    // record stays out of its reach. A failed build is not reported here: `text` stays empty, and
    // tests look at `result` and `loaded` themselves.
    explicit Built_Profile(Wlan_Network_Config config) {
        result = Wlan_Profile_Xml(&config, true, &text);
        // pugixml reads narrow text as UTF-8 while the profile is wide. `load_string` parses a
        // copy of its own, so `utf8` may go away at the end of the constructor.
        std::string utf8 = platform::To_Utf8(text);
        loaded = static_cast<bool>(document_.load_string(utf8.c_str()));
    }

    // The text of the element at the path of local names ("MSM/security/keyIndex"); nothing when
    // it is not there.
    std::optional<std::string> At(std::string_view path) const {
        // When nothing was loaded this is a null node whose name is empty, so the comparison below
        // fails and every path gives nothing.
        pugi::xml_node node = document_.document_element();
        if (Local(node) != "WLANProfile") return std::nullopt;
        // Takes one step off the front per round: "MSM/security/keyIndex" looks for "MSM" and
        // leaves "security/keyIndex". The last step has no slash, so `substr(0, npos)` takes all
        // of it and `path` becomes empty, which ends the loop.
        while (!path.empty()) {
            std::size_t slash = path.find('/');
            std::string_view step = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
            pugi::xml_node found;
            // The first child of that name wins and there is no going back: if a later sibling of
            // the same name held the rest of the path, it would not be found.
            for (pugi::xml_node child : node.children()) {
                if (child.type() == pugi::node_element && Local(child) == step) {
                    found = child;
                    break;
                }
            }
            if (!found) return std::nullopt;
            node = found;
        }
        // An element without text of its own gives an empty string, not `nullopt`, so callers can
        // tell an empty or purely structural element from a missing one.
        return std::string(node.child_value());
    }

    std::uint32_t result = 99;
    bool loaded = false;
    std::wstring text;

private:
    // pugixml leaves the prefix in the name, so "p:security" is cut to "security" here. The result
    // views the document's own memory and is good only while `document_` lives.
    static std::string_view Local(const pugi::xml_node& node) {
        std::string_view name = node.name();
        auto colon = name.find(':');
        return colon == std::string_view::npos ? name : name.substr(colon + 1);
    }
    pugi::xml_document document_;
};

// Test names from the cases' descriptions.
struct Case_Name {
    // A template over the test's info, so the same naming serves both case tables; a case type
    // needs only a `what` member.
    template <typename Info>
    std::string operator()(const Info& test) const {
        std::string name = test.param.what;
        for (auto& ch : name) {
            // GoogleTest accepts letters, digits and underscores here: "WPA-PSK pass phrase"
            // becomes "WPA_PSK_pass_phrase". Descriptions within one table must still differ after
            // this replacement, as duplicate names are refused. The cast matters because `isalnum`
            // is undefined for negative values.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    }
};

// Paths start below the root element, whose name `At` checks by itself.
constexpr std::string_view Auth_Path = "MSM/security/authEncryption/authentication";
constexpr std::string_view Cipher_Path = "MSM/security/authEncryption/encryption";
constexpr std::string_view Use_OneX_Path = "MSM/security/authEncryption/useOneX";
constexpr std::string_view Shared_Key_Path = "MSM/security/sharedKey";
constexpr std::string_view Key_Type_Path = "MSM/security/sharedKey/keyType";
constexpr std::string_view Protected_Path = "MSM/security/sharedKey/protected";
constexpr std::string_view Key_Path = "MSM/security/sharedKey/keyMaterial";
constexpr std::string_view Key_Index_Path = "MSM/security/keyIndex";
constexpr std::string_view OneX_Path = "MSM/security/OneX";

TEST(Wlan_Profile_Build, Wpa2_Psk_With_Aes_Holds_A_Pass_Phrase_And_No_Index_Or_OneX) {
    auto config =
        Network("Lab-5G", Auth_Wpa2_Psk, Cipher_Aes,
                Wlan_Flag_Ssid_Broadcast | Wlan_Flag_Key_Material | Wlan_Flag_Pass_Phrase, L"s3cret!!");
    Built_Profile profile(config);
    ASSERT_EQ(profile.result, 0u);
    ASSERT_TRUE(profile.loaded);
    EXPECT_EQ(profile.At("SSIDConfig/SSID/name"), "Lab-5G");
    // The profile's own name, directly under the root, is a different element from the network
    // name in SSIDConfig and does not follow the SSID.
    EXPECT_EQ(profile.At("name"), "SampleProfile");
    EXPECT_EQ(profile.At("SSIDConfig/nonBroadcast"), "false");
    EXPECT_EQ(profile.At("connectionType"), "ESS");
    EXPECT_EQ(profile.At("connectionMode"), "manual");
    EXPECT_EQ(profile.At(Auth_Path), "WPA2PSK");
    EXPECT_EQ(profile.At(Cipher_Path), "AES");
    EXPECT_EQ(profile.At(Use_OneX_Path), "false");
    EXPECT_EQ(profile.At(Key_Type_Path), "passPhrase");
    EXPECT_EQ(profile.At(Protected_Path), "false");
    EXPECT_EQ(profile.At(Key_Path), "s3cret!!");
    // `nullopt` demands that the element is gone; one left behind empty would compare as "" and
    // fail.
    EXPECT_EQ(profile.At(Key_Index_Path), std::nullopt);
    EXPECT_EQ(profile.At(OneX_Path), std::nullopt);
}

// Which parts of the security section a built profile keeps, by the network's security.
struct Security_Case {
    // Serves twice: as the test's name through `Case_Name` and as the printed parameter through
    // `PrintTo`. In `key_index`, `nullopt` means no such element, while "0" means it is present
    // with the default index.
    const char* what;
    std::uint32_t auth;
    std::uint32_t cipher;
    std::uint32_t flags;
    std::uint32_t use_onex;
    bool shared_key;
    std::optional<std::string> key_index;
    bool onex;
    const char* auth_text;
    const char* cipher_text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `Security_Case`; without it a failure would print the struct as raw bytes.
void PrintTo(const Security_Case& c, std::ostream* out) { *out << c.what; }

class Wlan_Profile_Security : public ::testing::TestWithParam<Security_Case> {};

TEST_P(Wlan_Profile_Security, Keeps_What_Applies) {
    const auto& c = GetParam();
    // A key is supplied only with the key-material flag, so the cases without that flag also have
    // no key text that could call for a sharedKey element.
    auto config =
        Network("Net", c.auth, c.cipher, c.flags, (c.flags & Wlan_Flag_Key_Material) ? L"0123456789" : L"");
    config.Use_OneX = c.use_onex;
    Built_Profile profile(config);
    ASSERT_EQ(profile.result, 0u);
    // Only presence is compared for sharedKey and OneX: they hold child elements, and their own
    // text says nothing.
    EXPECT_EQ(profile.At(Shared_Key_Path).has_value(), c.shared_key);
    EXPECT_EQ(profile.At(Key_Index_Path), c.key_index);
    EXPECT_EQ(profile.At(OneX_Path).has_value(), c.onex);
    EXPECT_EQ(profile.At(Auth_Path), c.auth_text);
    EXPECT_EQ(profile.At(Cipher_Path), c.cipher_text);
}

// Three rules run through the rows: sharedKey appears where the key-material flag is set, keyIndex
// disappears where the pass-phrase flag is set, and OneX appears where `use_onex` is 1. A new row
// that breaks one of them means the builder's choice has changed.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wlan_Profile_Security,
    ::testing::Values(
        Security_Case{"open network, no cipher", Auth_Open, Cipher_None, Wlan_Flag_Ssid_Broadcast, 0, false,
                      "0", false, "open", "none"},
        Security_Case{"WEP seen in a scan only", Auth_Open, Cipher_Wep, Wlan_Flag_Ssid_Broadcast, 0, false,
                      "0", false, "open", "WEP"},
        Security_Case{"WEP with a network key", Auth_Shared, Cipher_Wep, Wlan_Flag_Key_Material, 0, true, "0",
                      false, "shared", "WEP"},
        Security_Case{"WPA enterprise", Auth_Wpa, Cipher_Tkip, 0, 1, false, "0", true, "WPA", "TKIP"},
        Security_Case{"WPA2 enterprise", Auth_Wpa2, Cipher_Aes, 0, 1, false, "0", true, "WPA2", "AES"},
        Security_Case{"WPA-PSK pass phrase", Auth_Wpa_Psk, Cipher_Tkip,
                      Wlan_Flag_Key_Material | Wlan_Flag_Pass_Phrase, 0, true, std::nullopt, false, "WPAPSK",
                      "TKIP"},
        // WPA-None has no text: the template's stays.
        Security_Case{"WPA-None", Auth_Wpa_None, Cipher_Tkip, Wlan_Flag_Key_Material | Wlan_Flag_Pass_Phrase,
                      0, true, std::nullopt, false, "WPAPSK", "TKIP"}),
    Case_Name{});

TEST(Wlan_Profile_Build, OneX_Part_Carries_The_Eap_Method_And_Blob) {
    auto config = Network("Corp", Auth_Wpa2, Cipher_Aes, 0);
    config.Use_OneX = 1;
    config.Eap_Method_Type = 25;
    config.Eap_Author_Id = 311;
    // Each byte becomes two upper-case digits with its leading zero, so 00 AB 0F is written
    // "00AB0F". Without the padding the byte borders would be lost when the text is read back.
    config.Eap_Blob = {0x00, 0xAB, 0x0F};
    Built_Profile profile(config);
    ASSERT_EQ(profile.result, 0u);
    EXPECT_EQ(profile.At("MSM/security/OneX/authMode"), "user");
    EXPECT_EQ(profile.At("MSM/security/OneX/EAPConfig/EapHostConfig/EapMethod/Type"), "25");
    EXPECT_EQ(profile.At("MSM/security/OneX/EAPConfig/EapHostConfig/EapMethod/AuthorId"), "311");
    EXPECT_EQ(profile.At("MSM/security/OneX/EAPConfig/EapHostConfig/ConfigBlob"), "00AB0F");
}

TEST(Wlan_Profile_Build, Refuses_Values_It_Cannot_Write) {
    auto long_ssid = Network("x", Auth_Open, Cipher_None);
    // The name itself has one byte; raising `Length` alone to 33 shows that the refusal goes by
    // the stated length.
    long_ssid.Ssid.Length = 33;
    auto big_index = Network("y", Auth_Shared, Cipher_Wep, Wlan_Flag_Key_Material, L"abcde");
    // Index 12 would need two digits. The config has no pass-phrase flag, which matters: with a
    // pass phrase the index is not written, and so not refused either.
    big_index.Key_Index = 12;
    for (auto* config : {&long_ssid, &big_index}) {
        std::wstring text = L"untouched";
        EXPECT_EQ(Wlan_Profile_Xml(config, true, &text), Wlan_Invalid_Parameter);
        EXPECT_EQ(text, L"untouched");
    }
}

// parse(build(x)) gives x back, apart from what a profile does not carry (the key length, the
// key-given flag, the EAP vendor fields).
TEST(Wlan_Profile_Round_Trip, Parse_Of_Build_Gives_The_Network_Back) {
    // The accented name fills the SSID limit exactly: 5 bytes for its first three characters, as
    // each accented letter takes two, and 27 for the rest make 32. One more byte would make the
    // build fail.
    std::vector<Wlan_Network_Config> configs = {
        Network("Home", Auth_Wpa2_Psk, Cipher_Aes, Wlan_Flag_Ssid_Broadcast | Wlan_Flag_Pass_Phrase,
                L"correct horse"),
        Network("Cafe", Auth_Open, Cipher_None, Wlan_Flag_Ssid_Broadcast),
        Network("Hidden", Auth_Wpa_Psk, Cipher_Tkip, Wlan_Flag_Pass_Phrase | Wlan_Flag_Key_Protected, L"k"),
        Network("Old WEP", Auth_Shared, Cipher_Wep, Wlan_Flag_Key_Material, L"0A1B2C3D4E"),
        Network("\xC3\xA9t\xC3\xA9 32 bytes of name, exactly!", Auth_Wpa2_Psk, Cipher_Aes,
                Wlan_Flag_Pass_Phrase, L"\u00fcber-geheim"),
    };
    // `corp` refers into the vector, and the next `emplace_back` may move the elements, so all its
    // fields are set before `adhoc` is added.
    auto& corp = configs.emplace_back(Network("Corp", Auth_Wpa2, Cipher_Aes, 0));
    corp.Use_OneX = 1;
    corp.Eap_Method_Type = 13;
    corp.Eap_Author_Id = 7;
    corp.Eap_Blob = {0x02, 0x01};
    // Element 3 is the "Old WEP" network. It has no pass-phrase flag, so its index is written and
    // must come back; on a pass-phrase entry it would be lost and the comparison would fail.
    configs[3].Key_Index = 3;
    auto& adhoc = configs.emplace_back(Network("Ad hoc", Auth_Open, Cipher_None, 0));
    adhoc.Bss_Type = Bss_Independent;

    for (auto config : configs) {
        SCOPED_TRACE(std::string(config.Ssid.View()));
        ASSERT_LE(config.Ssid.Length, 32u);
        std::wstring text;
        ASSERT_EQ(Wlan_Profile_Xml(&config, true, &text), 0u);
        Wlan_Network_Config parsed;
        parsed.Key_Index = 77;  // parsing starts from a cleared record
        ASSERT_EQ(Wlan_Profile_Xml(&parsed, false, &text), 0u);

        Wlan_Network_Config expected = config;
        expected.Flags &= ~Wlan_Flag_Key_Material;
        expected.Key_Length = 0;
        // Asks the builder itself whether it wrote sharedKey instead of repeating its rule here;
        // which networks get one is pinned down by the `Wlan_Profile_Security` cases.
        bool key_kept = Built_Profile(config).At(Shared_Key_Path).has_value();
        if (!key_kept) {
            expected.Key_Text.clear();
            // Both flags are read back from elements inside sharedKey (keyType and protected), so
            // they vanish along with it.
            expected.Flags &= ~(Wlan_Flag_Pass_Phrase | Wlan_Flag_Key_Protected);
        }
        // Without 802.1X the OneX part is left out of the profile, so nothing of the EAP settings
        // can come back.
        if (config.Use_OneX == 0) {
            expected.Eap_Method_Type = 0;
            expected.Eap_Author_Id = 0;
            expected.Eap_Blob.clear();
        }
        EXPECT_EQ(parsed, expected);
    }
}

TEST(Wlan_Profile_Round_Trip, Same_Ssid_With_Two_Bss_Types_Stays_Two_Networks) {
    auto ess = Network("Twin", Auth_Open, Cipher_None);
    auto ibss = ess;
    ibss.Bss_Type = Bss_Independent;
    EXPECT_EQ(Built_Profile(ess).At("connectionType"), "ESS");
    EXPECT_EQ(Built_Profile(ibss).At("connectionType"), "IBSS");
    // Copied out of the temporary `Built_Profile`, because the parse below needs the address of a
    // string that still exists.
    std::wstring ess_text = Built_Profile(ess).text;
    std::wstring ibss_text = Built_Profile(ibss).text;
    Wlan_Network_Config a, b;
    ASSERT_EQ(Wlan_Profile_Xml(&a, false, &ess_text), 0u);
    ASSERT_EQ(Wlan_Profile_Xml(&b, false, &ibss_text), 0u);
    EXPECT_EQ(a.Ssid, b.Ssid);
    EXPECT_EQ(a.Bss_Type, Bss_Infrastructure);
    EXPECT_EQ(b.Bss_Type, Bss_Independent);
}

// Stored profiles as texts: what each parses to.
std::wstring Profile(std::string_view security, std::string_view ssid = "Stored",
                     std::string_view extra = "") {
    // The profile's own name is "Other", so a parser that took it for the network name would fail
    // the check for "Stored". All three arguments are pasted in unescaped: they may hold markup,
    // but must leave the whole well-formed. The fixed nonBroadcast of "false" is why the cases
    // expect the broadcast flag.
    std::string text =
        "<?xml version=\"1.0\"?><WLANProfile xmlns=\"urn:x\"><name>Other</name><SSIDConfig><SSID><name>";
    text += ssid;
    text +=
        "</name></SSID><nonBroadcast>false</nonBroadcast></SSIDConfig><connectionType>ESS</connectionType>";
    text += extra;
    text += "<MSM><security>";
    text += security;
    text += "</security></MSM></WLANProfile>";
    return platform::From_Utf8(text);
}

struct Parse_Case {
    const char* what;
    std::wstring text;
    std::uint32_t auth;
    std::uint32_t cipher;
    std::vector<std::uint8_t> blob;
    std::uint32_t flags;
    std::wstring key;
};

void PrintTo(const Parse_Case& c, std::ostream* out) { *out << c.what; }

class Wlan_Profile_Parse : public ::testing::TestWithParam<Parse_Case> {};

TEST_P(Wlan_Profile_Parse, Reads_The_Fields) {
    const auto& c = GetParam();
    Wlan_Network_Config config;
    // No case expects 9, so a field the parser neither cleared nor set would show up.
    config.Authentication = 9;
    config.Cipher = 9;
    std::wstring text = c.text;
    ASSERT_EQ(Wlan_Profile_Xml(&config, false, &text), 0u);
    EXPECT_EQ(config.Ssid.View(), "Stored");
    // Text that matches no known name gives 0 rather than an error: "WPA3SAE" does, and so does "
    // WPA2PSK " with blanks around it, since the match is exact.
    EXPECT_EQ(config.Authentication, c.auth);
    EXPECT_EQ(config.Cipher, c.cipher);
    EXPECT_EQ(config.Eap_Blob, c.blob);
    // Compared whole, so a flag too many fails as well: a keyType of "networkKey" must not set the
    // pass-phrase flag, and "true" in protected must set the protected one.
    EXPECT_EQ(config.Flags, c.flags);
    EXPECT_EQ(config.Key_Text, c.key);
    EXPECT_EQ(config.Key_Length, 0u);
}

// Wraps `blob` in a profile without sharedKey, so the cases expect no key. An odd number of digits
// reads as if a zero stood in front: "201" gives 02 01, like "0201". One bad digit drops the whole
// blob: "02G1" gives no bytes, not a lone 02.
std::wstring Eap(std::string_view blob) {
    return Profile(
        std::string("<authEncryption><authentication>WPA2</authentication><encryption>AES</encryption>"
                    "<useOneX>true</useOneX></authEncryption><OneX><EAPConfig><EapHostConfig>"
                    "<ConfigBlob>") +
        std::string(blob) + "</ConfigBlob></EapHostConfig></EAPConfig></OneX>");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, Wlan_Profile_Parse,
    ::testing::Values(
        Parse_Case{"blob of four digits", Eap("0201"), Auth_Wpa2, Cipher_Aes, {0x02, 0x01}, Wlan_Flag_Ssid_Broadcast, L""},
        Parse_Case{"blob of three digits", Eap("201"), Auth_Wpa2, Cipher_Aes, {0x02, 0x01}, Wlan_Flag_Ssid_Broadcast, L""},
        Parse_Case{"blob with a non-hex digit", Eap("02G1"), Auth_Wpa2, Cipher_Aes, {}, Wlan_Flag_Ssid_Broadcast, L""},
        Parse_Case{"empty blob", Eap(""), Auth_Wpa2, Cipher_Aes, {}, Wlan_Flag_Ssid_Broadcast, L""},
        Parse_Case{"unknown authentication text",
                   Profile("<authEncryption><authentication>WPA3SAE</authentication><encryption>GCMP</encryption>"
                           "</authEncryption>"),
                   0, 0, {}, Wlan_Flag_Ssid_Broadcast, L""},
        Parse_Case{"prefixed names and blanks",
                   Profile("<p:authEncryption xmlns:p=\"urn:p\"><p:authentication> WPA2PSK </p:authentication>"
                           "<encryption>AES</encryption></p:authEncryption><sharedKey><keyType>networkKey</keyType>"
                           "<protected>true</protected><keyMaterial>0xBEEF</keyMaterial></sharedKey>"),
                   0, Cipher_Aes, {}, Wlan_Flag_Ssid_Broadcast | Wlan_Flag_Key_Protected, L"0xBEEF"},
        Parse_Case{"elements of other names are skipped with what they hold",
                   Profile("<vendor><authEncryption><authentication>open</authentication></authEncryption>"
                           "<keyMaterial>leak</keyMaterial></vendor><sharedKey><keyType>passPhrase</keyType>"
                           "<keyMaterial>kept</keyMaterial></sharedKey>",
                           "Stored", "<extension><SSID><name>Not this</name></SSID></extension>"),
                   0, 0, {}, Wlan_Flag_Ssid_Broadcast | Wlan_Flag_Pass_Phrase, L"kept"}),
    Case_Name{});
// clang-format on

// A number past 32 bits stays at the largest one, as a C conversion of it does; it never wraps
// around to a small index.
TEST(Wlan_Profile_Parse_Numbers, Key_Index_Keeps_Within_32_Bits) {
    // 4294967299 is 2^32 + 3, so plain truncation would give index 3, a valid-looking one. "-1" is
    // not refused either and ends at the same largest value. Such an index parses, but is above
    // the 9 that a build can write.
    const struct {
        std::string_view text;
        std::uint32_t index;
    } cases[] = {
        {"7", 7},
        {"4294967295", 4294967295u},
        {"4294967299", 4294967295u},
        {"388888888888888888888888888888", 4294967295u},
        {"-1", 4294967295u},
    };
    for (const auto& c : cases) {
        Wlan_Network_Config config;
        std::wstring text = Profile("<keyIndex>" + std::string(c.text) + "</keyIndex>");
        ASSERT_EQ(Wlan_Profile_Xml(&config, false, &text), 0u) << c.text;
        EXPECT_EQ(config.Key_Index, c.index) << c.text;
    }
}

TEST(Wlan_Profile_Parse_Refusals, Texts_That_Are_No_Profile) {
    struct Case {
        const char* what;
        std::wstring text;
        std::uint32_t code;
    };
    std::string deep;
    // The elements carry a known name and are never closed, so the text is both too deep and
    // incomplete; either way the parser must return its code for 5000 levels rather than run out
    // of stack.
    for (int i = 0; i < 5000; ++i) deep += "<WLANProfile>";
    // The first four texts fail as XML and share one code. The last two are well-formed and fail
    // on the network name alone, with different codes for empty and too long.
    std::vector<Case> cases = {
        {"empty text", L"", Wlan_Invalid_State},
        {"not XML", L"WLANProfile: open", Wlan_Invalid_State},
        {"unclosed element", L"<WLANProfile><name>x</name>", Wlan_Invalid_State},
        {"nested without end", platform::From_Utf8(deep), Wlan_Invalid_State},
        {"empty network name", Profile("", ""), Wlan_Invalid_Parameter},
        {"network name over 32 bytes", Profile("", std::string(33, 'n')), Wlan_Bad_Length},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Wlan_Network_Config config;
        std::wstring text = c.text;
        EXPECT_EQ(Wlan_Profile_Xml(&config, false, &text), c.code);
    }
    std::wstring text;
    Wlan_Network_Config config;
    EXPECT_EQ(Wlan_Profile_Xml(nullptr, false, &text), Wlan_Invalid_Parameter);
    EXPECT_EQ(Wlan_Profile_Xml(&config, true, nullptr), Wlan_Invalid_Parameter);
}

TEST(Wlan_Ssid_Text, Conversions_And_Their_Limits) {
    struct Case {
        std::wstring text;
        std::uint32_t code;
        std::size_t length;
    };
    // The limit counts UTF-8 bytes, not characters: 16 accented letters make 32 bytes and fit,
    // while 17 make 34 and are refused although the text has only 17 characters.
    for (const auto& c : std::vector<Case>{
             {L"", Wlan_Invalid_Parameter, 0},
             {L"A", 0, 1},
             {std::wstring(32, L'a'), 0, 32},
             {std::wstring(33, L'a'), Wlan_Bad_Length, 0},
             {std::wstring(16, L'\u00e9'), 0, 32},  // two bytes each
             {std::wstring(17, L'\u00e9'), Wlan_Bad_Length, 0},
         }) {
        Wlan_Ssid ssid;
        EXPECT_EQ(Ssid_From_Text(c.text, ssid), c.code) << c.text.size();
        // After a refusal only the code is promised here; what `ssid` holds then is not checked.
        if (c.code != 0) continue;
        EXPECT_EQ(ssid.Length, c.length);
        std::wstring back;
        EXPECT_EQ(Ssid_To_Text(ssid, back), 0u);
        EXPECT_EQ(back, c.text);
        // The last argument limits the wide characters, not the bytes: the 16 accented letters
        // fill 32 bytes but need room for 16, so 15 is one too few. `back` still holds the text
        // from the call before, so finding it empty shows that a failure clears it.
        EXPECT_EQ(Ssid_To_Text(ssid, back, c.text.size() - 1), Wlan_Insufficient_Buffer);
        EXPECT_TRUE(back.empty());
    }
    Wlan_Ssid bad;
    // A length beyond 32 can only come from a record filled by hand, and the conversion has to
    // refuse it before reading that many bytes.
    bad.Length = 40;
    std::wstring text;
    EXPECT_EQ(Ssid_To_Text(bad, text), Wlan_Invalid_Parameter);
}

}  // namespace wlan_profile_xml_test
