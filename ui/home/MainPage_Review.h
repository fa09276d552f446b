#pragma once

// The review handlers' state, kept by the home page.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/xaml/Controls.h"
#include "platform/xaml/Resources.h"
#include "ui/review/ReviewMode_ReadFile.h"
#include "ui/review/Review_Data_Store.h"

// What the review handlers keep between touches. The UI thread writes it; the event thread reads
// the last read result to word its message.
struct Review_State {
    // The reader of the log under review: its channel records, list and selection. The UI thread
    // reads a log and ends its review, the tick loads its blocks, both under loading.lock.
    ReviewMode_ReadFile::Log_Reader reader;
    // The records of the log under review: the tick loads them, the review page draws them, the
    // review's end gives their memory back.
    Review_Data_Store store;
    // The reader's result for the log opened last: 0 read, 1 an empty file, 2 a corrupted one.
    std::atomic<int> logFileReadResult{0};
    // The review of a stored screen capture.
    std::shared_ptr<platform::xaml::Image> pImage;
    std::shared_ptr<platform::xaml::Bitmap_Image> pBitmapImage;

    // The tick's loading of the log under review. The lock keeps the tick's block read and the
    // UI thread's opening and closing of the log apart; the generation tells a block's hand-over
    // that arrives after the review it belonged to has ended to do nothing.
    struct Loading {
        std::mutex lock;
        // 1 from the review page's opening until its last block loaded or the review closed:
        // the tick's countdowns wait meanwhile.
        std::atomic<std::uint8_t> pending{0};
        int ticks = 0;
        int pageCount = 0;
        int firstViewPages = 0;
        int pagesLoaded = 0;
        std::atomic<unsigned> generation{0};
    };
    Loading loading;

    // A log opened for review still loads.
    bool Log_Loading() const { return loading.pending.load() != 0; }
};
