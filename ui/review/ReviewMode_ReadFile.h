#pragma once

// The reader of stored logs for review: one log open at a time per reader (the home screen holds
// the program's one). Read_Full_File reads the header (one record and one list row per channel) and finds how
// many records the log holds, reading only the header and the last row so that opening a long log returns at
// once; Parse_Data then loads the records block by block into the review data store.
//
// Threads: Read_Full_File and Close_File run on the UI thread, Parse_Data on the home screen's
// update thread. They share the file without a lock: Parse_Data is called only after
// Read_Full_File returned 0, and review ends (Close_File) before another log is read.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/xaml/Observable_Collection.h"
#include "ui/core/Row_Models.h"
#include "ui/review/Review_Data_Store.h"
#include "ui/review/Review_Log_Codec.h"

namespace ReviewMode_ReadFile {
struct List_Writer;
}

// The review's channel list as the log reader leaves it: the list's data-context row, its rows
// (one per channel row of the file) and the channel indexes drawn in review (at most four, in
// file order; position j is drawn by review curve j + 1). The reader writes them; the home
// screen's review handlers change the selection and drop the list's row when the review closes.
struct Review_Channel_List {
    using Rows_Collection = platform::xaml::Observable_Collection<ReviewDispCh_Model>;

    // The list's data-context row of the last log read (null when none was made or dropped).
    const std::shared_ptr<ReviewDispCh_Model>& List_Model() const { return m_pReviewListModel; }
    void Drop_List_Model() { m_pReviewListModel.reset(); }

    const std::vector<int>& Selected() const { return m_SelectedReviewChannels; }
    // The channels chosen on the channel list page, in file order.
    void Choose(std::vector<int> channels) { m_SelectedReviewChannels = std::move(channels); }
    void Clear_Selection() { m_SelectedReviewChannels.clear(); }

    // The rows of the last log read (null before the first read). Only the reader makes or adds
    // rows; a row's selection changes through the row, and the list model holds the collection
    // (SetCollection), so the collection itself is handed out.
    const std::shared_ptr<Rows_Collection>& Rows() const { return m_pReviewChannelCollection; }
    // How many of the rows are selected (0 before the first read).
    std::int32_t Selected_Rows() const { return m_pSelectedRows ? m_pSelectedRows->load() : 0; }

private:
    friend struct ReviewMode_ReadFile::List_Writer;
    std::shared_ptr<ReviewDispCh_Model> m_pReviewListModel;
    std::shared_ptr<Rows_Collection> m_pReviewChannelCollection;
    // Shared by the rows, which count their selections in it.
    std::shared_ptr<ReviewDispCh_Model::Selection_Count> m_pSelectedRows;
    std::vector<int> m_SelectedReviewChannels;
};

namespace ReviewMode_ReadFile {

// Results of Read_Full_File.
inline constexpr int Read_Ok = 0;
inline constexpr int Read_Empty_Log = 1;      // no record total: "Log file reading error!. Empty log file!"
inline constexpr int Read_Corrupted_Log = 2;  // no channel row or no file: "... Corrupted log file!"

// The platform's limit of a path, its terminating zero included.
inline constexpr std::size_t Max_Path_Bytes = 260;
// Records loaded per block by the home screen's update.
inline constexpr int Block_Records = 500;

class Log_Reader {
public:
    Log_Reader();
    ~Log_Reader();
    Log_Reader(const Log_Reader&) = delete;
    Log_Reader& operator=(const Log_Reader&) = delete;

    // Makes `name` (a device path as 8-bit text, UTF-8) the log that the next Read_Full_File reads.
    // False, and the name unchanged, for an empty name or one that does not fit the platform's
    // limit: names come from removable media and are refused rather than cut to another file.
    [[nodiscard]] bool Set_File_Name(std::string_view name);
    const std::string& Get_File_Name() const;

    // Reads the named log's header and finds its record total. 0 when read: the file stays open at
    // its first data row and the channel records, the list, the selection, the channel count and
    // the record total describe it. 1 when no data row is found (the file is closed and the
    // selection emptied; the channel records and rows stay); 2 when the file has no channel row or
    // cannot be opened.
    int Read_Full_File();

    // Reads up to `count` data rows from where the last read stopped into records first to
    // first + count - 1 of the store; the number of rows stored. A skip above 0 first drops skip - 1
    // lines; a negative skip, no open file, no store or a negative first reads nothing.
    int Parse_Data(int skip, Review_Data_Store* store, int first, int count);

    // Drops up to n lines; true when all n were read. Below 1 reads nothing (true only for 0).
    bool Skip_Lines(int n);

    // Back to the first data row.
    void Seek_Data_Start();

    void Close_File();
    bool Is_File_Open() const;

    // The channel rows of the last log read (at most 32) and its record total (0 when the log has
    // none).
    int Get_Channel_Count() const;
    int Get_Record_Total() const;

    // Entry n is the n-th channel row of the last log read; entries are never cleared, so a field
    // that a row lacks keeps the value an earlier log gave it.
    const std::array<ReviewChannelInfo, review_log::Max_Channels>& Channel_Info() const;

    // The list and selection the last read left (UI thread).
    Review_Channel_List& Channel_List();
    const Review_Channel_List& Channel_List() const;

    // The open file and what was read from it; known to the reader's own file only.
    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace ReviewMode_ReadFile
