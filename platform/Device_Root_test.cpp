#include "platform/Device_Root.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/testing/Temp_Device_Root.h"

namespace {

TEST(Device_Root, FollowsTheEnvironmentAndKeysItsNamespace) {
    std::string first_space;
    {
        platform::testing::Temp_Device_Root root;
        EXPECT_EQ(platform::Device_Root(), root.Path());
        first_space = platform::Device_Namespace();
        EXPECT_EQ(first_space.size(), 16u);
        EXPECT_EQ(platform::Device_Namespace(), first_space);
    }
    platform::testing::Temp_Device_Root other;
    EXPECT_EQ(platform::Device_Root(), other.Path());
    EXPECT_NE(platform::Device_Namespace(), first_space);
}

// A test process moves from root to root: what it kept for one root is neither seen on a fresh one
// nor lost from the first while the fresh one is in use.
TEST(Device_Root, KeepsAStateForEachRoot) {
    platform::Per_Device_Root<std::string> kept;
    platform::testing::Temp_Device_Root outer;
    kept.Current() = "outer";
    std::string& outer_state = kept.Current();
    {
        platform::testing::Temp_Device_Root inner;
        EXPECT_EQ(kept.Current(), "") << "a fresh root starts from nothing";
        kept.Current() = "inner";
        EXPECT_EQ(outer_state, "outer");
    }
    EXPECT_EQ(kept.Current(), "outer");
    EXPECT_EQ(&kept.Current(), &outer_state);
}

// A device root kept in a static for the whole program (as a benchmark keeps one) is made
// before the root is first asked for, so it ends after the root's own statics; its end asks for
// the namespace again to remove the root's kernel objects, and so may anything else that runs
// while the program ends. The answer must still be the root's, and the asking must not touch
// freed memory.
TEST(Device_Root, AnswersWhatEndsWithTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no question asked yet
    EXPECT_EXIT(
        {
            static platform::testing::Temp_Device_Root root;
            struct Asker {
                std::string expected;
                ~Asker() {
                    std::fputs(platform::Device_Namespace() == expected ? "kept\n" : "changed\n", stderr);
                }
            };
            static Asker asker;
            asker.expected = platform::Device_Namespace();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "kept");
}

}  // namespace
