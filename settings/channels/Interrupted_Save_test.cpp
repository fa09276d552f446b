#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/fs/Wide_Text.h"
#include "platform/testing/Waiting.h"
#include "settings/Configuration_Manager.h"
#include "settings/Settings_File_Codec.h"
#include "settings/channels/Channel_Text_Codec.h"
#include "settings/channels/testing/Channels_Test_Support.h"

namespace Param_Store::testing {
namespace {

constexpr int Channels = 20;

class Interrupted_Save_Test : public Settings_Test {
protected:
    Interrupted_Save_Test() { Log_In_Folder(); }

    // Generation g is channel (g - 1) mod 20, named "G<g>" with number g: after generations 1..20
    // every channel holds one.
    void Seed() {
        Configuration_Manager manager;
        (void)manager.Initialize_Channel(false);
        for (int g = 1; g <= Channels; ++g) {
            ASSERT_EQ(manager.Channel_Settings_Set(Channel(L"G" + std::to_wstring(g), g)), 0);
        }
    }

    // The newest generation in the file when the file is exactly the state after one whole save:
    // 20 complete channels holding generations newest-19 .. newest, each in its own place.
    // Nothing (with the reason in `why`) for a missing, empty, cut or mixed file.
    static std::optional<int> Whole_State(std::string& why) {
        auto bytes = File_Bytes_If_Any(Channel_File);
        if (!bytes) {
            why = "the file is gone";
            return std::nullopt;
        }
        const auto lines = Parse_Configuration(platform::From_Utf8(*bytes));
        if (lines.size() != Channels) {
            why = std::to_string(lines.size()) + " lines in " + std::to_string(bytes->size()) + " bytes";
            return std::nullopt;
        }
        std::vector<Channel_Parameters> records(Channels);
        int newest = 0;
        for (int i = 0; i < Channels; ++i) {
            Channel_From_Fields(lines[i], records[i]);
            newest = std::max(newest, records[i].Channel_Number);
        }
        for (int i = 0; i < Channels; ++i) {
            // The generation channel i holds in the state after save `newest`.
            const int expected = newest - ((newest - 1 - i) % Channels + Channels) % Channels;
            const std::string name = platform::To_Utf8(Record_Text(records[i].Channel_Name));
            const auto line_bytes = platform::To_Utf8(Channel_Line(records[i]));
            if (records[i].Channel_Number != expected || name != "G" + std::to_string(expected)) {
                why = "channel " + std::to_string(i) + " holds " + name + "/" +
                      std::to_string(records[i].Channel_Number) + ", expected G" + std::to_string(expected);
                return std::nullopt;
            }
            if (bytes->find(line_bytes) == std::string::npos) {
                why = "channel " + std::to_string(i) + " is not a whole line";
                return std::nullopt;
            }
        }
        return newest;
    }
};

// A process saving a user's channels in a loop is killed (SIGKILL, as a collapsing battery ends
// it) at random moments. After every kill the file parses and holds the state before or after
// one save, never a cut file, a mix or nothing; the next process reads that state and goes on.
TEST_F(Interrupted_Save_Test, AKilledSaveLeavesTheOldOrTheNewChannels) {
    // 300 kills take seconds here. Under the sanitizers, where the rounds look for memory faults
    // that the first fifty find as well as the rest, 50; and on a loaded machine, where each start
    // of the peer can take a second, past a minute the rounds end, though never before the 30th.
    constexpr int Kills = platform::testing::Sanitized ? 50 : 300;
    constexpr int Least_Kills = 30;
    const auto budget_end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    Seed();
    std::string why;
    auto newest = Whole_State(why);
    ASSERT_EQ(newest, Channels) << why;

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Up to 20 ms after its first save: through some tens of saves.
    std::uniform_int_distribution<int> moment_us(0, 20000);
    for (int round = 0;
         round < Kills && (round < Least_Kills || std::chrono::steady_clock::now() < budget_end); ++round) {
        {
            auto peer = Channels_Peer({"save-loop"});
            // The peer read the file with the library's own reader and found the same state.
            ASSERT_EQ(Next_Line(peer), "ready " + std::to_string(*newest)) << "round " << round;
            ASSERT_EQ(Next_Line(peer), "saving") << "round " << round;
            // The kill lands at a random point of the loop: that randomness is the test, not a wait.
            platform::testing::Let_Run_For(std::chrono::microseconds(moment_us(random)));
            peer.Kill();
        }
        const int before = *newest;
        newest = Whole_State(why);
        ASSERT_TRUE(newest) << "round " << round << ": " << why;
        // At least the first save of the round is in the file, and nothing older came back.
        ASSERT_GT(*newest, before) << "round " << round;
    }

    // A temporary file left by a kill goes with the next save of that file.
    {
        Configuration_Manager manager;
        (void)manager.Initialize_Channel(true);
        ASSERT_EQ(manager.Channel_Settings_Edit(0, Channel(L"Last", 1)), 0);
    }
    for (const auto& entry : std::filesystem::directory_iterator(Host(Channel_File).parent_path())) {
        EXPECT_EQ(entry.path().filename(), "ChannelConf.txt");
    }
}

}  // namespace
}  // namespace Param_Store::testing
