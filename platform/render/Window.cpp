#include "platform/render/Window.h"

#include "platform/trace/Trace.h"
#include "platform/xaml/Xaml_Types.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <cstring>
#include <future>
#include <utility>
#include <vector>

namespace platform::render {

namespace {

struct Key_Map {
    SDL_Keycode sdl;
    int key;
};

// Keys that type no character, as the runtime's key codes.
constexpr Key_Map Keys[] = {
    {SDLK_BACKSPACE, xaml::Key::Back}, {SDLK_TAB, xaml::Key::Tab},       {SDLK_RETURN, xaml::Key::Enter},
    {SDLK_KP_ENTER, xaml::Key::Enter}, {SDLK_ESCAPE, xaml::Key::Escape}, {SDLK_LEFT, xaml::Key::Left},
    {SDLK_RIGHT, xaml::Key::Right},    {SDLK_DELETE, xaml::Key::Delete}, {SDLK_HOME, xaml::Key::Home},
    {SDLK_END, xaml::Key::End},
};

// SDL keeps its desktop-bus connection (for input methods) for the life of the process, in
// memory that the leak check cannot trace through that library: while SDL works, the check
// looks away (not while our own code runs on the window's thread).
struct Leak_Check_Pause {
#if defined(__SANITIZE_ADDRESS__)
    Leak_Check_Pause() { __lsan_disable(); }
    ~Leak_Check_Pause() { End(); }
    void End() {
        if (on) __lsan_enable();
        on = false;
    }
    bool on = true;
#else
    Leak_Check_Pause() {}
    ~Leak_Check_Pause() {}
    void End() {}
#endif
};

// The next input or wake-up, waiting for it as long as it takes when `wait`, else only what is
// there already. Without a wake event (`woken`) nothing would end a long wait for a new frame:
// then it waits up to 10 ms.
bool Next_Event(SDL_Event& event, bool wait, bool woken) {
    Leak_Check_Pause pumping;
    if (!woken) return SDL_WaitEventTimeout(&event, 10) != 0;
    return (wait ? SDL_WaitEvent(&event) : SDL_PollEvent(&event)) != 0;
}

void Push_Wake(std::uint32_t type) {
    if (type == 0) return;
    SDL_Event event{};
    event.type = type;
    (void)SDL_PushEvent(&event);
}

// Hands one input event to the listener; `button_down` follows the left button across events,
// so that only a drag that began in the window moves. True when the window must be drawn again.
bool Report_Input(const SDL_Event& event, SDL_Renderer* renderer, Window_Listener& listener,
                  bool& button_down) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                button_down = true;
                listener.On_Pointer(Window_Listener::Pointer::Down, event.button.x, event.button.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && button_down) {
                button_down = false;
                listener.On_Pointer(Window_Listener::Pointer::Up, event.button.x, event.button.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (button_down)
                listener.On_Pointer(Window_Listener::Pointer::Move, event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            float lx = 0, ly = 0;
            SDL_RenderWindowToLogical(renderer, x, y, &lx, &ly);
            listener.On_Wheel(lx, ly, -40.0 * event.wheel.y);
            break;
        }
        case SDL_TEXTINPUT: listener.On_Text(xaml::Widen(event.text.text)); break;
        case SDL_KEYDOWN:
            for (const Key_Map& k : Keys) {
                if (k.sdl == event.key.keysym.sym) listener.On_Key(k.key);
            }
            break;
        case SDL_WINDOWEVENT: return true;
        case SDL_QUIT: listener.On_Close(); break;
        default: break;
    }
    return false;
}

// The X server went away under the window (it was stopped, or its connection broke). The handler
// must not return (Xlib would exit() then), and the program cannot stop its threads from inside
// the window's event call. The statics the screen's own threads use outlive every exit(), but an
// exit() here would still run the destructors of the libraries' objects (the X and SDL state of
// the dead display among them) while the page's threads run. Nothing is lost by ending at once:
// every setting is written whole when it changes, and the log is the storage program's. The
// device's watchdog sees the program end as any program that dies.
int Display_Lost(void* /*display*/) {
    platform::trace::Debug_Output("screen: the display went away; the program ends");
    ::_exit(1);
}

// On an X display, Display_Lost answers the loss of the server. Xlib is the one SDL loaded.
void Answer_Display_Loss() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) return;
    using Io_Error_Handler = int (*)(void*);
    using Set_Io_Error_Handler = Io_Error_Handler (*)(Io_Error_Handler);
    if (auto set = reinterpret_cast<Set_Io_Error_Handler>(::dlsym(xlib, "XSetIOErrorHandler"))) {
        (void)set(&Display_Lost);
    }
    ::dlclose(xlib);
}

