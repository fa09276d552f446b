/*
 * Gives tests a temporary device root and archives to unpack in it. Package_Test makes the device
 * folders before each test and lists files by relative path; Zip_Tool_Test adds a source tree,
 * zips it through a shell command and checks an unpacked tree against it. The tree's content is
 * computed from fixed seeds and text, so each run packs the same bytes. A failed command is
 * recorded as a test failure, but the helper still returns the archive's path.
 */
#pragma once

// Shared by the package reader's tests: a fresh device root with its flash and disk folders,
// archives made at test time (by the zip tool, or by a python script for crafted ones), and
// host-side file helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "boot_launcher/testing/Host_Shell_Test_Support.h"
#include "platform/fs/Device_Path.h"
#include "platform/testing/Temp_Device_Root.h"

namespace launcher::testing {

using Bytes = std::vector<std::uint8_t>;
namespace stdfs = std::filesystem;

inline Bytes Pseudo_Random(std::size_t size, std::uint32_t seed) {
    Bytes out(size);
    for (std::uint8_t& b : out) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of this generator repeat after short cycles (the lowest just alternates),
        // so the byte comes from bits 16 to 23.
        b = static_cast<std::uint8_t>(seed >> 16);
    }
    return out;
}

inline void Write_Host_Bytes(const stdfs::path& path, const Bytes& bytes) {
    // An ofstream does not create missing folders, so the parents are made first.
    stdfs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes Read_Host_Bytes(const stdfs::path& path) {
    // A file that cannot be opened reads as empty, the same as a file of no bytes.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Package_Test : public ::testing::Test {
protected:
    void SetUp() override {
        stdfs::create_directories(root_.Path() / "NANDFlash");
        stdfs::create_directories(root_.Path() / "Hard Disk");
    }
    const stdfs::path& Root() const { return root_.Path(); }
    stdfs::path Flash() const { return root_.Path() / "NANDFlash"; }
    stdfs::path Disk() const { return root_.Path() / "Hard Disk"; }

    // A crafted archive (see make_test_zip.py) at `device_path`'s host file.
    stdfs::path Crafted(const std::string& kind, const std::string& file_name) {
        stdfs::path out = Disk() / file_name;
        EXPECT_EQ(Run_Shell("python3 " + Quote(PACKAGE_TEST_SCRIPT) + " " + kind + " " + Quote(out)), 0);
        return out;
    }

    // Every regular file under `folder`, by its path relative to it.
    static std::vector<stdfs::path> Files_Under(const stdfs::path& folder) {
        std::vector<stdfs::path> files;
        // The iterator would throw on a missing folder; here that counts as no files.
        if (!stdfs::exists(folder)) return files;
        for (const auto& entry : stdfs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) files.push_back(stdfs::relative(entry.path(), folder));
        }
        // Directory iteration has no fixed order, so lists of two equal trees are sure to match
        // only once sorted.
        std::sort(files.begin(), files.end());
        return files;
    }

private:
    platform::testing::Temp_Device_Root root_;
};

// Packages made by the zip tool unpack byte-identical to the tree they were made from.
class Zip_Tool_Test : public Package_Test {
protected:
    void SetUp() override {
        Package_Test::SetUp();
        source_ = Disk() / "src";
        const stdfs::path app = source_ / "KV_LOGMX_FW" / "DAQApp_V105";
        Write_Host_Bytes(app / "KAVRIui.exe",
                         Pseudo_Random(200000, 11));  // many copy buffers, incompressible
        Bytes text;
        for (int i = 0; i < 5000; ++i) {
            const std::string line = "line " + std::to_string(i) + " of a compressible file\r\n";
            text.insert(text.end(), line.begin(), line.end());
        }
        Write_Host_Bytes(app / "Param_Store.dll", text);
        Write_Host_Bytes(app / "empty.txt", {});
        Write_Host_Bytes(app / "sub" / "deeper" / "data.bin", {0, 1, 2});
        const std::string image = "@8000\n31 40 00 24 \n@FFFE\n00 80 \nq\n";
        Write_Host_Bytes(source_ / "KV_LOGMX_FW" / "DAQMsp" / "KVLOG_MSP430_V12.txt",
                         Bytes(image.begin(), image.end()));
    }

    stdfs::path Make_Zip(const std::string& options, bool to_stdout) {
        const stdfs::path out = Disk() / "KV_LOGMX_FW.zip";
        // Running from inside source_ makes the item names start at KV_LOGMX_FW, the same relative
        // paths that Files_Under(source_) returns.
        std::string command = "cd " + Quote(source_) + " && zip -q -r " + options;
        // Given a file name, zip adds to an archive already there, while the redirection starts
        // from an empty file.
        command += to_stdout ? " - KV_LOGMX_FW > " + Quote(out) : " " + Quote(out) + " KV_LOGMX_FW";
        EXPECT_EQ(Run_Shell(command), 0) << command;
        return out;
    }

    void Expect_Identical_To_Source(const stdfs::path& unpacked_root) {
        const std::vector<stdfs::path> expected = Files_Under(source_);
        // Stops here when the lists differ: a missing file would otherwise read as empty and pass
        // for empty.txt. Folders without files are not compared.
        ASSERT_EQ(Files_Under(unpacked_root), expected);
        for (const stdfs::path& file : expected) {
            EXPECT_EQ(Read_Host_Bytes(unpacked_root / file), Read_Host_Bytes(source_ / file)) << file;
        }
    }

    stdfs::path source_;
};

}  // namespace launcher::testing
