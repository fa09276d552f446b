#pragma once

// What the review handlers share with the stored-files handlers and the tests.

#include <atomic>
#include <memory>

#include "platform/xaml/Controls.h"
#include "platform/xaml/Resources.h"

class MainPage;
class Review_Data_Store;

// The Review button of the stored-files toolbar: "Open" with the open icon (folders and screen
// captures) or "Review" with the review icon (logs).
void Set_Review_Button(MainPage& page, bool open);

namespace home_review {
// The records of the log under review; the tick loads them, the review page draws them.
Review_Data_Store& Store();
}  // namespace home_review

// What the review handlers keep between touches. The UI thread writes it; the event thread reads
// the last read result to word its message.
struct Review_State {
    // The reader's result for the log opened last: 0 read, 1 an empty file, 2 a corrupted one.
    std::atomic<int> logFileReadResult{0};
    // The review of a stored screen capture.
    std::shared_ptr<platform::xaml::Image> pImage;
    std::shared_ptr<platform::xaml::Bitmap_Image> pBitmapImage;
};
