// An upgrade run of "BootLauncher.exe" that reaches the front end through the board's drivers:
// devsim carries "COM3:" and the GPIO lines, and the test plays the front end's bootstrap loader
// on the far side of the loader line (and the acquisition engine's answer to the loader request).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "boot_launcher/launcher/testing/Launcher_Test_Support.h"
#include "common/Named_Objects.h"
#include "common/gpio/GPIO_API.h"
#include "platform/drivers/Board_Link.h"
#include "platform/kernel/Named_Event.h"
#include "settings/Configuration_Manager.h"
#include "sim/bsl/Bsl_Model.h"

namespace launcher::testing {
namespace {

namespace values = Param_Store::registry_values;
using platform::testing::Child_Process;

// The loader behind the far side of <root>/run/COM3. The RST and TEST levels of the board are
// watched and handed to the loader as they change.
class Loader_Peer {
public:
    Loader_Peer(const stdfs::path& far_side, const std::vector<std::uint8_t>& factory_firmware)
        : model_(board::Bsl_Entry_Mode::Command_Or_Pins) {
        model_.Load(0x8000, factory_firmware);
        fd_ = ::open(far_side.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        request_ = platform::Named_Event::Create_Or_Open(named_objects::Fw_Upgradation_BSL_Event);
        gpio_ = GPIO_API::Open();
        // The front end runs its firmware: RST released, TEST low.
        (void)GPIO_API::Set_Pin(gpio_, board::kBsl_Line_RST);
        (void)GPIO_API::Clear_Pin(gpio_, board::kBsl_Line_TEST);
        thread_ = std::thread([this] { Serve(); });
    }
    ~Loader_Peer() {
        stop_ = true;
        thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    bool Ready() const { return fd_ >= 0 && request_ && gpio_; }

    template <typename Look>
    auto With_Model(Look look) {
        std::lock_guard<std::mutex> hold(lock_);
        return look(model_);
    }

private:
    void Serve() {
        std::uint32_t levels[2] = {Level(board::kBsl_Line_RST), Level(board::kBsl_Line_TEST)};
        while (!stop_) {
            pollfd watch{fd_, POLLIN, 0};
            if (::poll(&watch, 1, 2) > 0 && (watch.revents & POLLIN) != 0) {
                std::uint8_t bytes[512];
                const ssize_t got = ::read(fd_, bytes, sizeof bytes);
                if (got > 0) {
                    std::vector<std::uint8_t> answer;
                    {
                        std::lock_guard<std::mutex> hold(lock_);
                        answer = model_.Receive({bytes, static_cast<std::size_t>(got)});
                    }
                    if (!answer.empty()) (void)!::write(fd_, answer.data(), answer.size());
                }
            }
            // The acquisition engine's part: the loader command over the front end's bus.
            if (request_ && request_.Wait(0) == platform::Wait_Result::Signalled) {
                std::lock_guard<std::mutex> hold(lock_);
                model_.Enter_Loader();
            }
            const std::uint32_t lines[2] = {board::kBsl_Line_RST, board::kBsl_Line_TEST};
            for (int i = 0; i < 2; ++i) {
                const std::uint32_t level = Level(lines[i]);
                if (level <= 1 && level != levels[i]) {
                    levels[i] = level;
                    std::lock_guard<std::mutex> hold(lock_);
                    model_.Set_Line(lines[i], level == 1);
                }
            }
        }
    }
    std::uint32_t Level(std::uint32_t line) const { return GPIO_API::Read_Pin(gpio_, line); }

    board::Bsl_Model model_;
    std::mutex lock_;
    int fd_ = -1;
    platform::Named_Event request_;
    platform::Device_Handle gpio_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class Front_End_Upgrade_Test : public Boot_Test {
protected:
    void SetUp() override {
        Boot_Test::SetUp();
        board_.emplace("devsim");
        const auto line = board_->Read_Line(60s);
        ASSERT_TRUE(line && line->starts_with("devsim ready")) << line.value_or("<no line>");
    }
    void TearDown() override {
        launcher_.reset();
        End_Device_Programs();
        if (board_) {
            ::kill(board_->Pid(), SIGTERM);
            EXPECT_EQ(board_->Wait(30s), 0);
            board_.reset();
        }
    }

    std::optional<Child_Process> board_;
    std::optional<Child_Process> launcher_;
};

TEST_F(Front_End_Upgrade_Test, The_Image_Reaches_The_Front_End_Over_The_Loader_Line) {
    // The board's own loader steps aside for the one played here.
    const auto external = platform::board_link::Request("bsl external");
    ASSERT_TRUE(external && external->ok);
    const std::vector<std::uint8_t> factory(1024, 0x11);
    Loader_Peer loader(Root() / "run" / "COM3", factory);
    ASSERT_TRUE(loader.Ready());

    Set_Upgrade_Status(0);
    Set_Registry_Value(values::MSP_FW_Temp_Version, 11);
    ASSERT_EQ(Param_Store::Configuration_Manager::Set_Firmware_Source_Location(L"\\Hard Disk\\"), 0);
    platform::Named_Event fw_upgrade = platform::Named_Event::Create_Or_Open(named_objects::FW_Upgrade);
    platform::Named_Event start_upgrade = platform::Named_Event::Create_Or_Open(named_objects::Start_Upgrade);
    ASSERT_TRUE(fw_upgrade && start_upgrade);

    Install_Launcher(Root() / "Tools");
    launcher_.emplace((Root() / "Tools" / "BootLauncher.exe").string());
    ASSERT_EQ(fw_upgrade.Wait(60000), platform::Wait_Result::Signalled);

    Make_Package(Package_Layout{}, Root() / "Hard Disk" / "KV_LOGMX_FW.zip");
    ASSERT_TRUE(start_upgrade.Set());
    ASSERT_EQ(fw_upgrade.Wait(120000), platform::Wait_Result::Signalled);

    EXPECT_EQ(Upgrade_Status(), 2);
    EXPECT_EQ(Registry_Value(values::IMX_FW_Temp_Version), 105u);
    EXPECT_EQ(Registry_Value(values::MSP_FW_Temp_Version), 12u) << "the loader answered the erase";
    loader.With_Model([](const board::Bsl_Model& model) {
        EXPECT_EQ(model.Mass_Erase_Count(), 1);
        const std::span<const std::uint8_t> memory = model.Memory();
        for (std::size_t i = 0; i < 600; ++i) ASSERT_EQ(memory[0x8000 + i], (i * 7 + 3) & 0xFF) << i;
        EXPECT_EQ(memory[0x8000 + 600], 0xFF);
        EXPECT_EQ(memory[0xFFFE], 0x00);
        EXPECT_EQ(memory[0xFFFF], 0x80);
        // The reset pulse on RST started the new firmware.
        EXPECT_FALSE(model.In_Loader());
        EXPECT_EQ(model.Resets_Into_Firmware(), 1);
    });
}

}  // namespace
}  // namespace launcher::testing
