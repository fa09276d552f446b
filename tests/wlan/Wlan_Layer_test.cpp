// The WLAN layer as the communication page meets it: networks that devctl brings into range,
// stored connections in their owner-only file, joining a network with the delayed outcome
// reported to a listener, and the adapters taking up their registry values on a rebind.

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/drivers/Stream_Device.h"
#include "platform/fs/Wide_Text.h"
#include "platform/registry/Registry.h"
#include "platform/wlan/Wlan.h"
#include "tests/board/Board_Test_Support.h"

namespace board_test {
namespace {

using namespace platform::wlan;

// A profile as the page builds it, reduced to what the radio reads.
std::wstring Profile(std::string_view ssid, std::string_view auth, std::string_view cipher,
                     std::string_view key) {
    // The values go into the XML as they are, with no escaping, so callers pass names and keys
    // free of markup characters such as & and <.
    std::string text =
        "<?xml version=\"1.0\"?><WLANProfile><name>SampleProfile</name><SSIDConfig><SSID><name>" +
        std::string(ssid) +
        "</name></SSID></SSIDConfig><connectionType>ESS</connectionType><MSM>"
        "<security><authEncryption><authentication>" +
        std::string(auth) +
        "</authentication>"
        "<encryption>" +
        std::string(cipher) + "</encryption></authEncryption>";
    // An empty key leaves out the whole sharedKey element, which is how the tests describe an open
    // network; a profile with a key carries it as a pass phrase.
    if (!key.empty())
        text += "<sharedKey><keyType>passPhrase</keyType><keyMaterial>" + std::string(key) +
                "</keyMaterial></sharedKey>";
    text += "</security></MSM></WLANProfile>";
    return platform::From_Utf8(text);
}

// Copies the four bytes instead of casting the pointer, so the offset need not be aligned. There
// is no bounds check: the caller makes sure that at + 4 lies within the buffer.
std::uint32_t U32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// Takes a fixed field of Name_Units 16-bit units and cuts it at its first NUL. The whole field
// must lie within the buffer and must hold a NUL: without one, find gives npos and resize throws.
std::wstring Name_At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::u16string units(reinterpret_cast<const char16_t*>(bytes.data() + at), Name_Units);
    units.resize(units.find(u'\0'));
    return platform::From_Utf16(units);
}

// Fixture for the tests below: a running board, one connection-manager session and one WLAN
// client. The tests change the radio's surroundings through devctl and then look at the result
// through the session and the client.
class Wlan_Layer : public Running_Board {
protected:
    void SetUp() override {
        Running_Board::SetUp();
        // Sets the delay before a join's outcome, so that "connecting" and the outcome arrive as
        // two separate notifications.
        ASSERT_EQ(Devctl({"wlan", "delay", "300"}).first, 0);
        session_ = Cm_Session::Create();
        ASSERT_TRUE(session_);
        std::uint32_t version = 0;
        ASSERT_EQ(Wlan_Client::Open(Client_Version, version, client_), Wlan_Success);
        std::vector<Interface_Info> interfaces;
        ASSERT_EQ(client_->Enum_Interfaces(interfaces), Wlan_Success);
        // Exactly one interface is required because its id is kept in interface_ and goes into the
        // network queries and the stored records.
        ASSERT_EQ(interfaces.size(), 1u);
        EXPECT_EQ(interfaces[0].description, L"NETRTWLANU1");
        interface_ = interfaces[0].id;
    }
    void TearDown() override {
        // The session is released before the base class's teardown, the reverse of the order in
        // SetUp.
        session_.reset();
        Running_Board::TearDown();
    }

    std::vector<Available_Network> Networks() {
        std::vector<Available_Network> networks;
        // EXPECT, since ASSERT cannot be used in a function that returns a value. After a failure
        // the caller goes on with whatever the list holds.
        EXPECT_EQ(client_->Get_Available_Network_List(interface_, networks), Wlan_Success);
        return networks;
    }

