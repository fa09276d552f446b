/*
 * Checks the registry store through Key handles: how paths and names are matched, what a failed
 * read leaves in the caller's variable, and how texts and numbers lie in bytes. Every test starts
 * from a provisioned device root held by the fixture. The later tests start registry_peer as a
 * second process on the same store and judge it by the line it prints, its exit code or the values
 * found afterwards. The crash tests kill that process during a save and then read the store from
 * this one.
 */
#include "platform/registry/Registry.h"

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/fs/Wide_Text.h"
#include "platform/registry/Registry_Generation_Text.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"

namespace registry_test {

using namespace platform::registry;
using platform::testing::Child_Process;

constexpr const wchar_t* Daq_Key = L"Software\\Microsoft\\Windows\\DAQ";

class Registry_Test : public ::testing::Test {
protected:
    // The root_ member is already constructed when this runs, so provisioning goes into the
    // temporary root. A fatal failure here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(Provision()); }

    // Opens the key anew on each call, so a check made after another process has written does not
    // rest on a handle held from before that write.
    static Key Daq(const wchar_t* path = Daq_Key) {
        auto key = Key::Open(Root::Local_Machine, path);
        EXPECT_TRUE(key);
        return *key;
    }
    // Runs the peer to its end and returns the first line it printed. A peer that prints nothing
    // gives an empty text, which fails the caller's comparison, and a nonzero exit code is
    // recorded as a failure of its own.
    static std::string Peer(const std::vector<std::string>& arguments) {
        Child_Process peer("registry_peer", arguments);
        auto line = peer.Read_Line();
        EXPECT_EQ(peer.Wait(), 0);
        return line.value_or("");
    }

