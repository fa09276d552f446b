/*
 * Drives the archive interface from end to end on zip files placed in a test device's folders. One
 * group works on a crafted archive and covers records, searching, the three kinds of target and
 * the refusal of names or sources. The second group covers encryption, first with a crafted
 * archive and then with packages made by a zip tool and compared with their source. Results are
 * checked on the host's files beside the returned codes, since refusals must also leave no file
 * behind.
 */
#include "boot_launcher/package/Archive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "boot_launcher/package/Archive_Names.h"
#include "boot_launcher/package/Zip_Crypto.h"
#include "boot_launcher/package/testing/Package_Test_Support.h"
#include "platform/fs/File_Stream.h"
#include "platform/fs/File_System.h"
#include "platform/fs/Wide_Text.h"

namespace launcher {
namespace {

using namespace launcher::testing;

// Item indexes of the crafted "meta" archive.
enum Meta_Item : std::int32_t {
    // The values are the items' positions in the archive, counted from 0, so the order here has to
    // match it; Meta_Count, 12, is the number of items.
    Meta_X_Bin,
    Meta_Share,
    Meta_Folder,
    Meta_Ut,
    Meta_Dos,
    Meta_Readme,
    Meta_Empty,
    Meta_Big,
    Meta_Big_Deflated,
    Meta_Bzip2,
    Meta_Program,
    Meta_Up,
    Meta_Count
};

// Opens the crafted archive anew for each test, so no cached record or half-read item passes from
// one to the next. A failed ASSERT in SetUp keeps the test body from running, so the tests use the
// handle without a check.
class Archive_Test : public Package_Test {
protected:
    void SetUp() override {
        Package_Test::SetUp();
        meta_path_ = Crafted("meta", "meta.zip");
        archive_.reset(Archive_Open_File(L"\\Hard Disk\\meta.zip", nullptr));
        ASSERT_TRUE(archive_);
    }
    Archive_Handle* Meta() { return archive_.get(); }

