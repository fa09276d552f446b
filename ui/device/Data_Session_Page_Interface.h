#pragma once

// What the home page calls on the data-session page. The page sits above the home page (it reads
// the home page's slot counts), so the home page reaches it through this interface instead of
// its class: the page object made by the application is cast to it.

// `DataSessionSettings`: the two rate lists' rules.
class Data_Session_Page {
public:
    virtual ~Data_Session_Page() = default;
    // The channel-count rule on the sampling-rate list; 0.
    virtual int SetSamplingList() = 0;
    // The logging rate never faster than the sampling rate; 0.
    virtual int SetLoggingList() = 0;
};