    platform::testing::Temp_Device_Root root_;
};

TEST_F(Registry_Test, ProvisionedKeysOpenWithOrWithoutLeadingSeparatorAndInAnyCase) {
    struct Case {
        Root root;
        const wchar_t* path;
    };
    // Besides the spellings of one path, the list holds a mere parent key (Software) and at least
    // one key under each of the three roots.
    constexpr Case Cases[] = {
        {Root::Local_Machine, L"Software\\Microsoft\\Windows\\DAQ"},
        {Root::Local_Machine, L"\\Software\\Microsoft\\Windows\\DAQ"},
        {Root::Local_Machine, L"software\\MICROSOFT\\windows\\daq"},
        {Root::Local_Machine, L"Software"},
        {Root::Classes_Root, L"CLSID\\{498EFF0E-5A69-43fc-BE06-726BB90FAA5F}"},
        {Root::Current_User, L"CLSID\\{A523DFC7-1A7E-4af6-991A-510E75847828}"},
        {Root::Current_User, L"ControlPanel\\Sip\\DefaultIm"},
        {Root::Local_Machine, L"Drivers\\BuiltIn\\Ethman\\Log"},
    };
    for (const auto& c : Cases) EXPECT_TRUE(Key::Open(c.root, c.path));
    // Path() gives the key's provisioned spelling, not the caller's: lower case and separators at
    // both ends do not come through.
    EXPECT_EQ(Daq(L"\\software\\microsoft\\windows\\daq\\").Path(), "Software\\Microsoft\\Windows\\DAQ");

    ASSERT_EQ(Daq(L"\\Software\\Microsoft\\Windows\\DAQ").Set_Dword(L"FirmWare_Upgrade_Status", 2),
              Reg_Status::Success);
    // Value names ignore case as key names do: what was written as FirmWare_Upgrade_Status is read
    // back in lower case.
    std::uint32_t status = 0;
    EXPECT_EQ(Daq().Get_Dword(L"firmware_upgrade_status", status), Reg_Status::Success);
    EXPECT_EQ(status, 2u);
}

TEST_F(Registry_Test, OpeningNeverCreatesAKey) {
    EXPECT_FALSE(Key::Open(Root::Local_Machine, L"Comm\\ETH0\\Parms\\TcpIp"));
    EXPECT_FALSE(Key::Open(Root::Current_User, Daq_Key));  // another root
    // The same path as two lines above: had that failed open left a key behind, this one would
    // succeed.
    EXPECT_FALSE(Key::Open(Root::Local_Machine, L"Comm\\ETH0\\Parms\\TcpIp"));
    auto created = Key::Create(Root::Local_Machine, L"Comm\\ETH0\\Parms\\TcpIp");
    ASSERT_TRUE(created);
    EXPECT_TRUE(Key::Open(Root::Local_Machine, L"\\Comm\\ETH0\\Parms\\TcpIp"));
    EXPECT_TRUE(Key::Open(Root::Local_Machine, L"Comm\\ETH0"));
}

TEST_F(Registry_Test, AKeyOfAnUnprovisionedDeviceRootDoesNotOpen) {
    // While it lives, this second root takes the place of the fixture's, so the key provisioned in
    // SetUp() is out of reach.
    platform::testing::Temp_Device_Root fresh;
    EXPECT_FALSE(Key::Open(Root::Local_Machine, Daq_Key));
    EXPECT_FALSE(std::filesystem::exists(fresh.Path() / "registry"));
}

TEST_F(Registry_Test, AMissingValueGivesZeroOrEmptyAndAFailure) {
    Key key = Daq();
    // Starts at 77 so that the zero checked below can only come from the failed read. The text and
    // the list below are filled beforehand for the same reason.
    std::uint32_t number = 77;
    EXPECT_EQ(key.Get_Dword(L"MSP_FW_VERSION", number), Reg_Status::Not_Found);
    EXPECT_EQ(number, 0u);
    std::wstring text = L"left over";
    EXPECT_EQ(key.Get_Text(L"FirmWare_Source_Loc", text, 50), Reg_Status::Not_Found);
    EXPECT_EQ(text, L"");
    std::vector<std::wstring> texts = {L"x"};
    EXPECT_EQ(key.Get_Multi_Text(L"IpAddress", texts), Reg_Status::Not_Found);
    EXPECT_TRUE(texts.empty());
}

TEST_F(Registry_Test, TextsAreWrittenWithTheirFixedByteSize) {
    Key key = Daq();
    ASSERT_EQ(key.Set_Text(L"Current_Path", L"GUEST", 50, Value_Type::None), Reg_Status::Success);
    std::vector<std::uint8_t> data;
    // Starts as another type than the one written, so the comparison below proves that the query
    // filled it in.
    Value_Type type = Value_Type::Sz;
    ASSERT_EQ(key.Query_Value(L"Current_Path", data, &type), Reg_Status::Success);
    EXPECT_EQ(data.size(), 50u);
    EXPECT_EQ(type, Value_Type::None);
    // Characters are stored as two bytes, low byte first, whatever the width of wchar_t on the
    // host.
    EXPECT_EQ(data[0], 'G');
    EXPECT_EQ(data[1], 0);

    std::wstring text;
    EXPECT_EQ(key.Get_Text(L"Current_Path", text, 50), Reg_Status::Success);
    EXPECT_EQ(text, L"GUEST");
    // The stored size counts, not the text's length: GUEST with its terminator needs 12 bytes, but
    // the value holds 50 and so does not fit 48. The text of the previous read is cleared.
    EXPECT_EQ(key.Get_Text(L"Current_Path", text, 48), Reg_Status::More_Data);
    EXPECT_EQ(text, L"");

    // 25 characters fill all 50 bytes and lose the terminator; the reader stops at the value's end.
    ASSERT_EQ(key.Set_Text(L"Current_Path", L"abcdefghijklmnopqrstuvwxyz", 50, Value_Type::None),
              Reg_Status::Success);
    // Of the 26 letters given, 50 bytes hold 25: the z is dropped, and the write still reports
    // success.
    EXPECT_EQ(key.Get_Text(L"Current_Path", text, 50), Reg_Status::Success);
    EXPECT_EQ(text, L"abcdefghijklmnopqrstuvwxy");

    // Without a byte size the value takes just what the text needs: (4 + 1) * 2 = 10 bytes.
    ASSERT_EQ(key.Set_Text(L"Current_Lang_ID", L"040C"), Reg_Status::Success);
    ASSERT_EQ(key.Query_Value(L"Current_Lang_ID", data), Reg_Status::Success);
    EXPECT_EQ(data.size(), 10u);  // text and terminator
}

TEST_F(Registry_Test, NumbersAndMultiStrings) {
    auto key = Key::Create(Root::Local_Machine, L"Comm\\NETRTWLANU1\\Parms\\TcpIp");
    ASSERT_TRUE(key);
    ASSERT_EQ(key->Set_Dword(L"EnableDHCP", 0xFFFFFFFE), Reg_Status::Success);
    std::uint32_t number = 0;
    EXPECT_EQ(key->Get_Dword(L"EnableDHCP", number), Reg_Status::Success);
    EXPECT_EQ(number, 0xFFFFFFFEu);  // -2 as its two's complement

    ASSERT_EQ(key->Set_Multi_Text(L"IpAddress", {L"192.168.1.20"}), Reg_Status::Success);
    std::vector<std::uint8_t> data;
    ASSERT_EQ(key->Query_Value(L"IpAddress", data), Reg_Status::Success);
    EXPECT_EQ(data.size(), (12u + 2u) * 2u);  // text, its terminator and the list's terminator
    std::vector<std::wstring> texts;
    EXPECT_EQ(key->Get_Multi_Text(L"IpAddress", texts), Reg_Status::Success);
    EXPECT_EQ(texts, std::vector<std::wstring>{L"192.168.1.20"});

    ASSERT_EQ(key->Set_Text(L"Subnetmask", L"255.255.255.0"), Reg_Status::Success);
    // The text takes (13 + 1) * 2 = 28 bytes, more than a number's four. The number still holds
    // 0xFFFFFFFE from the read above, so the zero shows that this failure resets it too.
    EXPECT_EQ(key->Get_Dword(L"Subnetmask", number), Reg_Status::More_Data);
    EXPECT_EQ(number, 0u);

    EXPECT_EQ(key->Delete_Value(L"ENABLEDHCP"), Reg_Status::Success);
    EXPECT_EQ(key->Get_Dword(L"EnableDHCP", number), Reg_Status::Not_Found);
    EXPECT_EQ(key->Set_Dword(L"bad\nname", 1), Reg_Status::Invalid_Parameter);
    EXPECT_EQ(key->Flush(), Reg_Status::Success);
}

TEST_F(Registry_Test, ASecondProcessSeesAWriteAndItsWritesAreSeen) {
    ASSERT_EQ(Daq().Set_Dword(L"IMX_FW_VERSION", 105), Reg_Status::Success);
    EXPECT_EQ(Peer({"get", "IMX_FW_VERSION"}), "105");
    // Peer() returns only after the process has ended, so the read below cannot overtake this
    // write.
    EXPECT_EQ(Peer({"set", "IMX_FW_VERSION", "106"}), "done");
    std::uint32_t version = 0;
    EXPECT_EQ(Daq().Get_Dword(L"IMX_FW_VERSION", version), Reg_Status::Success);
    EXPECT_EQ(version, 106u);
}

TEST_F(Registry_Test, ACrashBetweenWriteAndRenameLeavesTheOldValue) {
    ASSERT_EQ(Daq().Set_Dword(L"FirmWare_Upgrade_Status", 2), Reg_Status::Success);
    {
        Child_Process peer("registry_peer", {"crash", "FirmWare_Upgrade_Status", "1"});
        // The kill must wait for this line, or it could land before the peer has reached its crash
        // point and the test would prove nothing.
        ASSERT_EQ(peer.Read_Line(std::chrono::seconds(30)), "ready");
        peer.Kill();
    }
    std::uint32_t status = 0;
    EXPECT_EQ(Daq().Get_Dword(L"FirmWare_Upgrade_Status", status), Reg_Status::Success);
    EXPECT_EQ(status, 2u);
    // A fresh process reads the old value too, so the 2 does not come from this process's memory
    // alone.
    EXPECT_EQ(Peer({"get", "FirmWare_Upgrade_Status"}), "2");

    // The dead writer's lock went with it: the next write goes through.
    ASSERT_EQ(Daq().Set_Dword(L"FirmWare_Upgrade_Status", 1), Reg_Status::Success);
    EXPECT_EQ(Peer({"get", "FirmWare_Upgrade_Status"}), "1");
}

TEST_F(Registry_Test, ConcurrentWritersLoseNoValue) {
    std::vector<std::unique_ptr<Child_Process>> peers;
    // All six are started before one is waited for, so their saves can overlap. Each writes a name
    // of its own into the same key: a writer that saved from a stale copy would drop a neighbour's
    // value.
    for (int i = 0; i < 6; ++i) {
        peers.push_back(std::make_unique<Child_Process>(
            "registry_peer",
            std::vector<std::string>{"set", "Peer_" + std::to_string(i), std::to_string(i + 10)}));
    }
    for (auto& peer : peers) EXPECT_EQ(peer->Wait(std::chrono::seconds(60)), 0);
    for (int i = 0; i < 6; ++i) {
        std::uint32_t value = 0;
        EXPECT_EQ(Daq().Get_Dword(L"Peer_" + std::to_wstring(i), value), Reg_Status::Success);
        // Peer_0 holds 10 and Peer_5 holds 15, so a value stored under the wrong name shows as
        // well as a lost one.
        EXPECT_EQ(value, static_cast<std::uint32_t>(i + 10));
    }
}

}  // namespace registry_test

