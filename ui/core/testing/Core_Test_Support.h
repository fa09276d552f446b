#pragma once

// Shared by the touch-screen core's tests: a fresh device root with the registry keys the device
// has, and file helpers over device paths.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/fs/File_Stream.h"
#include "platform/fs/File_System.h"
#include "platform/fs/Wide_Text.h"
#include "platform/registry/Registry.h"
#include "platform/testing/Temp_Device_Root.h"
#include "settings/Configuration_Manager.h"

namespace core_test {

class Device_Root_Test : public ::testing::Test {
protected:
    Device_Root_Test() { EXPECT_TRUE(platform::registry::Provision()); }

    // Creates the folder and its missing parents ("\" or "/" separated).
    static void Make_Folders(std::wstring_view path) {
        for (std::size_t end = 1; end <= path.size(); ++end) {
            if (end == path.size() || path[end] == L'/' || path[end] == L'\\') {
                std::wstring part(path.substr(0, end));
                if (platform::fs::Get_File_Attributes(part) == platform::fs::Invalid_Attributes) {
                    ASSERT_TRUE(platform::fs::Create_Directory(part)) << platform::To_Utf8(part);
                }
            }
        }
    }

    static void Write_File(std::wstring_view path, std::string_view bytes) {
        auto stream = platform::fs::Open_Stream(path, "wb");
        ASSERT_TRUE(stream) << platform::To_Utf8(path);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), stream.get()), bytes.size());
    }

    // The file's bytes; "<missing>" when it cannot be opened.
    static std::string Read_File(std::wstring_view path) {
        auto stream = platform::fs::Open_Stream(path, "rb");
        if (!stream) return "<missing>";
        std::string bytes;
        char chunk[4096];
        std::size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, stream.get())) > 0) bytes.append(chunk, got);
        return bytes;
    }

    static bool Exists(std::wstring_view path) {
        return platform::fs::Get_File_Attributes(path) != platform::fs::Invalid_Attributes;
    }

    platform::testing::Temp_Device_Root root_;
};

}  // namespace core_test
