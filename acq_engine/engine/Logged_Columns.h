#pragma once

// A running log's columns are the channels the engine measured when it began, as its header
// names them. A new channel list that would measure one of them differently (another input or
// kind, other ranges, units, filter or name, or a channel gone) would fill those columns with
// values the header does not describe; such a list ends the log before it is applied. A channel
// added after the last one leaves every column as it was (the log does not take it), unless the
// front end cannot sample the longer list at the log's period: that list ends the log too (the
// engine asks the link, `DataAcquisition::b_Samples_At_Log_Period`), since the front end would
// never take it and the current user's channels would go unmeasured.
//
// Colour, display groups, alarms and thresholds are kept in the same record but change nothing
// the log records.

#include "settings/channels/Channel_Parameters.h"

[[nodiscard]] bool b_Measures_Alike(const Param_Store::Channel_Parameters& a,
                                    const Param_Store::Channel_Parameters& b);

// Whether the two records name one channel: their names, up to the terminator, are the same.
[[nodiscard]] bool b_Same_Name(const Param_Store::Channel_Parameters& a,
                               const Param_Store::Channel_Parameters& b);

// True when `next` measures one of the channels of `logged` differently or lacks it.
[[nodiscard]] bool b_Changes_Logged_Columns(const Param_Store::Channel_Parameter_List& logged,
                                            const Param_Store::Channel_Parameter_List& next);
