#pragma once

// What the delete confirmation (MainPage_Delete.cpp) keeps while its question is open.

#include <atomic>

// Which list's checked rows the confirmation's Delete acts on (home_steps::Delete_*); -1 none.
// Written on the UI thread: the lists' Delete buttons ask through the home page's Ask_Delete_Of,
// the confirmation's Delete and Cancel set it back.
struct Delete_Question {
    std::atomic<int> deleteContext{-1};
};
