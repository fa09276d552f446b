#pragma once

// A whole stored log as the touch screen's review reads it, for the tests of the program that
// writes the logs: the header by the review's header reader and channel-row decoder, every data
// row by its data-row decoder, so a test shows that the writer's files read back as meant. The
// content is taken as the review's file reads it: in text mode ("\r\n" arrives as "\n"), header
// lines in pieces of at most 4095 characters and data rows of 1023.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ui/review/ReviewMode_ReadFile.h"
#include "ui/review/Review_Log_Codec.h"

namespace review_log::testing {

struct Stored_Row {
    int number = 0;               // the row's first field
    std::string label;            // its time, as the review shows it
    std::vector<double> values;   // one per channel the row carries, at most one per channel row
    std::size_t field_count = 0;  // every field of the row, also those the review does not read
};

struct Stored_Log {
    // ReviewMode_ReadFile::Read_Ok, Read_Empty_Log (no record total) or Read_Corrupted_Log (no
    // channel row), as the review's reader would answer.
    int result = ReviewMode_ReadFile::Read_Corrupted_Log;
    std::vector<ReviewChannelInfo> channels;  // at most Max_Channels
    // The number of the last data row that ends with its line end, as the review counts the
    // records; 0 when there is none.
    int record_total = 0;
    std::vector<Stored_Row> rows;  // every data row, a row still being written too
};

Stored_Log Read_Stored_Log(std::string_view content);

}  // namespace review_log::testing
