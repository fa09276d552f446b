#pragma once

// Stands in for the home screen page in the core's tests: a user control that records the info
// messages it is asked to show, and the thread that asked, and the battery levels it shows.

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/xaml/UserControl.h"
#include "ui/core/BattProcess.h"
#include "ui/core/Main_Page_Services.h"

class Fake_Main_Page : public platform::xaml::UserControl, public Main_Page_Services {
public:
    int Show_Info_Message(std::wstring text) override {
        std::lock_guard guard(lock_);
        messages_.push_back(std::move(text));
        threads_.push_back(std::this_thread::get_id());
        return 0;
    }

    // Records the level the watched monitor published (-1 with none), and how many messages
    // were shown before it.
    void Show_Battery_Status() override;
    // The monitor whose level the page shows, as the home page shows its own monitor's.
    void Watch(const BattProcess* monitor) {
        std::lock_guard guard(lock_);
        monitor_ = monitor;
    }

    // The filters are the page's own; the core's tests do not type.
    int Filter_Numeric_Input(platform::xaml::TextBox*, int, std::uint8_t) override { return 0; }
    int Filter_Text_Input(platform::xaml::TextBox*) override { return 0; }
    int Filter_Password_Input(platform::xaml::PasswordBox*) override { return 0; }
    int Select_All_Text(platform::xaml::TextBox* text_box) override { return text_box == nullptr ? -1 : 1; }

    std::vector<std::wstring> Messages() const {
        std::lock_guard guard(lock_);
        return messages_;
    }
    std::vector<std::thread::id> Threads() const {
        std::lock_guard guard(lock_);
        return threads_;
    }
    struct Battery_Shown {
        int percent;
        std::size_t after_messages;

        friend bool operator==(const Battery_Shown&, const Battery_Shown&) = default;
    };
    std::vector<Battery_Shown> Batteries_Shown() const {
        std::lock_guard guard(lock_);
        return batteries_;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::wstring> messages_;
    std::vector<std::thread::id> threads_;
    std::vector<Battery_Shown> batteries_;
    const BattProcess* monitor_ = nullptr;
};

inline void Fake_Main_Page::Show_Battery_Status() {
    std::lock_guard guard(lock_);
    batteries_.push_back({monitor_ ? monitor_->Status().Percentage.load() : -1, messages_.size()});
}
