#pragma once

// What the home page calls on the data-session page. The page sits above the home page (it reads
// the home page's slot counts), so the home page reaches it through this interface instead of
// its class: the page object made by the application is cast to it.

#include "settings/data_session/Data_Session_Parameters.h"

// `DataSessionSettings`: the two rate lists' rules, and the stored record shown and read back by
// the page itself.
class Data_Session_Page {
public:
    virtual ~Data_Session_Page() = default;
    // The channel-count rule on the sampling-rate list; 0.
    virtual int SetSamplingList() = 0;
    // The logging rate never faster than the sampling rate; 0.
    virtual int SetLoggingList() = 0;
    // The record's choices on the page (null: the defaults of a user who stored none).
    virtual void Load_Record(const Param_Store::Data_Session_Parameters* record) = 0;
    // The page's choices over the base record.
    virtual Param_Store::Data_Session_Parameters Collect_Record(
        const Param_Store::Data_Session_Parameters& base) const = 0;
};
