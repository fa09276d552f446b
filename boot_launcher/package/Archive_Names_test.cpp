/*
 * Checks the helpers that turn raw zip metadata into device names, attributes and times, and the
 * cipher behind password-protected items. Most tests are tables of an input and its exact result.
 * Two of the name helpers work in turn: cleaning strips what it can from a stored name, and the
 * target check refuses a ".." that is left. The cipher test runs its key objects in step, since
 * the keys change with the bytes that pass through them.
 */
#include "boot_launcher/package/Archive_Names.h"

#include <gtest/gtest.h>

#include <vector>

#include "boot_launcher/package/Archive.h"
#include "boot_launcher/package/Zip_Crypto.h"
#include "platform/fs/Wide_Text.h"

namespace launcher {
namespace {

TEST(Clean_Item_Name, Drops_Drives_Leading_Separators_And_Climbs) {
    struct Case {
        const wchar_t* raw;
        const wchar_t* clean;
    };
    // A name is cut after a climb between separators of either kind: "C:\dir/sub/../x.bin" keeps
    // what follows "/../". In "a/b/../../c" the cut leaves "../c", which has no separator in front
    // and so stays.
    const Case cases[] = {
        {L"C:\\dir/sub/../x.bin", L"x.bin"},
        {L"/abs/y.txt", L"abs/y.txt"},
        {L"//share/f.txt", L"share/f.txt"},
        {L"a\\..\\b", L"b"},
        {L"a\\../b", L"b"},
        {L"a/..\\b", L"b"},
        {L"a/b/../../c", L"../c"},  // what is left begins with "..": the unzip refuses it
        {L"C:C:/x", L"x"},
        {L"../x", L"../x"},  // left as it is: the unzip refuses it
        {L"a..b/c", L"a..b/c"},
        {L"KV_LOGMX_FW/DAQApp_V105/", L"KV_LOGMX_FW/DAQApp_V105/"},
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(Clean_Item_Name(c.raw), c.clean) << platform::To_Utf8(c.raw);
}

TEST(Item_Attributes, By_Host_System) {
    struct Case {
        std::uint32_t external;
        std::uint32_t host;
        std::uint32_t attributes;
    };
    // With host 3 the upper 16 bits are a Unix mode: 0x81A4 has the owner's write bit 0x80 and
    // gives the archive bit 0x20 alone, while 0x8124 lacks it and gains read-only, 0x21. With a
    // DOS-like host the low byte is taken over as it stands.
    const Case cases[] = {
        {0x40000000 | 0x00800000, 3, 0x30},  // Unix folder, owner may write
        {0x81A40000, 3, 0x20},               // -rw-r--r-- file
        {0x81240000, 3, 0x21},               // -r--r--r--: read-only
        {0xA1FF0000, 3, 0x420},              // lrwxrwxrwx: a symbolic link
        {0xA1FF0000, 0, 0x00},               // the same bits from a DOS host are no mode
        {0x27, 0, 0x27},                     // DOS: read-only, hidden, system, archive
        {0x10, 11, 0x10},                    // NTFS folder without the archive bit
        {0x10, 10, 0x21},                    // host 10 is not a DOS host: Unix bits (none) apply
        {0x02, 14, 0x02},
        {0x01, 7, 0x01},
    };
    for (const Case& c : cases) {
        // The shift binds tighter than the bar, so the host lands in the upper byte and 20 in the
        // lower one: host 3 gives 0x0314.
        EXPECT_EQ(Item_Attributes(c.external, c.host << 8 | 20), c.attributes)
            << std::hex << c.external << " host " << std::dec << c.host;
    }
}

TEST(Extended_Timestamp, Flags_Pick_The_Times_Inside_The_Field) {
    auto le32 = [](std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                                         static_cast<std::uint8_t>(u >> 16),
                                         static_cast<std::uint8_t>(u >> 24)};
    };
    // Seconds since 1970 become 100-nanosecond ticks since 1601; the signed argument lets -3000
    // land before 1970.
    auto ft = [](std::int64_t seconds) {
        return static_cast<platform::File_Time>(seconds * 10000000 + 116444736000000000LL);
    };
    // Another block first, then "UT" with write, access and creation times.
    std::vector<std::uint8_t> extra{0x0A, 0x00, 0x02, 0x00, 0xAA, 0xBB, 0x55, 0x54, 13, 0, 0x07};
    // The length 13 is one flags byte plus three times of four bytes, and flags 7 announce all
    // three.
    for (std::int32_t t : {1000, 2000, -3000}) {
        auto bytes = le32(t);
        extra.insert(extra.end(), bytes.begin(), bytes.end());
    }
    Item_Times times{.access = 2, .creation = 3, .write = 1};
    Apply_Extended_Timestamp(extra, times);
    EXPECT_EQ(times.write, ft(1000));
    EXPECT_EQ(times.access, ft(2000));
    EXPECT_EQ(times.creation, ft(-3000));

    // Flags for all three, but the field ends after the write time.
    std::vector<std::uint8_t> short_field{0x55, 0x54, 13, 0, 0x07, 0x10, 0x00, 0x00, 0x00, 0x01};
    // Six bytes follow a header that promises 13: the flags, a write time of 16 and one stray
    // byte, too few for the access time.
    Item_Times kept{.access = 2, .creation = 3, .write = 1};
    Apply_Extended_Timestamp(short_field, kept);
    EXPECT_EQ(kept.write, ft(16));
    EXPECT_EQ(kept.access, 2u);
    EXPECT_EQ(kept.creation, 3u);

    // Nothing to use.
    Item_Times none{.access = 2, .creation = 3, .write = 1};
    // The first block has no room for its flags byte, and the second claims 65535 bytes where one
    // follows.
    Apply_Extended_Timestamp(std::vector<std::uint8_t>{0x55, 0x54, 0x00, 0x00}, none);
    Apply_Extended_Timestamp(std::vector<std::uint8_t>{0x0A, 0x00, 0xFF, 0xFF, 0x00}, none);
    EXPECT_EQ(none.write, 1u);
}

TEST(Dos_Item_Times, Invalid_Calendar_Time_Gives_Zero) {
    // Month 0.
    const Item_Times times = Dos_Item_Times((41u << 9 | 0u << 5 | 4u) << 16);
    EXPECT_EQ(times.write, 0u);
    // The same date with month 3 is valid, so the zero above comes from the month and not from the
    // midnight time.
    EXPECT_NE(Dos_Item_Times((41u << 9 | 3u << 5 | 4u) << 16).write, 0u);
}

TEST(Target_Paths, Base_Folder_Safety_And_Split) {
    // A separator is added only where the folder ends without one, because targets are later
    // appended to it directly.
    EXPECT_EQ(Normalize_Base_Folder(L"\\NANDFlash"), L"\\NANDFlash/");
    EXPECT_EQ(Normalize_Base_Folder(L"\\NANDFlash\\"), L"\\NANDFlash\\");
    EXPECT_EQ(Normalize_Base_Folder(L""), L"/");

    for (const wchar_t* safe : {L"a/b.txt", L"KV_LOGMX_FW/", L"a..b", L"...", L"\\Temp\\x.bin", L"./a"}) {
        EXPECT_TRUE(Is_Safe_Target(safe)) << platform::To_Utf8(safe);
    }
    for (const wchar_t* unsafe : {L"..", L"../a", L"a/..", L"a\\..\\b", L"/..", L"a/../b"}) {
        EXPECT_FALSE(Is_Safe_Target(unsafe)) << platform::To_Utf8(unsafe);
    }
    EXPECT_FALSE(Is_Safe_Target(std::wstring(L"a\0b", 3)));

    EXPECT_TRUE(Is_Absolute_Target(L"\\Temp\\x.bin"));
    EXPECT_TRUE(Is_Absolute_Target(L"C:x"));
    EXPECT_FALSE(Is_Absolute_Target(L"a/b"));

    Split_Path split = Split_Target_Path(L"KV_LOGMX_FW/DAQApp\\a.exe");
    EXPECT_EQ(split.folder, L"KV_LOGMX_FW/DAQApp\\");
    EXPECT_EQ(split.file, L"a.exe");
    split = Split_Target_Path(L"a.exe");
    EXPECT_EQ(split.folder, L"");
    EXPECT_EQ(split.file, L"a.exe");
}

TEST(Zip_Crypto, Check_Byte_Comes_From_The_Crc_Or_The_Time) {
    // Bit 3 of the flags picks the source: 0x01 takes the CRC's top byte 0xAB, 0x09 the time's
    // second byte from below, 0xCD.
    EXPECT_EQ(Zip_Crypto_Check_Byte(0xAB123456, 0x1234CDEF, 0x01), 0xAB);
    EXPECT_EQ(Zip_Crypto_Check_Byte(0xAB123456, 0x1234CDEF, 0x09), 0xCD);
    // Encrypting and decrypting with the same password gives the bytes back; another does not.
    Zip_Crypto_Keys writer("secret");
    Zip_Crypto_Keys reader("secret");
    Zip_Crypto_Keys wrong("Secret");
    int differing = 0;
    for (int i = 0; i < 64; ++i) {
        const auto plain = static_cast<std::uint8_t>(i * 37);
        const std::uint8_t cipher = writer.Encrypt(plain);
        EXPECT_EQ(reader.Decrypt(cipher), plain);
        differing += wrong.Decrypt(cipher) != plain ? 1 : 0;
    }
    // A wrong key still matches a byte about once in 256, so a few equal bytes must be tolerated.
    EXPECT_GT(differing, 48);
}

}  // namespace
}  // namespace launcher
