#include "ui/review/ReviewMode_ReadFile.h"

#include <limits>

#include "platform/fs/Wide_Text.h"
#include "ui/core/Range_Text.h"
#include "ui/review/Review_Colours.h"
#include "ui/review/Review_Text_File.h"

namespace ReviewMode_ReadFile {

// The reader's hand on the list's model and rows, which no one else writes, and on the file's
// first selection.
struct List_Writer {
    static void New_Model(Review_Channel_List& list, std::shared_ptr<ReviewDispCh_Model> model) {
        list.m_pReviewListModel = std::move(model);
    }
    static void Select(Review_Channel_List& list, int index) {
        list.m_SelectedReviewChannels.push_back(index);
    }
    static void New_Rows(Review_Channel_List& list) {
        list.m_pReviewChannelCollection = std::make_shared<Review_Channel_List::Rows_Collection>();
        list.m_pSelectedRows = std::make_shared<ReviewDispCh_Model::Selection_Count>(0);
    }
    // The row counts its selections with the list's other rows.
    static void Join(Review_Channel_List& list, ReviewDispCh_Model& row) {
        row.Share_Selection_Count(list.m_pSelectedRows);
    }
    static void Append(Review_Channel_List& list, std::shared_ptr<ReviewDispCh_Model> row) {
        list.m_pReviewChannelCollection->Append(std::move(row));
    }
};

struct Log_Reader::State {
    std::string file_name;
    Review_Text_File file;
    std::string line;
    int channel_count = 0;
    int record_total = 0;
    std::int64_t data_start = 0;
    std::array<ReviewChannelInfo, review_log::Max_Channels> channels;
    Review_Channel_List list;
};

namespace {

using namespace review_log;
using Reader_State = Log_Reader::State;

bool Open_Review_File(Reader_State& s) {
    const std::wstring path = platform::From_Utf8(s.file_name);
    // A medium that is just being mounted can refuse the first open.
    return s.file.Open(path) || s.file.Open(path);
}

void Start_List(Review_Channel_List& list) {
    // A selection left by a review that did not end would add to this file's four.
    list.Clear_Selection();
    std::shared_ptr<ReviewDispCh_Model> model;
    if (ReviewDispCh_Model::Create(&model) == platform::xaml::S_OK) {
        (void)model->Initialize(L"", L"", L"", L"", -1, L"", 0xFF000000);
        List_Writer::New_Model(list, std::move(model));
    } else {
        list.Drop_List_Model();
    }
    List_Writer::New_Rows(list);
}

void Add_List_Row(Review_Channel_List& list, const ReviewChannelInfo& info, int index) {
    std::shared_ptr<ReviewDispCh_Model> row;
    if (ReviewDispCh_Model::Create(&row) != platform::xaml::S_OK) return;
    (void)row->Initialize(info.Channel_Number, info.Channel_Name, info.Input_Type,
                          Range_Text(info.Display_Range_Low, info.Display_Range, info.Decimal_Places),
                          Truncated(info.Moving_Average_Filter), info.Eng_Unit,
                          Get_Colour_Value(info.Colour_Name));
    List_Writer::Join(list, *row);
    if (index < ReviewDispCh_Model::Max_Selected) {
        // The first four channels start selected.
        row->Start_Selected();
        List_Writer::Select(list, index);
    }
    List_Writer::Append(list, std::move(row));
}

// The first field of the last complete data row after the header: the file is searched backward
// line by line from its last line end, so a row still being written is not taken, and lines
// without a date field (blank lines) are passed over. 0 when there is none.
int Find_Record_Total(Reader_State& s) {
    const std::int64_t size = s.file.Size();
    if (size <= s.data_start) return 0;
    constexpr std::size_t Chunk = 64 * 1024;
    std::string chunk;
    // Offset of the last "\n" before `before` and not before data_start; -1 when none.
    auto last_newline_before = [&](std::int64_t before) -> std::int64_t {
        while (before > s.data_start) {
            const std::int64_t from = before - static_cast<std::int64_t>(Chunk) > s.data_start
                                          ? before - static_cast<std::int64_t>(Chunk)
                                          : s.data_start;
            if (!s.file.Read_At(from, static_cast<std::size_t>(before - from), chunk) || chunk.empty())
                return -1;
            const auto at = chunk.rfind('\n');
            if (at != std::string::npos) return from + static_cast<std::int64_t>(at);
            before = from;
        }
        return -1;
    };
    std::int64_t line_end = last_newline_before(size);
    std::string line;
    while (line_end >= 0) {
        const std::int64_t previous = last_newline_before(line_end);
        const std::int64_t line_start = previous >= 0 ? previous + 1 : s.data_start;
        // A data row is read with the same buffer as Parse_Data reads it.
        const auto length = static_cast<std::size_t>(line_end - line_start);
        if (!s.file.Read_At(line_start, length < Data_Line_Buffer - 1 ? length : Data_Line_Buffer - 1,
                            line)) {
            return 0;
        }
        if (const auto number = Record_Number(line)) return *number;
        line_end = previous;
    }
    return 0;
}

}  // namespace

Log_Reader::Log_Reader() : state_(std::make_unique<State>()) {}

Log_Reader::~Log_Reader() = default;

bool Log_Reader::Set_File_Name(std::string_view name) {
    if (name.empty() || name.size() >= Max_Path_Bytes || name.find('\0') != std::string_view::npos)
        return false;
    state_->file_name = name;
    return true;
}

const std::string& Log_Reader::Get_File_Name() const { return state_->file_name; }

int Log_Reader::Read_Full_File() {
    Reader_State& s = *state_;
    s.file.Close();
    Start_List(s.list);
    s.channel_count = 0;
    // A log without a data section must not show the total of the one read before.
    s.record_total = 0;
    s.data_start = 0;

    bool data_follows = false;
    if (Open_Review_File(s)) {
        Header_Reader header;
        while (s.file.Read_Line(s.line, Header_Line_Buffer)) {
            const std::string_view line = C_Text(s.line);
            const Header_Reader::Line kind = header.Take(line);
            if (kind == Header_Reader::Line::Data_Follows) {
                data_follows = true;
                break;
            }
            if (kind != Header_Reader::Line::Channel_Row || s.channel_count >= Max_Channels) continue;
            ReviewChannelInfo& info = s.channels[static_cast<std::size_t>(s.channel_count)];
            Decode_Channel_Row(line, info);
            Add_List_Row(s.list, info, s.channel_count);
            ++s.channel_count;
        }
        s.data_start = s.file.Tell();
    }
    if (s.channel_count < 1) {
        s.file.Close();
        return Read_Corrupted_Log;
    }
    if (s.file.Is_Open() && data_follows) {
        const int total = Find_Record_Total(s);
        if (total <= 0 || !s.file.Seek(s.data_start)) {
            s.file.Close();
            s.list.Clear_Selection();
            return Read_Empty_Log;
        }
        s.record_total = total;
    }
    return Read_Ok;
}

int Log_Reader::Parse_Data(int skip, Review_Data_Store* store, int first, int count) {
    Reader_State& s = *state_;
    if (!s.file.Is_Open() || skip < 0) return 0;
    if (skip > 0) (void)Skip_Lines(skip - 1);
    if (store == nullptr || first < 0 || count <= 0) return 0;
    // Only the store's records are read: a block past its end would have nowhere to go.
    const int room = Review_Data_Store::Record_Capacity - first;
    const int rows = count < room ? count : room;
    int stored = 0;
    for (int r = 0; r < rows; ++r) {
        if (!s.file.Read_Line(s.line, Data_Line_Buffer)) break;
        if (Decode_Data_Row(s.line, first + r, s.channel_count, *store)) ++stored;
    }
    return stored;
}

bool Log_Reader::Skip_Lines(int n) {
    Reader_State& s = *state_;
    if (n < 1) return n == 0;
    for (int i = 0; i < n; ++i) {
        if (!s.file.Read_Line(s.line, Data_Line_Buffer)) return false;
    }
    return true;
}

void Log_Reader::Seek_Data_Start() { (void)state_->file.Seek(state_->data_start); }

void Log_Reader::Close_File() { state_->file.Close(); }

bool Log_Reader::Is_File_Open() const { return state_->file.Is_Open(); }

int Log_Reader::Get_Channel_Count() const { return state_->channel_count; }

int Log_Reader::Get_Record_Total() const { return state_->record_total; }

const std::array<ReviewChannelInfo, Max_Channels>& Log_Reader::Channel_Info() const {
    return state_->channels;
}

Review_Channel_List& Log_Reader::Channel_List() { return state_->list; }

const Review_Channel_List& Log_Reader::Channel_List() const { return state_->list; }

}  // namespace ReviewMode_ReadFile