    void Store(std::wstring_view name, const std::wstring& xml) {
        // A failed ASSERT here leaves only Store, not the test that called it; the test is marked
        // as failed but runs on.
        ASSERT_EQ(session_->Add_Connection_Config(name, Build_Connection_Record(xml, interface_)),
                  Wlan_Success);
    }

    // Reads a buffer call the way the support does: grown on "too small", at most 5 reads.
    template <typename Call>
    std::vector<std::uint8_t> Read(Call call, int* reads = nullptr) {
        // Starts with 8 bytes on purpose, too few for the records read here, so that the "too
        // small" answer is exercised as well.
        std::vector<std::uint8_t> buffer(8);
        std::uint32_t size = 8;
        for (int n = 1; n <= 5; ++n) {
            // The size works both ways: it goes in as the buffer's capacity and comes back as the
            // bytes needed or the bytes written. With a list longer than 8 bytes, read 1 is
            // refused and sets the size, the buffer grows to it, and read 2 succeeds.
            std::uint32_t result = call(std::span<std::uint8_t>(buffer), size);
            if (reads != nullptr) *reads = n;
            if (result == Wlan_Success) {
                // Cuts the buffer to the bytes the call reported, so callers can check the length
                // of the result.
                buffer.resize(size);
                return buffer;
            }
            // Any other error fails the test but does not end the loop; the call is repeated until
            // the fifth read.
            EXPECT_EQ(result, Cm_Buffer_Too_Small);
            buffer.assign(size, 0);
        }
        ADD_FAILURE() << "no read in 5";
        return {};
    }

    // The connection names and states the listener hears for the next `count` notifications.
    std::vector<std::pair<std::wstring, std::uint32_t>> Hear_Named(platform::Named_Event& event,
                                                                   std::size_t count) {
        std::vector<std::pair<std::wstring, std::uint32_t>> heard;
        while (heard.size() < count) {
            // A wait that runs out ends the collection early. The caller then gets a shorter list,
            // and its comparison with the expected one shows which notifications did not come.
            if (event.Wait(20000) != platform::Wait_Result::Signalled) break;
            // One notification is read for each successful wait, so the order of the list is the
            // order in which the listener got them.
            auto bytes =
                Read([&](auto buffer, auto& size) { return session_->Get_Notification(buffer, size); });
            // A read of another length, including the empty result of a failed Read, is passed
            // over and does not count towards the wanted number.
            if (bytes.size() != Notification_Bytes) continue;
            EXPECT_EQ(U32(bytes, 0), 1u);
            EXPECT_EQ(U32(bytes, Notification_Type_Offset), Notification_Connection_State);
            heard.emplace_back(Name_At(bytes, Notification_Name_Offset),
                               U32(bytes, Notification_State_Offset));
        }
        return heard;
    }

    // The same as Hear_Named without the names, for tests in which a single connection is
    // involved.
    std::vector<std::uint32_t> Hear(platform::Named_Event& event, std::size_t count) {
        std::vector<std::uint32_t> states;
        for (const auto& [name, state] : Hear_Named(event, count)) states.push_back(state);
        return states;
    }

