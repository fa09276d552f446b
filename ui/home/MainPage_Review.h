#pragma once

// What the review handlers share with the stored-files handlers and the tests.

class MainPage;
class Review_Data_Store;

// The Review button of the stored-files toolbar: "Open" with the open icon (folders and screen
// captures) or "Review" with the review icon (logs).
void Set_Review_Button(MainPage& page, bool open);

namespace home_review {
// The records of the log under review; the tick loads them, the review page draws them.
Review_Data_Store& Store();
}  // namespace home_review
