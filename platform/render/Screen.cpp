/*
 * Ties an element tree to the renderer, the window's input, a ticker thread and capture requests.
 * The renderer and the tree are touched only on the UI thread; other threads post actions to the
 * dispatcher. Such an action holds the Shared block rather than the screen, and does its work only
 * if the block still points to one. Change stamps decide when to draw: the ticker compares the
 * newest stamp with the one noted at the last drawing and posts a Render when they differ.
 */
#include "platform/render/Screen.h"

#include "platform/fs/File_Replace.h"
#include "platform/trace/Trace.h"
#include "platform/xaml/Resources.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace platform::render {

namespace {
// The device redraws its pages on a 40 ms tick.
constexpr auto Tick = std::chrono::milliseconds(40);
}  // namespace

// What the posted actions share with the screen: they run on the UI thread, as the screen's
// destructor does, so a screen that has gone is seen as gone.
struct Screen::Shared {
    // Set when construction begins and nulled at the end of destruction; posted actions test it
    // before use.
    Screen* screen = nullptr;  // UI thread only
    // True from the ticker's claim until the posted draw starts, so ticks do not pile up draws
    // behind a busy UI thread.
    std::atomic<bool> draw_queued{false};
    // The change stamp read just before the latest drawing, not after it.
    std::atomic<std::uint64_t> drawn_stamp{0};
    std::mutex mutex;
    std::condition_variable wake;
};

class Screen::Listener : public Window_Listener {
public:
    Listener(xaml::Dispatcher& dispatcher, std::shared_ptr<Shared> shared)
        : dispatcher_(dispatcher), shared_(std::move(shared)) {}

    void On_Pointer(Pointer action, double x, double y) override {
        Post([action, x, y](Screen& s) {
            const xaml::Point p{x, y};
            if (action == Pointer::Down)
                s.input_.Pointer_Down(p);
            else if (action == Pointer::Move)
                s.input_.Pointer_Move(p);
            else
                s.input_.Pointer_Up(p);
        });
    }
    void On_Wheel(double x, double y, double pixels) override {
        Post([x, y, pixels](Screen& s) { s.input_.Wheel({x, y}, pixels); });
    }
    void On_Text(const std::wstring& text) override {
        Post([text](Screen& s) { s.input_.Type(text); });
    }
    void On_Key(int key) override {
        Post([key](Screen& s) { s.input_.Key(key); });
    }
    void On_Close() override {
        Post([](Screen& s) {
            if (s.options_.on_close) s.options_.on_close();
        });
    }

private:
    // The action runs later on another thread, so it must capture its values by copy; the copied
    // shared_ptr keeps the block alive even after the screen has gone.
    template <class F>
    void Post(F action) {
        (void)dispatcher_.Post([shared = shared_, action]() {
            if (shared->screen != nullptr) action(*shared->screen);
        });
    }
    xaml::Dispatcher& dispatcher_;
    std::shared_ptr<Shared> shared_;
};

Screen::Screen(xaml::Dispatcher& dispatcher, std::shared_ptr<xaml::Element> root, Screen_Options options)
    : dispatcher_(dispatcher),
      root_(std::move(root)),
      options_(std::move(options)),
      input_(renderer_, root_),
      shared_(std::make_shared<Shared>()) {
    shared_->screen = this;
    // Draws before the window opens and the ticker starts, so both begin with a finished frame and
    // a noted stamp.
    Render();
    if (!options_.headless) {
        listener_ = std::make_unique<Listener>(dispatcher_, shared_);
        window_ = Window::Open(options_.title, Display::Instance(), *listener_, window_error_);
        if (!window_ && Window::Desktop_Available()) trace::Debug_Output("screen: " + window_error_);
    } else {
        window_error_ = "headless";
    }
    if (options_.draw_on_change) ticker_ = std::thread([this] { Tick_Loop(); });
    if (options_.serve_capture_requests) Serve_Capture_Requests();
}