namespace registry_test {

// A writer killed (SIGKILL, as a power cut ends a program) at random moments of a saving loop:
// after every kill the store reads, the value is one generation's whole text, the other values
// are untouched, and no temporary file is left behind once the next save has run.
TEST_F(Registry_Test, AWriterKilledAtRandomMomentsLeavesTheOldOrTheNewStore) {
    // Under the sanitizers each start of the peer costs a tenth of a second of CPU: there the
    // rounds look for memory faults, which the first fifty find as well as the rest.
    constexpr int Kills = platform::testing::Sanitized ? 50 : 250;
    // Lies in the same key as the value the peer keeps saving, so damage to the rest of the key
    // shows here.
    ASSERT_EQ(Daq().Set_Dword(L"IMX_FW_VERSION", 105), Reg_Status::Success);
    const unsigned seed = std::random_device{}();
    // Each run draws a new seed. The trace adds it to every failure message below, so the same
    // series of moments can be drawn again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Up to 20 ms after its first save: through some tens of saves.
    std::uniform_int_distribution<int> moment_us(0, 20000);
    for (int round = 0; round < Kills; ++round) {
        {
            Child_Process peer("registry_peer", {"save-loop", "Saving_Loop"});
            // The line comes after the peer's first save, so even a wait of 0 µs leaves a value to
            // read, and a missing one is a real loss.
            ASSERT_EQ(peer.Read_Line(std::chrono::seconds(30)), "saving");
            // The kill lands at a random point of the loop: that randomness is the test, not a wait.
            platform::testing::Let_Run_For(std::chrono::microseconds(moment_us(random)));
            peer.Kill();
        }
        std::wstring text;
        ASSERT_EQ(Daq().Get_Text(L"Saving_Loop", text), Reg_Status::Success)
            << "round " << round << ": the value went missing";
        // The text begins with its generation's number, and stoul stops at the first character
        // that is no digit. The whole text is then rebuilt from that number, so a head from one
        // save with a tail from another does not match.
        const auto generation = static_cast<std::uint32_t>(std::stoul(platform::To_Utf8(text)));
        ASSERT_EQ(text, platform::registry::testing::Generation_Text(generation))
            << "round " << round << ": a cut or mixed value";
        std::uint32_t version = 0;
        ASSERT_EQ(Daq().Get_Dword(L"IMX_FW_VERSION", version), Reg_Status::Success) << "round " << round;
        ASSERT_EQ(version, 105u);
    }

    // This save has to come before the folder is looked through: the last kill may have left a
    // temporary file, which the next save clears away.
    ASSERT_EQ(Daq().Set_Dword(L"IMX_FW_VERSION", 106), Reg_Status::Success);
    for (const auto& entry : std::filesystem::directory_iterator(root_.Path() / "registry")) {
        // A name that only begins with a dot has no extension for std::filesystem, so .lock is
        // expected to give an empty one.
        EXPECT_EQ(entry.path().extension(), entry.path().filename() == ".lock" ? "" : ".reg") << entry.path();
    }
}

}  // namespace registry_test
