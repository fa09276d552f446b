// Fuzz target: arbitrary bytes as a stored log, opened by the reader and loaded block by block
// as the home screen loads it. Whatever the file holds, the reader stays within its 32 channels
// and four selected, keeps texts and labels within their capacities, hands only the six value
// formats on, and stores only finite values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <source_location>
#include <string_view>

#include "platform/fs/File_Stream.h"
#include "platform/fs/File_System.h"
#include "platform/testing/Temp_Device_Root.h"
#include "ui/review/ReviewMode_ReadFile.h"

namespace {

namespace rf = ReviewMode_ReadFile;

constexpr std::wstring_view Log_Path = L"\\NANDFlash\\fuzz.csv";

struct Fuzz_World {
    platform::testing::Temp_Device_Root root;
    Review_Data_Store store;
    rf::Log_Reader reader;

    Fuzz_World() {
        if (!platform::fs::Create_Directory(L"\\NANDFlash")) std::abort();
        if (!reader.Set_File_Name("\\NANDFlash\\fuzz.csv")) std::abort();
    }
};

Fuzz_World& World() {
    static Fuzz_World world;
    return world;
}

// A broken promise names its line before the fuzzer keeps the input.
void Check(bool condition, std::source_location where = std::source_location::current()) {
    if (condition) return;
    std::fprintf(stderr, "check failed at %s:%u\n", where.file_name(), static_cast<unsigned>(where.line()));
    std::abort();
}

void Check_Channels(const rf::Log_Reader& reader) {
    const int count = reader.Get_Channel_Count();
    Check(count >= 0 && count <= review_log::Max_Channels);
    const auto& list = reader.Channel_List();
    Check(list.Rows() && list.Rows()->Size() == static_cast<std::size_t>(count));
    const auto& selected = list.Selected();
    Check(selected.size() <= 4);
    for (std::size_t i = 0; i < selected.size(); ++i)
        Check(selected[i] == static_cast<int>(i) && selected[i] < count);
    for (int n = 0; n < count; ++n) {
        const auto& info = reader.Channel_Info()[static_cast<std::size_t>(n)];
        Check(info.Channel_Number.size() <= ReviewChannelInfo::Channel_Number_Capacity);
        Check(info.Channel_Name.size() <= ReviewChannelInfo::Channel_Name_Capacity);
        Check(info.Colour_Name.size() <= ReviewChannelInfo::Colour_Name_Capacity);
        Check(info.Input_Type.size() <= ReviewChannelInfo::Input_Type_Capacity);
        Check(info.Eng_Unit.size() <= ReviewChannelInfo::Eng_Unit_Capacity);
        bool known_format = info.Value_Format.empty();
        for (auto format : review_log::Value_Formats)
            known_format = known_format || info.Value_Format == format;
        Check(known_format);
        for (double number : {info.Graph_Min, info.Graph_Max, info.Display_Range_Low, info.Display_Range}) {
            Check(std::isfinite(number));
        }
        Check(std::isfinite(info.Moving_Average_Filter));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz_World& world = World();
    {
        auto stream = platform::fs::Open_Stream(Log_Path, "wb");
        Check(stream != nullptr);
        Check(std::fwrite(data, 1, size, stream.get()) == size);
    }
    const int result = world.reader.Read_Full_File();
    Check(result == rf::Read_Ok || result == rf::Read_Empty_Log || result == rf::Read_Corrupted_Log);
    Check(world.reader.Is_File_Open() == (result == rf::Read_Ok));
    Check(world.reader.Get_Record_Total() >= 0);
    Check_Channels(world.reader);

    if (result == rf::Read_Ok) {
        // Every line holds at least one byte, so this many blocks reach the end of the file.
        const int blocks = static_cast<int>(size / rf::Block_Records) + 1;
        int stored = 0;
        for (int k = 0; k < blocks; ++k) {
            const int rows =
                world.reader.Parse_Data(0, &world.store, k * rf::Block_Records, rf::Block_Records);
            Check(rows >= 0 && rows <= rf::Block_Records);
            stored += rows;
        }
        Check(world.reader.Parse_Data(0, &world.store, blocks * rf::Block_Records, rf::Block_Records) == 0);
        // At most one record per line.
        Check(static_cast<std::size_t>(stored) <= size);
        for (int r = 0; static_cast<std::size_t>(r) <= size && r < blocks * rf::Block_Records; ++r) {
            const auto label = world.store.Label(r);
            Check(label.size() <= Review_Data_Store::Label_Capacity);
            Check(label.find('\n') == std::string_view::npos);
            for (int c = 0; c < world.reader.Get_Channel_Count(); ++c)
                Check(std::isfinite(world.store.Value(c, r)));
        }
        // Back to the first row, and a parse that skips lines first.
        world.reader.Seek_Data_Start();
        Check(world.reader.Parse_Data(2, &world.store, 0, 3) <= 3);
        world.reader.Close_File();
        Check(world.reader.Parse_Data(0, &world.store, 0, 1) == 0);
    }
    world.store.Clear();
    return 0;
}
