#pragma once

// Stands in for the home screen page in the core's tests: a user control that records the info
// messages it is asked to show, and the thread that asked.

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/xaml/UserControl.h"
#include "ui/core/Main_Page_Services.h"

class Fake_Main_Page : public platform::xaml::UserControl, public Main_Page_Services {
public:
    int Show_Info_Message(std::wstring text) override {
        std::lock_guard guard(lock_);
        messages_.push_back(std::move(text));
        threads_.push_back(std::this_thread::get_id());
        return 0;
    }

    std::vector<std::wstring> Messages() const {
        std::lock_guard guard(lock_);
        return messages_;
    }
    std::vector<std::thread::id> Threads() const {
        std::lock_guard guard(lock_);
        return threads_;
    }

private:
    mutable std::mutex lock_;
    std::vector<std::wstring> messages_;
    std::vector<std::thread::id> threads_;
};
