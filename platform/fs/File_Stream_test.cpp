/*
 * Runs Open_Stream against real files below a temporary device root. The fixture's Host, Write and
 * Read go straight to the host file, so a test can set up or check exact bytes while the stream
 * under test works by device path. Streams are closed by leaving their block before the result is
 * read back, since closing is what flushes them. The capacity test also steers the writer from
 * outside, through a file in the root's run folder.
 */
#include "platform/fs/File_Stream.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/fs/File_System.h"
#include "platform/testing/Temp_Device_Root.h"

namespace {

namespace pfs = platform::fs;
namespace fs = std::filesystem;

class File_Stream_Test : public ::testing::Test {
protected:
    // Neither Write nor Open_Stream creates a missing folder, so the storage folder has to exist
    // before a test body starts.
    void SetUp() override { fs::create_directories(root_.Path() / "NANDFlash"); }

    fs::path Host(const std::string& relative) const { return root_.Path() / relative; }
    // The temporary stream closes at the end of the statement, so the bytes are on the host before
    // the next open.
    void Write(const std::string& relative, const std::string& content) const {
        std::ofstream(Host(relative), std::ios::binary) << content;
    }
    std::string Read(const std::string& relative) const {
        std::ifstream in(Host(relative), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::string Read_All(std::FILE* stream) {
        std::string text;
        char buffer[1000];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, got);
        return text;
    }

    platform::testing::Temp_Device_Root root_;
};

TEST_F(File_Stream_Test, TextModeDeliversLinesWithoutTheirReturn) {
    struct Case {
        std::string stored;
        std::string text_mode;
    };
    // A return is held back until the next byte is known. At the end of the file it is handed out,
    // so "last line\r" keeps it; in "\r\r\n" the first is released by the second, and only the
    // second is dropped. With 8191 letters the return is byte 8192, the last of one block, and its
    // "\n" opens the next.
    const Case Cases[] = {
        {"a;b;\r\nc;d;\r\n", "a;b;\nc;d;\n"},
        {"last line\r", "last line\r"},
        {"lone\rreturn\r\r\n", "lone\rreturn\r\n"},
        // a "\r\n" split across the reader's 8 KiB blocks
        {std::string(8191, 'x') + "\r\n" + "y", std::string(8191, 'x') + "\n" + "y"},
    };
    for (const auto& c : Cases) {
        Write("NANDFlash/conf.txt", c.stored);
        // The other spelling of the name must find the same file, as device paths ignore letter
        // case.
        auto text = pfs::Open_Stream(L"\\NANDFlash\\CONF.txt", "r");
        ASSERT_TRUE(text);
        EXPECT_EQ(Read_All(text.get()), c.text_mode);
        auto binary = pfs::Open_Stream(L"\\NANDFlash\\conf.txt", "rb");
        ASSERT_TRUE(binary);
        EXPECT_EQ(Read_All(binary.get()), c.stored);
    }
}

TEST_F(File_Stream_Test, TextModeReadsLineByLineAndTellsTheFileLength) {
    Write("NANDFlash/conf.txt",
          "\xEF\xBB\xBF"
          "first\r\nsecond\r\n");
    auto stream = pfs::Open_Stream(L"/NANDFlash/conf.txt", "r,ccs=UTF-8");
    ASSERT_TRUE(stream);
    ASSERT_EQ(std::fseek(stream.get(), 0, SEEK_END), 0);
    // Positions count stored bytes, not delivered ones: 3 for the mark, 7 for "first\r\n" and 8
    // for "second\r\n" make 18.
    EXPECT_EQ(std::ftell(stream.get()), 18);
    ASSERT_EQ(std::fseek(stream.get(), 3, SEEK_SET), 0);
    char line[100];
    ASSERT_NE(std::fgets(line, sizeof line, stream.get()), nullptr);
    EXPECT_STREQ(line, "first\n");
    ASSERT_NE(std::fgets(line, sizeof line, stream.get()), nullptr);
    EXPECT_STREQ(line, "second\n");
    EXPECT_EQ(std::fgets(line, sizeof line, stream.get()), nullptr);
}

TEST_F(File_Stream_Test, Utf8ModeSkipsTheByteOrderMark) {
    Write("NANDFlash/conf.txt",
          "\xEF\xBB\xBF"
          "a;\r\n");
    // The space after the comma is accepted because Parse_Mode removes spaces from the options
    // before comparing them.
    auto stream = pfs::Open_Stream(L"\\NANDFlash\\conf.txt", "r, ccs=UTF-8");
    ASSERT_TRUE(stream);
    EXPECT_EQ(Read_All(stream.get()), "a;\n");
}

TEST_F(File_Stream_Test, WritingKeepsTheBytesAndAppendAppends) {
    {
        auto stream = pfs::Open_Stream(L"\\NANDFlash\\Lang_Default.txt", "w,ccs=UTF-8");
        ASSERT_TRUE(stream);
        std::fputs("0409;English;\r\n", stream.get());
    }
    {
        // If the lookup minded letter case, this would create a second file and the first would
        // keep only its English row.
        auto stream = pfs::Open_Stream(L"\\nandflash\\lang_default.TXT", "a");
        ASSERT_TRUE(stream);
        std::fputs("040C;French;\r\n", stream.get());
    }
    EXPECT_EQ(Read("NANDFlash/Lang_Default.txt"), "0409;English;\r\n040C;French;\r\n");
}

TEST_F(File_Stream_Test, RefusesWhatTheDeviceRefuses) {
    EXPECT_FALSE(pfs::Open_Stream(L"\\NANDFlash\\missing.txt", "r"));
    EXPECT_EQ(pfs::Last_Error(), pfs::Error_File_Not_Found);
    EXPECT_FALSE(pfs::Open_Stream(L"\\NANDFlash\\NoFolder\\new.txt", "w"));
    EXPECT_EQ(pfs::Last_Error(), pfs::Error_Path_Not_Found);
    // The host lets a folder be opened for reading, so the refusal comes from the folder check
    // after the open.
    EXPECT_FALSE(pfs::Open_Stream(L"\\NANDFlash", "r"));
    EXPECT_FALSE(pfs::Open_Stream(L"\\NANDFlash\\x.txt", "q"));
    EXPECT_FALSE(pfs::Open_Stream(L"\\..\\outside.txt", "w"));

    Write("NANDFlash/locked.txt", "keep");
    ASSERT_TRUE(pfs::Set_File_Attributes(L"\\NANDFlash\\locked.txt", pfs::Attribute_Read_Only));
    // Mode "w" truncates while opening, so the read-only check has to come first for "keep" to
    // survive.
    EXPECT_FALSE(pfs::Open_Stream(L"\\NANDFlash\\locked.txt", "w"));
    EXPECT_EQ(pfs::Last_Error(), pfs::Error_Access_Denied);
    EXPECT_EQ(Read("NANDFlash/locked.txt"), "keep");
    EXPECT_TRUE(pfs::Open_Stream(L"\\NANDFlash\\locked.txt", "r"));
}

TEST_F(File_Stream_Test, SecretsAreReadableByTheDeviceUserOnly) {
    Write("NANDFlash/EmailSettingConf.txt", "old");
    ::chmod(Host("NANDFlash/EmailSettingConf.txt").c_str(), 0644);
    // The first file exists with 0644, which the mode given to open cannot change, so it needs the
    // fchmod; the second gets 0600 when it is created.
    for (const wchar_t* path : {L"\\NANDFlash\\EmailSettingConf.txt", L"\\NANDFlash\\new_secret.txt"}) {
        auto stream = pfs::Open_Stream(path, "w", pfs::File_Access::Owner_Only);
        ASSERT_TRUE(stream);
        std::fputs("secret", stream.get());
    }
    for (const char* file : {"NANDFlash/EmailSettingConf.txt", "NANDFlash/new_secret.txt"}) {
        struct stat info;
        ASSERT_EQ(::stat(Host(file).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
    }
}

// A card given a capacity fills as a card does: a write that does not fit fails whole (a log keeps
// whole rows), also when the capacity shrinks under a stream already open; what fitted stays.
TEST_F(File_Stream_Test, AWriteBeyondTheCardsCapacityFailsAsOnAFullCard) {
    fs::create_directories(Host("SDMemory/Log"));
    fs::create_directories(Host("run"));
    Write("SDMemory/other.txt", std::string(400, 'o'));
    Write("run/SDMemory.capacity", "1000\n");
    // The card has 1000 - 400 = 600 bytes left, so "wb" fits six rows of 100. The "a" pass then
    // finds it full and fits none.
    for (const char* mode : {"wb", "a"}) {
        SCOPED_TRACE(mode);
        auto stream = pfs::Open_Stream(L"\\SDMemory\\Log\\log.csv", mode);
        ASSERT_TRUE(stream);
        // Without buffering each fwrite reaches the writer at once, so a refusal shows in its own
        // return value and not at a later flush.
        std::setvbuf(stream.get(), nullptr, _IONBF, 0);
        const std::string row(100, 'r');
        int written = 0;
        while (std::fwrite(row.data(), 1, row.size(), stream.get()) == row.size()) ++written;
        EXPECT_EQ(written, std::string(mode) == "wb" ? 6 : 0);
        EXPECT_EQ(errno, ENOSPC);
        EXPECT_EQ(fs::file_size(Host("SDMemory/Log/log.csv")), 600u);
    }
    // Room made on the card is written to again; a capacity cut below what is there stops writes.
    fs::remove(Host("SDMemory/other.txt"));
    {
        auto stream = pfs::Open_Stream(L"\\SDMemory\\Log\\log.csv", "a");
        ASSERT_TRUE(stream);
        std::setvbuf(stream.get(), nullptr, _IONBF, 0);
        EXPECT_EQ(std::fwrite("1234", 1, 4, stream.get()), 4u);
        Write("run/SDMemory.capacity", "500\n");
        // The new size is seen within the stream's measuring period.
        bool refused = false;
        // Opening measured 400 bytes of room and "1234" left 396. The 397th single byte at the
        // latest forces a new measure, which finds more used than the 500 allowed.
        for (int i = 0; i < 2000 && !refused; ++i) {
            std::clearerr(stream.get());
            refused = std::fwrite("x", 1, 1, stream.get()) != 1;
        }
        EXPECT_TRUE(refused);
    }
    // Without a capacity the card is the host's file system.
    fs::remove(Host("run/SDMemory.capacity"));
    auto stream = pfs::Open_Stream(L"\\SDMemory\\Log\\log.csv", "a");
    ASSERT_TRUE(stream);
    EXPECT_EQ(std::fwrite("more", 1, 4, stream.get()), 4u);
}

}  // namespace