    stdfs::path meta_path_;
    Archive_Ptr archive_;
};

TEST_F(Archive_Test, Global_Record_Gives_The_Item_Count) {
    Archive_Item cached;
    // Fills the reader's one-record cache before the global query, which must neither use nor
    // replace it.
    ASSERT_EQ(Archive_Get_Item(Meta(), Meta_Readme, &cached), ARCHIVE_OK);
    Archive_Item global;
    // Stale values show that the query resets the whole record and not just its index.
    global.name = L"stale";
    global.attributes = 7;
    ASSERT_EQ(Archive_Get_Item(Meta(), -1, &global), ARCHIVE_OK);
    EXPECT_EQ(global.index, Meta_Count);
    EXPECT_TRUE(global.name.empty());
    EXPECT_EQ(global.attributes, 0u);
    EXPECT_EQ(global.write_time, 0u);
    EXPECT_EQ(global.unpacked_size, 0u);
    // The cached record is untouched: the same index still gives it.
    Archive_Item again;
    ASSERT_EQ(Archive_Get_Item(Meta(), Meta_Readme, &again), ARCHIVE_OK);
    EXPECT_EQ(again.name, L"README.txt");
}

TEST_F(Archive_Test, Bad_Indexes_And_Handles) {
    Archive_Item item;
    EXPECT_EQ(Archive_Get_Item(Meta(), -2, &item), ARCHIVE_ARGS);
    EXPECT_EQ(Archive_Get_Item(Meta(), Meta_Count, &item), ARCHIVE_ARGS);
    item.index = 5;
    item.name = L"x";
    item.unpacked_size = 9;
    EXPECT_EQ(Archive_Get_Item(nullptr, 0, &item), ARCHIVE_ARGS);
    EXPECT_EQ(item.index, 0);
    EXPECT_TRUE(item.name.empty());
    EXPECT_EQ(item.unpacked_size, 0u);

    // Carries a mark other than a reader's, so each call has to look at the mark before it treats
    // the handle as a reader.
    Archive_Handle not_a_reader;
    not_a_reader.kind_mark = 2;
    EXPECT_EQ(Archive_Get_Item(&not_a_reader, 0, &item), ARCHIVE_WRONG_HANDLE);
    EXPECT_EQ(Archive_Unzip_To_File(&not_a_reader, 0, L"x"), ARCHIVE_WRONG_HANDLE);
    EXPECT_EQ(Archive_Close(&not_a_reader), ARCHIVE_WRONG_HANDLE);
    EXPECT_EQ(Archive_Close(nullptr), ARCHIVE_ARGS);
    EXPECT_FALSE(Archive_Is_Reader_Handle(&not_a_reader));
    EXPECT_FALSE(Archive_Is_Reader_Handle(nullptr));
    EXPECT_TRUE(Archive_Is_Reader_Handle(Meta()));

    // Both ends of the range are refused: -1 has a meaning for the record query, but names no item
    // to unpack.
    EXPECT_EQ(Archive_Unzip_To_File(Meta(), Meta_Count, L"x"), ARCHIVE_ARGS);
    EXPECT_EQ(Archive_Unzip_To_File(Meta(), -1, L"x"), ARCHIVE_ARGS);
    std::uint8_t buffer[4];
    EXPECT_EQ(Archive_Unzip_To_Memory(Meta(), Meta_Count, buffer, sizeof buffer), ARCHIVE_ARGS);
}

TEST_F(Archive_Test, Records_Carry_Cleaned_Names_Attributes_Sizes_And_Times) {
    // The upper 16 bits hold the years since 1980, the month and the day, the lower ones hours,
    // minutes and seconds in steps of two, so the final 4 means 8 seconds. The helper gives the
    // device time that the records below must match.
    platform::File_Time dos_time =
        Dos_Item_Times((((2021 - 1980) << 9 | 3 << 5 | 4) << 16) | (5 << 11 | 6 << 5 | 4)).write;
    ASSERT_NE(dos_time, 0u);
    struct Case {
        Meta_Item index;
        const wchar_t* name;
        std::uint32_t attributes;
        std::uint32_t unpacked;
    };
    const Case cases[] = {
        {Meta_X_Bin, L"x.bin", 0x20, 1},
        {Meta_Share, L"share/f.txt", 0x20, 5},
        {Meta_Folder, L"folder/", 0x30, 0},  // host 3, bits 0x40000000 and 0x00800000
        {Meta_Dos, L"dos.txt", 0x21, 3},     // host 0: DOS read-only and archive bits
        {Meta_Big, L"big.bin", 0x20, 40000},
        {Meta_Up, L"..\\up.txt", 0x20, 2},  // not changed by the cleaning; refused by the unzip
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        Archive_Item item;
        ASSERT_EQ(Archive_Get_Item(Meta(), c.index, &item), ARCHIVE_OK);
        EXPECT_EQ(item.index, c.index);
        EXPECT_EQ(item.name, c.name);
        EXPECT_EQ(item.attributes, c.attributes);
        EXPECT_EQ(item.unpacked_size, c.unpacked);
        EXPECT_EQ(item.write_time, dos_time);
        EXPECT_EQ(item.access_time, dos_time);
        EXPECT_EQ(item.creation_time, dos_time);
    }
    Archive_Item big;
    ASSERT_EQ(Archive_Get_Item(Meta(), Meta_Big_Deflated, &big), ARCHIVE_OK);
    EXPECT_LT(big.packed_size, big.unpacked_size);

    // A "UT" block with flag 1 gives the write time only.
    Archive_Item ut;
    ASSERT_EQ(Archive_Get_Item(Meta(), Meta_Ut, &ut), ARCHIVE_OK);
    EXPECT_EQ(ut.write_time,
              1600000000ull * platform::File_Time_Per_Second + platform::File_Time_Of_Unix_Epoch);
    EXPECT_EQ(ut.access_time, dos_time);
    EXPECT_EQ(ut.creation_time, dos_time);
}

TEST_F(Archive_Test, Items_Met_Backwards_Read_The_Same) {
    // Each step down asks for an item before the current one, so the reader returns to the first
    // item and walks forward again.
    for (std::int32_t index = Meta_Count - 1; index >= 0; --index) {
        if (index == Meta_Bzip2) continue;
        Archive_Item item;
        ASSERT_EQ(Archive_Get_Item(Meta(), index, &item), ARCHIVE_OK);
        EXPECT_EQ(item.index, index);
    }
}

TEST_F(Archive_Test, Method_Other_Than_Stored_Or_Deflated_Is_Corrupt) {
    Archive_Item item;
    EXPECT_EQ(Archive_Get_Item(Meta(), Meta_Bzip2, &item), ARCHIVE_CORRUPT);
    // Unzip reads the record before it creates anything, so the refusal comes with no file made.
    EXPECT_EQ(Archive_Unzip_To_File(Meta(), Meta_Bzip2, L"bz.bin"), ARCHIVE_CORRUPT);
    EXPECT_FALSE(stdfs::exists(Root() / "bz.bin"));
}

TEST_F(Archive_Test, Unzip_To_File_Under_The_Base_Folder) {
    ASSERT_EQ(Archive_Set_Base_Folder(Meta(), L"\\NANDFlash\\"), ARCHIVE_OK);
    // The old file is longer than the new one: were it not cut on opening, 91 bytes of 0xEE would
    // follow the 9 of "program a".
    Write_Host_Bytes(Flash() / "KV_LOGMX_FW" / "DAQApp" / "a.exe", Bytes(100, 0xEE));  // replaced
    Archive_Item item;
    ASSERT_EQ(Archive_Get_Item(Meta(), Meta_Program, &item), ARCHIVE_OK);
    ASSERT_EQ(Archive_Unzip_To_File(Meta(), Meta_Program, item.name), ARCHIVE_OK);
    const Bytes expected{'p', 'r', 'o', 'g', 'r', 'a', 'm', ' ', 'a'};
    EXPECT_EQ(Read_Host_Bytes(Flash() / "KV_LOGMX_FW" / "DAQApp" / "a.exe"), expected);
    platform::File_Time write = 0;
    // Read back through the platform, since the reader sets a host time that the device's clock
    // mapping has to turn into item.write_time again.
    ASSERT_TRUE(
        platform::fs::Get_File_Times(L"\\NANDFlash\\KV_LOGMX_FW\\DAQApp\\a.exe", nullptr, nullptr, &write));
    EXPECT_EQ(write, item.write_time);

    // Into new folders, with a base folder given without its separator.
    ASSERT_EQ(Archive_Set_Base_Folder(Meta(), L"\\NANDFlash\\new"), ARCHIVE_OK);
    // Neither "new" nor "share" exists yet: the base folder is made first, then the item's folder,
    // then the file.
    EXPECT_EQ(Archive_Unzip_To_File(Meta(), Meta_Share, L"share/f.txt"), ARCHIVE_OK);
    EXPECT_EQ(Read_Host_Bytes(Flash() / "new" / "share" / "f.txt"), (Bytes{'s', 'h', 'a', 'r', 'e'}));

    // An item without data gives an empty file, with its times.
    EXPECT_EQ(Archive_Unzip_To_File(Meta(), Meta_Empty, L"empty.bin"), ARCHIVE_OK);
    EXPECT_TRUE(stdfs::exists(Flash() / "new" / "empty.bin"));
    EXPECT_EQ(stdfs::file_size(Flash() / "new" / "empty.bin"), 0u);

    // A read-only item becomes a read-only file.
    EXPECT_EQ(Archive_Unzip_To_File(Meta(), Meta_Dos, L"dos.txt"), ARCHIVE_OK);
    EXPECT_EQ(
        platform::fs::Get_File_Attributes(L"\\NANDFlash\\new\\dos.txt") & platform::fs::Attribute_Read_Only,
        platform::fs::Attribute_Read_Only);
}

TEST_F(Archive_Test, Folder_Items_And_Absolute_Targets) {
    ASSERT_EQ(Archive_Set_Base_Folder(Meta(), L"\\NANDFlash\\"), ARCHIVE_OK);
    EXPECT_EQ(Archive_Unzip_To_File(Meta(), Meta_Folder, L"folder/"), ARCHIVE_OK);
    EXPECT_TRUE(stdfs::is_directory(Flash() / "folder"));
    EXPECT_TRUE(Files_Under(Flash() / "folder").empty());

    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    // A folder has no data, so a handle gets nothing and the call still succeeds.
    EXPECT_EQ(Archive_Unzip_To_Handle(Meta(), Meta_Folder, out), ARCHIVE_OK);
    EXPECT_EQ(std::ftell(out), 0);
    std::fclose(out);

    // A path that begins with a separator ignores the base folder.
    EXPECT_EQ(Archive_Unzip_To_File(Meta(), Meta_X_Bin, L"\\Temp\\x.bin"), ARCHIVE_OK);
    EXPECT_EQ(Read_Host_Bytes(Root() / "Temp" / "x.bin"), Bytes{'x'});
}

TEST_F(Archive_Test, Names_That_Could_Climb_Are_Refused_And_Nothing_Is_Written) {
    ASSERT_EQ(Archive_Set_Base_Folder(Meta(), L"\\NANDFlash\\inner\\"), ARCHIVE_OK);
    const std::wstring targets[] = {L"..\\up.txt",
                                    L"../up.txt",
                                    L"a/../../up.txt",
                                    L"a\\..",
                                    L"\\NANDFlash\\..\\up.txt",
                                    std::wstring(L"up\0.txt", 7)};
    // Each target holds a whole ".." component or a NUL; the position, the kind of separator and a
    // leading separator make no difference. The last string's length of 7 counts its NUL, which a
    // plain literal would end at.
    for (const std::wstring& target : targets) {
        EXPECT_EQ(Archive_Unzip_To_File(Meta(), Meta_Up, target), ARCHIVE_NO_FILE);
    }
    // The item's own name is refused too.
    Archive_Item item;
    ASSERT_EQ(Archive_Get_Item(Meta(), Meta_Up, &item), ARCHIVE_OK);
    EXPECT_EQ(Archive_Unzip_To_File(Meta(), Meta_Up, item.name), ARCHIVE_NO_FILE);
    // Just the archive itself is left, so neither a file nor the base folder "inner" was made
    // before the refusal.
    EXPECT_EQ(Files_Under(Root()), std::vector<stdfs::path>{"Hard Disk/meta.zip"});
}

TEST_F(Archive_Test, Memory_Unzip_In_Pieces) {
    for (Meta_Item index : {Meta_Big, Meta_Big_Deflated}) {
        SCOPED_TRACE(index);
        Bytes whole;
        Bytes buffer(16384);
        std::vector<Archive_Result> results;
        // 40000 bytes through a buffer of 16384 take three calls: two full pieces and then 7232
        // bytes. The size of the last piece has to be worked out here, because the call does not
        // return it.
        for (int i = 0; i < 3; ++i) {
            Archive_Result result = Archive_Unzip_To_Memory(Meta(), index, buffer.data(), 16384);
            results.push_back(result);
            whole.insert(whole.end(), buffer.begin(), buffer.begin() + (i < 2 ? 16384 : 40000 - 2 * 16384));
        }
        EXPECT_EQ(results, (std::vector<Archive_Result>{ARCHIVE_MORE, ARCHIVE_MORE, ARCHIVE_OK}));
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(Archive_Unzip_To_Handle(Meta(), index, out), ARCHIVE_OK);
        ASSERT_EQ(std::ftell(out), 40000);
        Bytes from_handle(40000);
        std::rewind(out);
        ASSERT_EQ(std::fread(from_handle.data(), 1, from_handle.size(), out), from_handle.size());
        std::fclose(out);
        EXPECT_EQ(whole, from_handle);
    }
    Bytes expected(40000);
    // The crafted pattern runs from 0 to 199 over and over, which pins the content itself; above,
    // the two ways of unpacking were compared just with each other.
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<std::uint8_t>(i % 200);
    Bytes buffer(40000);
    EXPECT_EQ(Archive_Unzip_To_Memory(Meta(), Meta_Big_Deflated, buffer.data(), 40000), ARCHIVE_OK);
    EXPECT_EQ(buffer, expected);
}

TEST_F(Archive_Test, Unzip_To_Handle_Writes_At_Its_Position) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    std::fputs("head:", out);
    ASSERT_EQ(Archive_Unzip_To_Handle(Meta(), Meta_Readme, out), ARCHIVE_OK);
    std::rewind(out);
    char text[32] = {};
    ASSERT_EQ(std::fread(text, 1, sizeof text - 1, out), 13u);
    std::fclose(out);
    EXPECT_STREQ(text, "head:read me\n");
}

TEST_F(Archive_Test, Find_By_Name) {
    std::int32_t index = 99;
    Archive_Item item;
    EXPECT_EQ(Archive_Find_Item(Meta(), L"readme.TXT", true, &index, &item), ARCHIVE_OK);
    EXPECT_EQ(index, Meta_Readme);
    EXPECT_EQ(item.name, L"README.txt");

    // Both outputs hold old values here, index from the search above, and a miss must reset them
    // to -1 and an empty record.
    item.name = L"stale";
    item.unpacked_size = 5;
    EXPECT_EQ(Archive_Find_Item(Meta(), L"readme.TXT", false, &index, &item), ARCHIVE_NOT_FOUND);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(item.index, -1);
    EXPECT_TRUE(item.name.empty());
    EXPECT_EQ(item.unpacked_size, 0u);

    // 300 bytes are more than the library's search takes, and the reader answers that as not
    // found. Null outputs are allowed on a miss as on a hit.
    EXPECT_EQ(Archive_Find_Item(Meta(), std::wstring(300, L'a'), true, nullptr, nullptr), ARCHIVE_NOT_FOUND);
    EXPECT_EQ(Archive_Find_Item(Meta(), L"big.bin", false, nullptr, nullptr), ARCHIVE_OK);
}

TEST_F(Archive_Test, Open_From_Handles_And_Memory) {
    const Bytes archive = Read_Host_Bytes(meta_path_);
    // An archive that ends a larger file, read from a stream positioned at its first byte.
    Bytes larger = Pseudo_Random(1000, 1);
    // With the archive at byte 1000, each position the library asks for from the start has to be
    // shifted by that much.
    larger.insert(larger.end(), archive.begin(), archive.end());
    Write_Host_Bytes(Disk() / "larger.bin", larger);
    platform::fs::Stream stream = platform::fs::Open_Stream(L"\\Hard Disk\\larger.bin", "rb");
    ASSERT_TRUE(stream);
    ASSERT_EQ(std::fseek(stream.get(), 1000, SEEK_SET), 0);
    Archive_Ptr from_handle(Archive_Open_Handle(stream.get(), nullptr));
    ASSERT_TRUE(from_handle);
    Archive_Item item;
    ASSERT_EQ(Archive_Get_Item(from_handle.get(), -1, &item), ARCHIVE_OK);
    EXPECT_EQ(item.index, Meta_Count);
    std::uint8_t text[8];
    EXPECT_EQ(Archive_Unzip_To_Memory(from_handle.get(), Meta_Readme, text, sizeof text), ARCHIVE_OK);
    EXPECT_EQ(std::memcmp(text, "read me\n", 8), 0);
    from_handle.reset();
    EXPECT_NE(std::ftell(stream.get()), -1) << "the caller's stream stays open";

    // The vector has to outlive this archive, because the reader works on the block in place.
    Archive_Ptr from_memory(
        Archive_Open_Memory(archive.data(), static_cast<std::uint32_t>(archive.size()), nullptr));
    ASSERT_TRUE(from_memory);
    EXPECT_EQ(Archive_Find_Item(from_memory.get(), L"dos.txt", false, nullptr, &item), ARCHIVE_OK);
    EXPECT_EQ(item.index, Meta_Dos);

    // A stream that cannot tell its position.
    std::FILE* pipe = popen(("cat " + Quote(meta_path_)).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // Telling the position of a pipe fails, so the reader stops with ARCHIVE_SEEK, which shows
    // here as a null handle.
    EXPECT_EQ(Archive_Open_Handle(pipe, nullptr), nullptr);
    pclose(pipe);
}

TEST_F(Archive_Test, Sources_Without_An_Archive_Give_No_Handle) {
    Write_Host_Bytes(Disk() / "text.zip", Bytes(5000, 'x'));
    EXPECT_EQ(Archive_Open_File(L"\\Hard Disk\\missing.zip", nullptr), nullptr);
    EXPECT_EQ(Archive_Open_File(L"\\Hard Disk\\text.zip", nullptr), nullptr);
    const Bytes nothing(100, 0);
    EXPECT_EQ(Archive_Open_Memory(nothing.data(), static_cast<std::uint32_t>(nothing.size()), nullptr),
              nullptr);
    // The first half holds items but not the directory at the end, without which the library finds
    // no archive.
    const Bytes archive = Read_Host_Bytes(meta_path_);
    EXPECT_EQ(Archive_Open_Memory(archive.data(), static_cast<std::uint32_t>(archive.size() / 2), nullptr),
              nullptr);
}

TEST_F(Package_Test, Encrypted_Items_Checked_Against_Their_Crc) {
    Crafted("encrypted", "encrypted.zip");
    Bytes text;
    for (int i = 0; i < 3000; ++i) {
        for (char c : std::string("deflated text ")) text.push_back(static_cast<std::uint8_t>(c));
    }
    Archive_Ptr archive(Archive_Open_File(L"\\Hard Disk\\encrypted.zip", "secret"));
    ASSERT_TRUE(archive);
    ASSERT_EQ(Archive_Set_Base_Folder(archive.get(), L"\\NANDFlash\\"), ARCHIVE_OK);
    EXPECT_EQ(Archive_Unzip_To_File(archive.get(), 0, L"stored.bin"), ARCHIVE_OK);
    EXPECT_EQ(Archive_Unzip_To_File(archive.get(), 1, L"deflated.txt"), ARCHIVE_OK);
    EXPECT_EQ(Read_Host_Bytes(Flash() / "stored.bin"), Pseudo_Random(30000, 5));
    EXPECT_EQ(Read_Host_Bytes(Flash() / "deflated.txt"), text);

    Archive_Ptr wrong(Archive_Open_File(L"\\Hard Disk\\encrypted.zip", "secreT"));
    // A wrong password does not show on opening, since the directory is not encrypted; it shows
    // with the first read of an item's data.
    ASSERT_TRUE(wrong);
    Bytes buffer(100);
    EXPECT_EQ(Archive_Unzip_To_Memory(wrong.get(), 0, buffer.data(), 100), ARCHIVE_PASSWORD);
    EXPECT_EQ(Archive_Unzip_To_Memory(wrong.get(), 1, buffer.data(), 100), ARCHIVE_PASSWORD);
}

// One wrong password in 256 passes the header's check byte; its data must still be refused as a
// wrong password, with no file left behind.
TEST_F(Package_Test, A_Wrong_Password_That_Passes_The_Check_Byte_Is_Still_Refused) {
    Crafted("encrypted", "encrypted.zip");
    const Bytes zip = Read_Host_Bytes(Disk() / "encrypted.zip");
    auto u16 = [&](std::size_t at) { return static_cast<std::size_t>(zip[at] | zip[at + 1] << 8); };
    auto u32 = [&](std::size_t at) {
        // The top byte is widened before its shift, because a value of 0x80 or more would not fit
        // a signed int.
        return static_cast<std::uint32_t>(zip[at] | zip[at + 1] << 8 | zip[at + 2] << 16) |
               static_cast<std::uint32_t>(zip[at + 3]) << 24;
    };
    std::size_t local = 0;  // the items' local headers follow one another from the start
    for (std::int32_t index : {0, 1}) {
        SCOPED_TRACE(index);
        ASSERT_EQ(u32(local), 0x04034B50u);
        // Offsets 14, 10 and 6 of a local header hold the CRC, the time with the date, and the
        // flags that choose between them.
        const std::uint32_t check = Zip_Crypto_Check_Byte(u32(local + 14), u32(local + 10), u16(local + 6));
        // The data follows the 30 fixed bytes, the name and the extra field, whose lengths stand
        // at offsets 26 and 28.
        const std::size_t data = local + 30 + u16(local + 26) + u16(local + 28);
        std::string password;
        // One candidate in 256 or so matches, so the limit of 100000 just keeps a broken cipher
        // from looping without end.
        for (int n = 0; n < 100000 && password.empty(); ++n) {
            std::string candidate = "wrong" + std::to_string(n);
            Zip_Crypto_Keys keys(candidate);
            std::uint8_t last = 0;
            // Only the last byte of the header is compared, but the bytes before it have to be
            // decrypted first to bring the keys there.
            for (std::size_t i = 0; i < Zip_Crypto_Header_Size; ++i) last = keys.Decrypt(zip[data + i]);
            if (last == check) password = candidate;
        }
        ASSERT_FALSE(password.empty());
        Archive_Ptr archive(Archive_Open_File(L"\\Hard Disk\\encrypted.zip", password.c_str()));
        ASSERT_TRUE(archive);
        ASSERT_EQ(Archive_Set_Base_Folder(archive.get(), L"\\NANDFlash\\"), ARCHIVE_OK);
        EXPECT_EQ(Archive_Unzip_To_File(archive.get(), index, L"item.bin"), ARCHIVE_PASSWORD);
        EXPECT_FALSE(stdfs::exists(Flash() / "item.bin"));
        // The packed size at offset 18 includes the encryption header, so the next local header
        // starts right after it. The walk relies on sizes in the local header, with no descriptor
        // behind the data.
        local = data + u32(local + 18);
    }
}

// The loop of the installation, with a password.
void Unpack_All(const wchar_t* archive_path, const char* password) {
    Archive_Ptr archive(Archive_Open_File(archive_path, password));
    ASSERT_TRUE(archive);
    Archive_Item global;
    ASSERT_EQ(Archive_Get_Item(archive.get(), -1, &global), ARCHIVE_OK);
    ASSERT_EQ(Archive_Set_Base_Folder(archive.get(), L"\\NANDFlash\\"), ARCHIVE_OK);
    for (std::int32_t i = 0; i < global.index; ++i) {
        Archive_Item item;
        ASSERT_EQ(Archive_Get_Item(archive.get(), i, &item), ARCHIVE_OK);
        ASSERT_EQ(Archive_Unzip_To_File(archive.get(), i, item.name), ARCHIVE_OK)
            << platform::To_Utf8(item.name);
    }
}

TEST_F(Zip_Tool_Test, Encrypted_Packages_Unpack_With_Their_Password) {
    struct Case {
        const char* options;
        bool to_stdout;  // written as a stream: the items carry data descriptors
    };
    // The streamed case takes its check byte from the time and not the CRC, which is not known yet
    // when the header is written. The last case stores items without compression and without
    // folder entries, so the folders must come from the files' own paths.
    const Case cases[] = {{"-P secret", false}, {"-P secret", true}, {"-D -0 -P secret", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options + std::string(c.to_stdout ? " (stream)" : ""));
        // A tree left by the previous case would hide items that the next one failed to unpack.
        stdfs::remove_all(Flash() / "KV_LOGMX_FW");
        Make_Zip(c.options, c.to_stdout);
        Unpack_All(L"\\Hard Disk\\KV_LOGMX_FW.zip", "secret");
        Expect_Identical_To_Source(Flash());
    }
}

TEST_F(Zip_Tool_Test, Encrypted_Item_Without_Or_With_A_Wrong_Password) {
    Make_Zip("-P secret", false);
    // The cast gives the list one element type; a bare nullptr beside strings would not deduce.
    for (const char* password : {static_cast<const char*>(nullptr), "Secret", ""}) {
        SCOPED_TRACE(password == nullptr ? "none" : password);
        Archive_Ptr archive(Archive_Open_File(L"\\Hard Disk\\KV_LOGMX_FW.zip", password));
        ASSERT_TRUE(archive);
        std::int32_t index = -1;
        // Names are not encrypted, so the search works whatever the password.
        ASSERT_EQ(
            Archive_Find_Item(archive.get(), L"KV_LOGMX_FW/DAQApp_V105/KAVRIui.exe", false, &index, nullptr),
            ARCHIVE_OK);
        ASSERT_EQ(Archive_Set_Base_Folder(archive.get(), L"\\NANDFlash\\"), ARCHIVE_OK);
        EXPECT_EQ(Archive_Unzip_To_File(archive.get(), index, L"k.exe"), ARCHIVE_PASSWORD);
        EXPECT_FALSE(stdfs::exists(Flash() / "k.exe"));
        std::uint8_t buffer[64];
        EXPECT_EQ(Archive_Unzip_To_Memory(archive.get(), index, buffer, sizeof buffer), ARCHIVE_PASSWORD);
    }
}

}  // namespace
}  // namespace launcher