void Screen::Serve_Capture_Requests() {
    // The picture is the frame as the UI thread draws it now: the request goes over to it.
    auto handler = [&dispatcher = dispatcher_, shared = shared_](const Capture_Request& request) {
        const bool posted = dispatcher.Post([shared, request] {
            if (shared->screen == nullptr) {
                Answer_Capture(request, false, "the screen is closing");
                return;
            }
            std::string error;
            const bool written = request.kind == Capture_Kind::Frame_Record
                                     ? shared->screen->Save_Frame_Record(request.answer, error)
                                     : shared->screen->Save_Png(request.answer, error);
            Answer_Capture(request, written, error);
        });
        // A refused post never runs its action, so the request is answered here instead.
        if (!posted) Answer_Capture(request, false, "the screen is closing");
    };
    std::string error;
    if (!capture_server_.Start(std::move(handler), error))
        trace::Debug_Output("screen: no picture requests: " + error);
}

Screen::~Screen() {
    capture_server_.Stop();
    {
        // Under the mutex, the stop cannot fall between the ticker's test of stop_ and its going
        // to sleep, where the notify would be missed.
        std::lock_guard lock(shared_->mutex);
        stop_.store(true);
    }
    shared_->wake.notify_all();
    // The ticker sleeps in one of two places: notify_all ends the wait for a tick, this one the
    // wait for a change.
    xaml::Wake_Change_Waiters();
    if (ticker_.joinable()) ticker_.join();
    window_.reset();
    // Comes after the ticker and window are gone; actions still queued in the dispatcher then do
    // nothing.
    shared_->screen = nullptr;
}

void Screen::Tick_Loop() {
    // Draws go out on the 40 ms tick, but a screen on which nothing changes sleeps until
    // something does rather than look every tick.
    auto next_tick = std::chrono::steady_clock::now() + Tick;
    while (!stop_.load()) {
        const std::uint64_t drawn = shared_->drawn_stamp.load();
        if (xaml::Last_Change_Stamp() == drawn && !shared_->draw_queued.load()) {
            (void)xaml::Wait_For_Change(drawn, stop_,
                                        std::chrono::steady_clock::now() + std::chrono::hours(1));
            continue;
        }
        {
            std::unique_lock lock(shared_->mutex);
            // True only when stopping; reaching the tick's time gives false and goes on to the
            // draw check.
            if (shared_->wake.wait_until(lock, next_tick, [&] { return stop_.load(); })) break;
        }
        const auto now = std::chrono::steady_clock::now();
        next_tick += Tick;
        // With next_tick at 40 ms and a change at 500, the wait above ends at once, 80 is already
        // past, and the next tick becomes 540.
        if (next_tick <= now) next_tick = now + Tick;  // after a sleep, the tick starts afresh
        // The exchange runs only if the stamps differ, and claims the draw in one step.
        if (xaml::Last_Change_Stamp() == shared_->drawn_stamp.load() || shared_->draw_queued.exchange(true))
            continue;
        const bool posted = dispatcher_.Post([shared = shared_]() {
            // Cleared before drawing, so a change made during Render can queue another draw.
            shared->draw_queued.store(false);
            if (shared->screen != nullptr) shared->screen->Render();
        });
        // Without this the flag would stay set and block every later draw.
        if (!posted) shared_->draw_queued.store(false);
    }
}

const Dirty_Region& Screen::Render() {
    // Read before drawing: if 7 is read and a change during the drawing makes it 8, 7 is stored
    // and the ticker draws again.
    const std::uint64_t stamp = xaml::Last_Change_Stamp();
    const Dirty_Region& drawn = renderer_.Render(*root_);
    shared_->drawn_stamp.store(stamp);
    return drawn;
}

bool Screen::Save_Png(const std::filesystem::path& path, std::string& error) {
    Render();
    return renderer_.Save_Png(path, error);
}

bool Screen::Save_Frame_Record(const std::filesystem::path& path, std::string& error) {
    // Frame_Record draws the whole frame too, so its stamp is noted as in Render, sparing the
    // ticker a repeat.
    const std::uint64_t stamp = xaml::Last_Change_Stamp();
    const std::string record = renderer_.Frame_Record(*root_);
    shared_->drawn_stamp.store(stamp);
    if (const int failed = platform::fs::Replace_Host_File(path, record); failed != 0) {
        error = "cannot write " + path.string() + ": " + std::strerror(failed);
        return false;
    }
    return true;
}

}  // namespace platform::render
