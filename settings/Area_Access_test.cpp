// Two programs on one settings area: one rewrites it (reloads its unchanged file, edits a record,
// deletes one and stores it again) while this one reads the list as the engine, the server and
// the screen read it. Every read must be a list the writer left whole between two of its steps.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Shared_Area.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Waiting.h"
#include "settings/testing/Area_Access_Cases.h"
#include "settings/testing/Settings_Test_Support.h"

namespace Param_Store::testing {
namespace {

using area_access::Access;
using area_access::Kind;

// Steps the writer makes while this process reads: a reload reads a file, an edit or a delete
// writes one (slower, so fewer of them), for at most a few seconds each.
constexpr std::uint32_t Writer_Steps(Access access) {
    const std::uint32_t steps = access == Access::Reload ? 1000 : 300;
    return platform::testing::Sanitized ? steps / 3 : steps;
}

class Area_Access_Test : public Settings_Test, public ::testing::WithParamInterface<std::tuple<int, Access>> {
protected:
    Area_Access_Test() { Log_In_Folder(); }

    static const Kind& The_Kind() {
        static const auto kinds = area_access::Kinds();
        return kinds.at(static_cast<std::size_t>(std::get<0>(GetParam())));
    }
};

TEST_P(Area_Access_Test, NoReaderSeesAListAnotherProgramIsRewriting) {
    const Kind& kind = The_Kind();
    const Access access = std::get<1>(GetParam());
    const area_access::Step step = kind.steps(access);

    Configuration_Manager reader;
    kind.seed(reader);
    // Every list the writer leaves between two steps: this process makes the same cycle first.
    std::set<std::string> whole{kind.read(reader)};
    for (int i = 0; i < area_access::Cycle_Steps; ++i) {
        step(reader, i);
        whole.insert(kind.read(reader));
    }
    const std::string start = kind.read(reader);
    ASSERT_EQ(whole.count(start), 1u);
    ASSERT_NE(start.rfind("count 0", 0), 0u) << "the seed stored nothing: " << start;

    auto progress = platform::Shared_Area::Create_Or_Open(area_access::Progress_Area, sizeof(std::uint32_t));
    auto stop = platform::Named_Event::Create_Or_Open(area_access::Stop_Event);
    ASSERT_TRUE(progress && stop);
    const auto steps_made = [&] {
        return std::atomic_ref<std::uint32_t>(*static_cast<std::uint32_t*>(progress.Data()))
            .load(std::memory_order_acquire);
    };

    platform::testing::Child_Process writer(
        "settings_area_writer",
        {platform::To_Utf8(Test_User_Folder), kind.name, std::string(area_access::Name_Of(access))});
    ASSERT_EQ(Next_Line(writer), "ready");

    // Read for as long as the writer makes its steps (a writer that stops short fails the test at
    // the fault limit).
    std::uint32_t reads = 0;
    std::map<std::string, int> wrong;
    const auto limit = std::chrono::steady_clock::now() + platform::testing::Fault_Limit;
    while (steps_made() < Writer_Steps(access) && std::chrono::steady_clock::now() < limit) {
        std::string list = kind.read(reader);
        ++reads;
        if (!whole.contains(list)) ++wrong[std::move(list)];
    }
    ASSERT_TRUE(stop.Set());
    EXPECT_GE(steps_made(), Writer_Steps(access));
    const auto done = Next_Line(writer);
    ASSERT_EQ(done.rfind("done ", 0), 0u) << done;
    EXPECT_EQ(writer.Wait(), 0);

    int wrong_reads = 0;
    for (const auto& [list, times] : wrong) wrong_reads += times;
    EXPECT_EQ(wrong_reads, 0) << wrong_reads << " of " << reads << " reads, while the writer made "
                              << done.substr(5) << " steps; one of them:\n"
                              << (wrong.empty() ? "" : wrong.begin()->first) << "whole lists are, e.g.:\n"
                              << start;
}

std::string Case_Name(const ::testing::TestParamInfo<std::tuple<int, Access>>& info) {
    static const auto kinds = area_access::Kinds();
    std::string name = kinds.at(static_cast<std::size_t>(std::get<0>(info.param))).name + "_" +
                       std::string(area_access::Name_Of(std::get<1>(info.param)));
    for (char& c : name) {
        if (c == ' ' || c == '-') c = '_';
    }
    return name;
}

// Every kind with every access it has.
std::vector<std::tuple<int, Access>> Cases() {
    std::vector<std::tuple<int, Access>> cases;
    const auto kinds = area_access::Kinds();
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        for (Access access : {Access::Reload, Access::Edit, Access::Delete}) {
            if (kinds[k].steps(access)) cases.emplace_back(static_cast<int>(k), access);
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, Area_Access_Test, ::testing::ValuesIn(Cases()), Case_Name);

}  // namespace
}  // namespace Param_Store::testing
