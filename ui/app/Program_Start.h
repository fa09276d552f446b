#pragma once

// The touch-screen program's start after its application shell: the worker programs, the
// display-data reader, the main thread's own priority, then the window's loop.

#include <string_view>

#include "platform/xaml/Application.h"
#include "ui/app/App.h"

// The main thread becomes the window's UI thread and runs just above the display-data reader
// (249) and the other threads of normal priority (251), so touches and frames are not held up
// by them.
inline constexpr int k_UI_Thread_Priority = 248;

// After `app.Initialize()` gave `hr`: starts the worker programs that do not run yet from
// `worker_folder`, starts the display-data reader, sets the calling (main) thread's priority,
// and runs the window's loop when the shell came up. The program's exit code.
int Run_Program(App& app, platform::xaml::HRESULT hr, std::wstring_view worker_folder);
