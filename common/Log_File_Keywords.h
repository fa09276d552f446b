#pragma once

// The stored log file's header keywords and the decimal places of its values: the log writer
// (companions/samplestore) writes them, the review's reader (ui/review) finds the header's
// sections by them and formats the values by them.

#include <array>
#include <string_view>

namespace log_file {

// The section keywords, in header order. The reader finds each anywhere in a line.
inline constexpr std::string_view Keyword_Product_Info = "Product Info";
inline constexpr std::string_view Keyword_Logging_Rate = "Logging rate";
inline constexpr std::string_view Keyword_Channel_Name = "Channel Name";
inline constexpr std::string_view Keyword_Channel_Data = "Channel Data";
inline constexpr std::string_view Keyword_Channel_Settings = "Channel Settings";
inline constexpr std::string_view Keyword_Date_Time = "Date&Time";
inline constexpr std::array<std::string_view, 6> Keywords = {Keyword_Product_Info,     Keyword_Logging_Rate,
                                                             Keyword_Channel_Name,     Keyword_Channel_Data,
                                                             Keyword_Channel_Settings, Keyword_Date_Time};

// A channel's values are written and shown with 0 to this many decimal places.
inline constexpr int Max_Decimal_Places = 5;

}  // namespace log_file