    std::unique_ptr<Cm_Session> session_;
    std::unique_ptr<Wlan_Client> client_;
    // Id of the board's one WLAN interface, filled in by SetUp. It keeps its value when a test
    // takes the adapter away.
    Guid interface_;
};

TEST_F(Wlan_Layer, Networks_Follow_Devctl) {
    ASSERT_EQ(Devctl({"wlan", "add", "Lab", "security=wpa2-psk", "key=labkey123", "signal=70"}).first, 0);
    ASSERT_EQ(Devctl({"wlan", "add", "Cafe"}).first, 0);
    // The same name is accepted a second time because the network type differs; the next line
    // repeats name and type together and is refused.
    ASSERT_EQ(Devctl({"wlan", "add", "Cafe", "bss=ibss", "security=wep", "key=ABCDE"}).first, 0);
    EXPECT_NE(Devctl({"wlan", "add", "Cafe"}).first, 0);  // already in range
    EXPECT_EQ(Devctl({"wlan", "add", "Bad", "security=wpa5"}).first, 1);
    auto networks = Networks();
    // Three of the five adds count: the duplicate and the one with unknown security leave nothing
    // behind.
    ASSERT_EQ(networks.size(), 3u);
    struct Expect {
        const char* ssid;
        std::uint32_t bss, auth, cipher, signal;
    };
    // Rows stand in the order of adding. "Cafe" was added without options, so its row shows the
    // defaults: infrastructure, open, no cipher, signal 80.
    const Expect expected[] = {{"Lab", Bss_Infrastructure, Auth_Wpa2_Psk, Cipher_Aes, 70},
                               {"Cafe", Bss_Infrastructure, Auth_Open, Cipher_None, 80},
                               {"Cafe", Bss_Independent, Auth_Open, Cipher_Wep, 80}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(networks[i].ssid.View(), expected[i].ssid);
        EXPECT_EQ(networks[i].bss_type, expected[i].bss);
        EXPECT_EQ(networks[i].default_authentication, expected[i].auth);
        EXPECT_EQ(networks[i].default_cipher, expected[i].cipher);
        EXPECT_EQ(networks[i].signal_quality, expected[i].signal);
        // No flags, since no connection has been stored for these networks and none is joined.
        EXPECT_EQ(networks[i].flags, 0u);
    }
    auto [status, lines] = Devctl({"wlan", "list"});
    EXPECT_EQ(status, 0);
    // Each network row gives name, type, authentication, cipher and signal, the same values as in
    // the table above: "Lab" 1 7 4 70. The connection row comes last and is empty while nothing is
    // joined.
    EXPECT_EQ(lines, (std::vector<std::string>{"network \"Lab\" 1 7 4 70", "network \"Cafe\" 1 1 0 80",
                                               "network \"Cafe\" 2 1 257 80", "connection 0 \"\" 0"}));
    // Changes the network in place. Only the authentication is named, yet the default cipher
    // follows it from AES to TKIP, as checked below.
    ASSERT_EQ(Devctl({"wlan", "security", "Lab", "wpa-psk", "other"}).first, 0);
    // Removing by name alone takes both "Cafe" networks, the infrastructure and the independent
    // one, so one of the three is left.
    ASSERT_EQ(Devctl({"wlan", "remove", "Cafe"}).first, 0);
    networks = Networks();
    ASSERT_EQ(networks.size(), 1u);
    EXPECT_EQ(networks[0].default_authentication, Auth_Wpa_Psk);
    EXPECT_EQ(networks[0].default_cipher, Cipher_Tkip);
}

TEST_F(Wlan_Layer, Stored_Connections_Are_Kept_Owner_Only_And_Read_With_The_Retry_Convention) {
    Store(L"Lab", Profile("Lab", "WPA2PSK", "AES", "labkey123"));
    Store(L"Home", Profile("Home", "open", "none", ""));
    // Names are compared without regard to case: "lab" collides with the stored "Lab" although its
    // profile is different.
    EXPECT_EQ(session_->Add_Connection_Config(L"lab", Build_Connection_Record(L"<x/>", interface_)),
              Wlan_Already_Exists);
    // A record of 100 zero bytes is refused as malformed, under a name that is still free, so the
    // name cannot be the reason.
    EXPECT_EQ(session_->Add_Connection_Config(L"Cut", std::vector<std::uint8_t>(100)),
              Wlan_Invalid_Parameter);

    int reads = 0;
    auto names =
        Read([&](auto b,
                 auto& s) { return session_->Enum_Connections_Config_By_Type(Wifi_Connection_Type, b, s); },
             &reads);
    // Read 1 with 8 bytes is too small and reports the size; read 2 with that size must succeed.
    EXPECT_EQ(reads, 2);
    // The number of names stands at byte 4 of the head. The names follow the head in fixed fields
    // of Name_Units * 2 bytes, so the second begins one field after the first.
    ASSERT_EQ(U32(names, 4), 2u);
    EXPECT_EQ(Name_At(names, Names_Head_Bytes), L"Lab");
    EXPECT_EQ(Name_At(names, Names_Head_Bytes + Name_Units * 2), L"Home");

    // Looking up by name ignores case too, and the profile must come back exactly as it was
    // stored, key included.
    auto record = Read([&](auto b, auto& s) { return session_->Get_Connection_Config(L"LAB", b, s); });
    std::wstring xml;
    ASSERT_TRUE(Extract_Profile_Xml(record, xml));
    EXPECT_EQ(xml, Profile("Lab", "WPA2PSK", "AES", "labkey123"));

    ASSERT_EQ(session_->Update_Connection_Config(
                  L"Lab", Build_Connection_Record(Profile("Lab", "WPA2PSK", "AES", "new"), interface_)),
              Wlan_Success);
    record = Read([&](auto b, auto& s) { return session_->Get_Connection_Config(L"Lab", b, s); });
    ASSERT_TRUE(Extract_Profile_Xml(record, xml));
    EXPECT_NE(xml.find(L">new<"), std::wstring::npos);
    // Updating does not create a connection. The record passed is a valid one just read back, so
    // only the unknown name can cause the refusal.
    EXPECT_EQ(session_->Update_Connection_Config(L"Gone", record), Cm_Connection_Not_Found);
    EXPECT_EQ(session_->Delete_Connection_Config(L"Home"), Wlan_Success);
    EXPECT_EQ(session_->Delete_Connection_Config(L"Home"), Cm_Connection_Not_Found);

    struct stat file {
    }, folder{};
    ASSERT_EQ(::stat((root_.Path() / "wlan" / "connections").c_str(), &file), 0);
    ASSERT_EQ(::stat((root_.Path() / "wlan").c_str(), &folder), 0);
    // The mask drops the file-type bits and leaves the permissions. The stored profiles carry
    // network keys, so the file and its folder must give group and others no access at all.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

// Joining a network: the listener hears "connecting" at once and the outcome after the delay.
struct Join_Case {
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits and underscores.
    const char* what;
    std::vector<std::string> devctl;  // after the network is in range
    // The key put in the stored profile; the network's own key is set by the test and is
    // "labkey123" at first.
    const char* key;
    std::vector<std::uint32_t> heard;
    // Final state of the connection. It also decides whether the network's row must be flagged as
    // connected and whether a second join is tried.
    std::uint32_t details;
    const char* connection;  // as devctl shows it
    const char* wifi_address;
};

// Runs the body below once for each Join_Case, each time with a fresh fixture and so without
// connections left from another row.
class Wlan_Join : public Wlan_Layer, public ::testing::WithParamInterface<Join_Case> {};

TEST_P(Wlan_Join, Reports_Its_Outcome) {
    const auto& c = GetParam();
    ASSERT_EQ(Devctl({"wlan", "add", "Lab", "security=wpa2-psk", "key=labkey123"}).first, 0);
    // An empty command means that the network stays as it was added.
    if (!c.devctl.empty()) {
        ASSERT_EQ(Devctl(c.devctl).first, 0);
    }
    // The profile asks for WPA2PSK with AES in every row, so a row whose command switches the
    // network to wpa-psk no longer matches it, even with the right key.
    Store(L"Lab", Profile("Lab", "WPA2PSK", "AES", c.key));
    auto event = platform::Named_Event::Create_Or_Open("Wlan_Test_Listener");
    // The listener is registered before the join starts, otherwise the early "connecting" could be
    // missed. It is tied to the event above by its name.
    ASSERT_EQ(session_->Register_Notifications_Listener(L"Wlan_Test_Listener"), Wlan_Success);

    std::vector<std::wstring> candidates;
    ASSERT_EQ(session_->Get_Candidate_Connections(candidates), Wlan_Success);
    // Being in range with a stored connection is enough to be a candidate; a wrong key or a
    // failing network does not show at this point.
    ASSERT_EQ(candidates, std::vector<std::wstring>{L"Lab"});
    // Success means only that the attempt has begun, and it is expected in the failing rows too.
    // The outcome comes through the listener.
    ASSERT_EQ(session_->Acquire_Connection(L"Lab"), Wlan_Success);
    // Waiting for both notifications also makes sure that the attempt is over before the details,
    // flags and address are read. With the key "guess" the list is connecting, then disconnected.
    EXPECT_EQ(Hear(event, 2), c.heard);

    auto details =
        Read([&](auto b, auto& s) { return session_->Get_Connection_Details_By_Name(L"Lab", b, s); });
    ASSERT_EQ(details.size(), Details_Bytes);
    EXPECT_EQ(Name_At(details, Details_Name_Offset), L"Lab");
    EXPECT_EQ(U32(details, Details_State_Offset), c.details);
    bool connected_row = false;
    for (const auto& n : Networks()) {
        if (n.profile_name == L"Lab") {
            // A row that names a profile must be flagged as having one, whether or not the join
            // succeeded.
            EXPECT_EQ(n.flags & Network_Has_Profile, Network_Has_Profile);
            connected_row = (n.flags & Network_Connected) != 0;
        }
    }
    EXPECT_EQ(connected_row, c.details == Details_Connected);
    auto [status, lines] = Devctl({"wlan", "list"});
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.connection);
    std::vector<Adapter_Info> adapters;
    ASSERT_TRUE(Get_Adapters_Info(adapters));
    for (const auto& a : adapters) {
        if (a.name == Wifi_Adapter_Name) {
            EXPECT_EQ(a.ip_address, c.wifi_address);
        }
    }
    if (c.details == Details_Connected) {
        // A connection that is already up is not joined again; the call says so instead of
        // starting a new attempt.
        EXPECT_EQ(session_->Acquire_Connection(L"Lab"), Cm_Already_Acquired);
    }
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Join_Case. Failure messages then show the case's name and not its raw bytes.
void PrintTo(const Join_Case& c, std::ostream* out) { *out << c.what; }

// Each row: the network's change and the key stored; under it, what the listener hears, the
// connection's state, the connection devctl lists and the WiFi adapter's address.
// clang-format off
const Join_Case Join_Cases[] = {
    {"right_key", {}, "labkey123",
     {Cm_Connecting, Cm_Connected}, Details_Connected, "connection 200 \"Lab\" 1", "192.168.20.30"},
    {"wrong_key", {}, "guess",
     {Cm_Connecting, Cm_Disconnected}, Details_Unavailable, "connection 0 \"\" 0", "0.0.0.0"},
    {"failing_network", {"wlan", "fail", "Lab", "on"}, "labkey123",
     {Cm_Connecting, Cm_Disconnected}, Details_Unavailable, "connection 0 \"\" 0", "0.0.0.0"},
    {"other_security", {"wlan", "security", "Lab", "wpa-psk", "labkey123"}, "labkey123",
     {Cm_Connecting, Cm_Disconnected}, Details_Unavailable, "connection 0 \"\" 0", "0.0.0.0"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, Wlan_Join, ::testing::ValuesIn(Join_Cases),
                         [](const auto& test) { return std::string(test.param.what); });

// Follows one listener through a join, a switch and a loss of range, with names, because
// notifications of two connections are mixed.
TEST_F(Wlan_Layer, Joining_Another_Network_Leaves_The_First_And_Losing_Range_Drops_It) {
    ASSERT_EQ(Devctl({"wlan", "add", "Lab", "security=wpa2-psk", "key=labkey123"}).first, 0);
    ASSERT_EQ(Devctl({"wlan", "add", "Cafe"}).first, 0);
    Store(L"Lab", Profile("Lab", "WPA2PSK", "AES", "labkey123"));
    Store(L"Cafe", Profile("Cafe", "open", "none", ""));
    auto event = platform::Named_Event::Create_Or_Open("Wlan_Test_Switch");
    ASSERT_EQ(session_->Register_Notifications_Listener(L"Wlan_Test_Switch"), Wlan_Success);
    using Heard = std::vector<std::pair<std::wstring, std::uint32_t>>;

    ASSERT_EQ(session_->Acquire_Connection(L"Lab"), Wlan_Success);
    EXPECT_EQ(Hear_Named(event, 2), (Heard{{L"Lab", Cm_Connecting}, {L"Lab", Cm_Connected}}));
    ASSERT_EQ(session_->Acquire_Connection(L"Cafe"), Wlan_Success);
    // Joining "Cafe" gives three notifications: the end of "Lab" must be reported before "Cafe"
    // starts connecting.
    EXPECT_EQ(Hear_Named(event, 3),
              (Heard{{L"Lab", Cm_Disconnected}, {L"Cafe", Cm_Connecting}, {L"Cafe", Cm_Connected}}));
    ASSERT_EQ(Devctl({"wlan", "remove", "Cafe"}).first, 0);
    // Losing the network ends the connection without any call on the session, and the listener
    // hears of it.
    EXPECT_EQ(Hear_Named(event, 1), (Heard{{L"Cafe", Cm_Disconnected}}));

    // Nothing more waits once each has been read.
    std::vector<std::uint8_t> buffer(Notification_Bytes);
    std::uint32_t size = Notification_Bytes;
    // An empty queue and a missing listener give different errors: not found here, invalid state
    // after unregistering below.
    EXPECT_EQ(session_->Get_Notification(buffer, size), Wlan_Not_Found);
    session_->Unregister_Notifications_Listener();
    EXPECT_EQ(session_->Get_Notification(buffer, size), Wlan_Invalid_State);
}

TEST_F(Wlan_Layer, A_Network_Out_Of_Range_Is_Not_Joined) {
    Store(L"Far", Profile("Far", "open", "none", ""));
    // "Far" has a stored connection but no network, "Unknown" has neither, and both get the same
    // answer at once instead of a delayed outcome.
    EXPECT_EQ(session_->Acquire_Connection(L"Far"), Cm_Connection_Not_Found);
    EXPECT_EQ(session_->Acquire_Connection(L"Unknown"), Cm_Connection_Not_Found);
    // The network now exists, but a signal of 0 counts as out of range, so the join is refused as
    // before.
    ASSERT_EQ(Devctl({"wlan", "add", "Far", "signal=0"}).first, 0);
    EXPECT_EQ(session_->Acquire_Connection(L"Far"), Cm_Connection_Not_Found);
}

TEST_F(Wlan_Layer, A_Device_Without_Its_Wifi_Adapter_Has_No_Interface) {
    ASSERT_EQ(Devctl({"wlan", "add", "Lab"}).first, 0);
    // The network is in range and its connection stored, so the refused join below can only come
    // from the absent adapter.
    Store(L"Lab", Profile("Lab", "open", "none", ""));
    ASSERT_EQ(Devctl({"adapters", "NETRTWLANU1", "absent"}).first, 0);
    std::vector<Interface_Info> interfaces;
    // No adapter is not an error for the enumeration, which succeeds with an empty list; a query
    // that names the old interface id fails.
    EXPECT_EQ(client_->Enum_Interfaces(interfaces), Wlan_Success);
    EXPECT_TRUE(interfaces.empty());
    std::vector<Available_Network> networks;
    EXPECT_EQ(client_->Get_Available_Network_List(interface_, networks), Wlan_Not_Found);
    EXPECT_EQ(session_->Acquire_Connection(L"Lab"), Cm_Connection_Not_Found);
    std::vector<Adapter_Info> adapters;
    ASSERT_TRUE(Get_Adapters_Info(adapters));
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_EQ(adapters[0].name, "ENET1");

    ASSERT_EQ(Devctl({"adapters", "NETRTWLANU1", "present"}).first, 0);
    EXPECT_EQ(client_->Enum_Interfaces(interfaces), Wlan_Success);
    EXPECT_EQ(interfaces.size(), 1u);
}

TEST_F(Wlan_Layer, Rebind_Applies_The_Registry_Values_Of_The_Adapter) {
    // Reads the adapters afresh on each call, so the checks see the state at that moment. An
    // unknown name fails the test and gives an empty record.
    auto adapter = [](const std::string& name) {
        std::vector<Adapter_Info> adapters;
        EXPECT_TRUE(Get_Adapters_Info(adapters));
        for (const auto& a : adapters) {
            if (a.name == name) return a;
        }
        ADD_FAILURE() << "no adapter " << name;
        return Adapter_Info{};
    };
    EXPECT_TRUE(adapter("ENET1").dhcp_enabled);
    EXPECT_EQ(adapter("ENET1").ip_address, "192.168.10.20");
    EXPECT_EQ(adapter("NETRTWLANU1").ip_address, "0.0.0.0");  // no network joined yet

    auto key = platform::registry::Key::Create(platform::registry::Root::Local_Machine,
                                               L"Comm\\ENET1\\Parms\\TcpIp");
    ASSERT_TRUE(key);
    // The values are written one by one and take effect together at the rebind; the address is a
    // list, of which one entry is given here.
    ASSERT_EQ(key->Set_Dword(L"EnableDHCP", 0), platform::registry::Reg_Status::Success);
    ASSERT_EQ(key->Set_Multi_Text(L"IpAddress", {L"10.1.2.3"}), platform::registry::Reg_Status::Success);
    ASSERT_EQ(key->Set_Multi_Text(L"Subnetmask", {L"255.0.0.0"}), platform::registry::Reg_Status::Success);
    ASSERT_EQ(key->Set_Multi_Text(L"DefaultGateway", {L"10.0.0.1"}), platform::registry::Reg_Status::Success);
    // Writing the registry alone must not change the running adapter.
    EXPECT_EQ(adapter("ENET1").ip_address, "192.168.10.20");  // not before the rebind

    auto ndis = platform::Open_Device(L"NDS0:");
    ASSERT_TRUE(ndis);
    std::u16string name = u"ENET1";
    // The driver takes a list of names in which each ends with a NUL and another NUL ends the
    // list. Size is given in bytes: 5 letters and 2 NULs make 7 units, 14 bytes.
    name.push_back(u'\0');
    name.push_back(u'\0');
    ASSERT_TRUE(platform::Device_Io_Control(ndis, IOCTL_NDIS_REBIND_ADAPTER, name.data(), name.size() * 2,
                                            nullptr, 0));
    auto rebound = adapter("ENET1");
    EXPECT_FALSE(rebound.dhcp_enabled);
    EXPECT_EQ(rebound.ip_address, "10.1.2.3");
    EXPECT_EQ(rebound.ip_mask, "255.0.0.0");
    EXPECT_EQ(rebound.gateway, "10.0.0.1");

    std::u16string unknown = u"NONE1";
    unknown.push_back(u'\0');
    // "NONE1" is not an adapter of the board, so the rebind reports failure instead of passing
    // over the name.
    EXPECT_FALSE(platform::Device_Io_Control(ndis, IOCTL_NDIS_REBIND_ADAPTER, unknown.data(),
                                             unknown.size() * 2, nullptr, 0));
    std::u16string unterminated = u"ENET1";
    // The size covers just the 5 letters, 10 bytes, so no terminator is handed over and the
    // request must be refused although the adapter exists.
    EXPECT_FALSE(platform::Device_Io_Control(ndis, IOCTL_NDIS_REBIND_ADAPTER, unterminated.data(),
                                             unterminated.size() * 2, nullptr, 0));
}

}  // namespace
}  // namespace board_test