bool Is_Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

}  // namespace

bool Window::Desktop_Available() {
    const char* headless = std::getenv("DAQ_HEADLESS");
    if (headless != nullptr && std::strcmp(headless, "1") == 0) return false;
    return Is_Set("DISPLAY") || Is_Set("WAYLAND_DISPLAY");
}

std::unique_ptr<Window> Window::Open(const std::string& title, Display& display, Window_Listener& listener,
                                     std::string& error) {
    if (!Desktop_Available()) {
        error = "no desktop to show a window on";
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window(display, listener));
    std::promise<std::string> opened;
    auto result = opened.get_future();
    window->thread_ = std::thread([w = window.get(), title, &opened] { w->Run(title, &opened); });
    error = result.get();
    if (!error.empty()) {
        window->thread_.join();
        return nullptr;
    }
    return window;
}

Window::~Window() {
    stop_.store(true);
    Push_Wake(wake_event_.load());
    if (thread_.joinable()) thread_.join();
}

// The window's SDL objects: made, used and closed on the window's thread.
struct Window::Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;

    // Starts the video and makes the window with its software renderer and the texture each
    // frame is copied into. Empty when it is open; else why not, with nothing left made.
    std::string Open(const std::string& title, int screen_width, int screen_height) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        // The picture is drawn in memory and copied to the window as it is: without this SDL would
        // load an OpenGL driver to present the software renderer's window surface.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return std::string("the window cannot be opened: ") + SDL_GetError();
        Answer_Display_Loss();
        width = screen_width;
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                  screen_width, screen_height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                               screen_width, screen_height)
                           : nullptr;
        if (texture == nullptr) {
            const std::string reason = std::string("the window cannot be opened: ") + SDL_GetError();
            if (renderer) SDL_DestroyRenderer(renderer);
            if (window) SDL_DestroyWindow(window);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return reason;
        }
        // A larger window shows the screen scaled; pointer positions arrive in screen pixels.
        SDL_RenderSetLogicalSize(renderer, screen_width, screen_height);
        SDL_StartTextInput();
        return {};
    }

    void Present(const std::vector<std::uint32_t>& pixels) {
        Leak_Check_Pause presenting;
        SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }

    void Close() {
        SDL_StopTextInput();
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        Leak_Check_Pause closing;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

void Window::Run(const std::string& title, std::promise<std::string>* opened) {
    // SDL belongs to this thread from start to end: it is made, used and closed here.
    Leak_Check_Pause pause;
    Sdl sdl;
    if (std::string error = sdl.Open(title, display_.Width(), display_.Height()); !error.empty()) {
        opened->set_value(error);
        return;
    }
    // A new frame or the stop wake the thread: without input or frames it sleeps.
    const std::uint32_t wake = SDL_RegisterEvents(1);
    if (wake != static_cast<std::uint32_t>(-1)) {
        wake_event_.store(wake);
        display_.Set_Frame_Listener([wake] { Push_Wake(wake); });
    }
    pause.End();
    opened->set_value({});
    Show_Until_Stopped(sdl);
    display_.Set_Frame_Listener({});
    sdl.Close();
}

void Window::Show_Until_Stopped(Sdl& sdl) {
    std::vector<std::uint32_t> pixels;
    std::uint64_t shown = ~std::uint64_t{0};
    bool button_down = false;
    while (!stop_.load()) {
        SDL_Event event;
        bool redraw = false;
        bool wait = true;
        while (Next_Event(event, std::exchange(wait, false), wake_event_.load() != 0)) {
            if (Report_Input(event, sdl.renderer, listener_, button_down)) redraw = true;
            if (stop_.load()) break;
        }
        if (display_.Frame_Number() != shown || redraw) {
            shown = display_.Copy(pixels);
            sdl.Present(pixels);
        }
    }
}

}  // namespace platform::render
