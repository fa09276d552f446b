#pragma once

// For the review pages' own tests: the page made as the home page makes it, on a home page loaded
// on a device root of its own, with a test driver on the page, and a touch on the check box of a
// row of one of its lists; and the start of a log in the storage program's format.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "companions/samplestore/Log_File_Format.h"
#include "platform/clock/Clock.h"
#include "platform/fs/File_Stream.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"

namespace review_test {

using namespace platform::xaml;

// The first check box in the element or below it, as in a list row's template.
inline std::shared_ptr<CheckBox> Check_Box_In(const std::shared_ptr<Element>& element) {
    if (!element) return nullptr;
    if (auto box = std::dynamic_pointer_cast<CheckBox>(element)) return box;
    for (const auto& child : element->Visual_Children()) {
        if (auto box = Check_Box_In(child)) return box;
    }
    return nullptr;
}

// A new log at `path` that starts with its header as the storage program writes it; empty when
// the file cannot be made.
inline platform::fs::Stream Start_Log(std::wstring_view path, const samplestore::Log_Header& header) {
    auto stream = platform::fs::Open_Stream(path, "wb");
    if (!stream) return stream;
    const std::string head = samplestore::Format_Header(header);
    std::fwrite(head.data(), 1, head.size(), stream.get());
    return stream;
}

// The day the test logs' rows are written on: 31 December 2026, from midnight.
inline platform::System_Time Log_Day() {
    platform::System_Time day{};
    day.wYear = 2026;
    day.wMonth = 12;
    day.wDay = 31;
    return day;
}

template <class Page>
class Review_Page_Test : public home_test::Loaded_Home_Page {
protected:
    std::shared_ptr<Page> sub;
    std::unique_ptr<Test_Driver> driver;

    void SetUp() override {
        Loaded_Home_Page::SetUp();
        if (HasFatalFailure()) return;
        sub = page->Open_Sub<Page>();
        ASSERT_TRUE(sub);
        driver = std::make_unique<Test_Driver>(sub);
    }

    void TearDown() override {
        driver.reset();
        sub.reset();
        Loaded_Home_Page::TearDown();
    }

    std::shared_ptr<Items_Control> List(std::wstring_view name) const {
        return driver->Find_As<Items_Control>(name);
    }

    // A touch on the check box of the list's row.
    void Touch_Row(std::wstring_view list_name, std::size_t row) {
        const auto list = List(list_name);
        ASSERT_TRUE(list);
        const auto box = Check_Box_In(list->Get_Item(row));
        ASSERT_TRUE(box) << row;
        ASSERT_TRUE(box->Input_Click()) << row;
    }
};

}  // namespace review_test
