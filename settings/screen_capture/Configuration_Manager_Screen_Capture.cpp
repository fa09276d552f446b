// Screen capture: the display saved as a picture file in the current user's screenshot folder.

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

#include "platform/clock/Clock.h"
#include "platform/fs/File_Stream.h"
#include "platform/fs/File_System.h"
#include "platform/fs/Wide_Text.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/screen_capture/Display_Capture.h"

namespace Param_Store {

namespace {

struct Display_Holder {
    std::mutex lock;
    std::shared_ptr<Display_Capture> display;
};

Display_Holder& Holder() {
    static Display_Holder holder;
    return holder;
}

std::wstring File_Name(const platform::System_Time& now) {
    char name[64];
    std::snprintf(name, sizeof name, "%02d_%02d_%04d_%02d_%02d_%02d.jpg", now.wDay, now.wMonth, now.wYear,
                  now.wHour, now.wMinute, now.wSecond);
    return platform::From_Utf8(name);
}

}  // namespace

std::wstring Screen_Capture_Folder() {
    std::wstring path;
    Configuration_Manager::getCurrentPath(path);
    while (!path.empty() && (path.back() == L'/' || path.back() == L'\\')) path.pop_back();
    // Only the settings folder's own "Config" is cut: a user whose name holds "Config" keeps it.
    constexpr std::wstring_view config = L"Config";
    const std::size_t last = path.find_last_of(L"/\\");
    const std::size_t name_start = last == std::wstring::npos ? 0 : last + 1;
    if (platform::Equal_No_Case(std::wstring_view(path).substr(name_start), config)) {
        path.erase(name_start);
    } else if (!path.empty()) {
        path += L'/';
    }
    return path + L"Screen_Capture/";
}

void Set_Display_Capture(std::shared_ptr<Display_Capture> display) {
    auto& holder = Holder();
    std::lock_guard hold(holder.lock);
    holder.display = std::move(display);
}

std::shared_ptr<Display_Capture> Get_Display_Capture() {
    auto& holder = Holder();
    std::lock_guard hold(holder.lock);
    return holder.display;
}

std::wstring Configuration_Manager::Screen_Capture() {
    DAQ_TRACE_SCOPE("Configuration_Manager::Screen_Capture");
    const std::wstring path = Screen_Capture_Folder() + File_Name(platform::Get_Local_Time());

    auto display = Get_Display_Capture();
    if (!display) {
        platform::trace::Debug_Output("Screen_Capture: no display to capture");
        return std::wstring(Screen_Capture_Error);
    }
    const Display_Capture::Frame frame = display->Current_Frame();
    if (frame.Width == 0 || frame.Height == 0 ||
        frame.Pixels.size() != static_cast<std::size_t>(frame.Width) * frame.Height) {
        platform::trace::Debug_Output("Screen_Capture: the display gave no whole frame");
        return std::wstring(Screen_Capture_Error);
    }
    // The file is named ".jpg", so it holds a JPEG: a PC that fetches it opens it by that name.
    // An uncompressed bitmap under a ".jpg" name (1,152,054 bytes for the 800 x 480 screen) is
    // refused or misread by picture viewers that trust the name, and takes ten times the room.
    const std::vector<std::uint8_t> picture = display->Encode_Jpeg(frame);
    if (picture.empty()) {
        platform::trace::Debug_Output("Screen_Capture: the frame could not be encoded");
        return std::wstring(Screen_Capture_Error);
    }

    auto stream = platform::fs::Open_Stream(path, "wb");
    if (!stream) return std::wstring(Screen_Capture_Error);
    const bool written = std::fwrite(picture.data(), 1, picture.size(), stream.get()) == picture.size() &&
                         std::fflush(stream.get()) == 0;
    stream.reset();
    if (!written) {
        // Half a picture would look like a screenshot that was taken.
        (void)platform::fs::Delete_File(path);
        return std::wstring(Screen_Capture_Error);
    }
    return path;
}

}  // namespace Param_Store
