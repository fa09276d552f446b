// devctl: looks at and changes the simulated board of a device root from outside, as a person
// at the bench would.
//
//   devctl [--root DIR] COMMAND [ARGS]
//     state                                 everything the board shows (lines, PWM, USB, battery,
//                                           front end and its loader, faults, last commands, media)
//     line N                                prints the level of GPIO line N (0 or 1)
//     line N 0|1                            drives line N from outside (26: the trigger input,
//                                           11: the adapter detection)
//     trigger 0|1                           the external trigger input (line 26)
//     scenario STATEMENT...                 scenario statements, one per argument ("-" reads
//                                           them from standard input, one a line); --help
//                                           gives their grammar with an example of each kind
//     scenario-file FILE                    the statements of a file
//     adapter plug|unplug                   the power adapter
//     battery connect|disconnect|charge PERCENT|load AMPERES
//     usb connect|disconnect                the USB cable, by hand
//     usb hold|follow                       the board takes no open of COM8 until `follow`: the
//                                           programs that open it meanwhile meet on one terminal
//     fault frontend none|silent|wrong-status [STATUS]|malformed
//     fault gauge none|transfer
//     bsl normal|pins-only|silent|external  the front end's bootstrap loader: up on the engine's
//                                           command or the pin sequence, on the pins only, never
//                                           answering, or left to a peer on <root>/run/COM3
//     bsl dump ADDR LEN                     the loader's memory from ADDR (hexadecimal), LEN bytes
//                                           (decimal, or hexadecimal with 0x), as hex lines
//     sd pull|insert                        the SD card ("SDMemory")
//     usb-stick pull|insert                 the USB stick ("Hard Disk")
//     screenshot FILE.png                   the running touch-screen program's current frame,
//                                           saved as a PNG file
//     screen-record FILE.txt                what that frame shows, as text: a line per element
//                                           drawn, "kind<TAB>name<TAB>x y w h<TAB>state<TAB>
//                                           text", the state enabled|disabled[,checked]
//     idle SECONDS                          that long without a touch passes at once for the
//                                           screen's dimming and switch-off (1-3600)
//     wlan list                             the networks in range and the connection
//     wlan add SSID [security=S] [key=K] [cipher=C] [signal=N] [bss=ess|ibss]
//                                           a network comes into range (S: open, wep, shared,
//                                           wpa, wpa-psk, wpa2, wpa2-psk; C: none, wep, tkip,
//                                           aes; N: 0-100 percent)
//     wlan remove SSID                      the network goes out of range
//     wlan security SSID S [KEY]            the network's security and key
//     wlan signal SSID N                    its signal (0: joining it fails)
//     wlan fail SSID on|off                 joining it fails (or works again)
//     wlan delay MS                         how long joining a network takes
//     adapters                              the network adapters and their addresses
//     adapters NAME present|absent          fits or removes a network adapter (ENET1, NETRTWLANU1)
// Without --root the device root is DAQ_DEVICE_ROOT (or ./device-root). Exit status 0 when done,
// 1 when the board refused or cannot be reached (or no touch-screen program answers), 2 for a
// usage error.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Device_Root.h"
#include "platform/drivers/Board_Link.h"
#include "platform/power/Power.h"
#include "platform/render/Capture_Request.h"
#include "sim/board/Scenario_Text.h"
#include "sim/devctl/Media_Slots.h"

namespace {

constexpr const char* Usage =
    "usage: devctl [--root DIR] state | line N [0|1] | trigger 0|1 | scenario STATEMENT... |\n"
    "       scenario-file FILE | adapter plug|unplug | battery connect|disconnect|charge P|load A |\n"
    "       usb connect|disconnect|hold|follow | fault frontend none|silent|wrong-status [S]|malformed |\n"
    "       fault gauge none|transfer | bsl normal|pins-only|silent|external | bsl dump ADDR LEN |\n"
    "       sd pull|insert | usb-stick pull|insert | screenshot FILE.png |\n"
    "       screen-record FILE.txt | idle SECONDS |\n"
    "       wlan list | wlan add SSID [security=S] [key=K] [cipher=C] [signal=N] [bss=ess|ibss] |\n"
    "       wlan remove SSID | wlan security SSID S [KEY] | wlan signal SSID N | wlan fail SSID on|off |\n"
    "       wlan delay MS | adapters [NAME present|absent]\n";

// The touch-screen program draws the picture on its UI thread; a busy program gets this long.
constexpr auto Screenshot_Wait = std::chrono::seconds(20);

int Usage_Error() {
    std::fputs(Usage, stderr);
    return 2;
}

// Sends one request; prints its content lines (when asked) and its error.
int Ask(const std::string& request, bool print_lines = false, std::vector<std::string>* lines = nullptr) {
    auto reply = platform::board_link::Request(request);
    if (!reply) {
        std::fprintf(stderr, "devctl: no board runs on %s (start the device first)\n",
                     platform::Device_Root().c_str());
        return 1;
    }
    if (print_lines) {
        for (const auto& line : reply->lines) std::printf("%s\n", line.c_str());
    }
    if (lines != nullptr) *lines = reply->lines;
    if (!reply->ok) {
        std::fprintf(stderr, "devctl: %s\n", reply->status.c_str());
        return 1;
    }
    return 0;
}

int Scenario_Lines(const std::vector<std::string>& statements) {
    for (const auto& statement : statements) {
        std::string text = statement;
        if (auto hash = text.find('#'); hash != std::string::npos) text.resize(hash);
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (int status = Ask("scenario " + text); status != 0) return status;
    }
    return 0;
}

std::vector<std::string> Read_Lines(std::istream& in) {
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::string Join(const std::vector<std::string>& words, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < words.size(); ++i) text += (i > from ? " " : "") + words[i];
    return text;
}

int Media(devctl::Medium medium, const std::string& action) {
    std::string message;
    bool done;
    if (action == "pull") {
        done = devctl::Pull(platform::Device_Root(), medium, message);
    } else if (action == "insert") {
        done = devctl::Insert(platform::Device_Root(), medium, message);
    } else {
        return Usage_Error();
    }
    if (!done) {
        std::fprintf(stderr, "devctl: %s\n", message.c_str());
        return 1;
    }
    return 0;
}

int Screenshot(const std::string& file, bool record) {
    std::string error;
    const bool done = record ? platform::render::Request_Frame_Record(file, Screenshot_Wait, error)
                             : platform::render::Request_Screen_Capture(file, Screenshot_Wait, error);
    if (!done) {
        std::fprintf(stderr, "devctl: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

std::string Hex(std::string_view text) {
    if (text.empty()) return "-";
    return platform::board_link::To_Hex(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Prints the board's network list with names as text.
int Wlan_List() {
    std::vector<std::string> lines;
    if (int status = Ask("wlan list", false, &lines); status != 0) return status;
    for (const auto& line : lines) {
        // The SSID is the second word of a network line and the third of the connection line.
        std::istringstream words(line);
        std::string kind, state, ssid, rest;
        words >> kind;
        if (kind == "connection") words >> state;
        words >> ssid;
        std::getline(words, rest);
        auto bytes = platform::board_link::From_Hex(ssid);
        std::string name = ssid == "-" ? "" : bytes ? std::string(bytes->begin(), bytes->end()) : ssid;
        std::printf("%s%s%s \"%s\"%s\n", kind.c_str(), state.empty() ? "" : " ", state.c_str(), name.c_str(),
                    rest.c_str());
    }
    return 0;
}

// "wlan add|set SSID name=value...": the SSID and any key go to the board as hex.
int Wlan_Settings(const std::string& verb, const std::string& ssid,
                  const std::vector<std::string>& settings) {
    std::string request = "wlan " + verb + " " + Hex(ssid);
    for (const auto& setting : settings) {
        if (setting.rfind("key=", 0) == 0) {
            request += " key=" + Hex(std::string_view(setting).substr(4));
        } else if (setting.find('=') != std::string::npos && setting.find(' ') == std::string::npos) {
            request += " " + setting;
        } else {
            return Usage_Error();
        }
    }
    return Ask(request);
}

int Wlan(const std::vector<std::string>& a) {
    std::size_t n = a.size();
    if (n == 2 && a[1] == "list") return Wlan_List();
    if (n >= 3 && a[1] == "add") return Wlan_Settings("add", a[2], {a.begin() + 3, a.end()});
    if (n == 3 && a[1] == "remove") return Ask("wlan remove " + Hex(a[2]));
    if ((n == 4 || n == 5) && a[1] == "security") {
        std::vector<std::string> settings = {"security=" + a[3]};
        if (n == 5) settings.push_back("key=" + a[4]);
        return Wlan_Settings("set", a[2], settings);
    }
    if (n == 4 && a[1] == "signal") return Wlan_Settings("set", a[2], {"signal=" + a[3]});
    if (n == 4 && a[1] == "fail") return Wlan_Settings("set", a[2], {"fail=" + a[3]});
    if (n == 3 && a[1] == "delay") return Ask("wlan delay " + a[2]);
    return Usage_Error();
}

int Run(const std::vector<std::string>& a) {
    if (a.empty()) return Usage_Error();
    const std::string& command = a[0];
    std::size_t n = a.size();
    if (command == "state" && n == 1) {
        int status = Ask("state", true);
        auto root = platform::Device_Root();
        for (auto medium : {devctl::Medium::SD_Card, devctl::Medium::USB_Stick}) {
            std::printf("%s %s\n", devctl::Medium_Name(medium),
                        devctl::Present(root, medium) ? "present" : "pulled");
        }
        return status;
    }
    if (command == "line" && n == 2) {
        std::vector<std::string> lines;
        if (int status = Ask("state", false, &lines); status != 0) return status;
        char* end = nullptr;
        long line = std::strtol(a[1].c_str(), &end, 10);
        if (*end != '\0' || line < 0 || line > 63) return Usage_Error();
        for (const auto& text : lines) {
            if (text.rfind("lines ", 0) == 0 && text.size() >= 6 + 64) {
                std::printf("%c\n", text[6 + static_cast<std::size_t>(line)]);
                return 0;
            }
        }
        std::fprintf(stderr, "devctl: the board did not report its lines\n");
        return 1;
    }
    if (command == "line" && n == 3) return Ask("line " + a[1] + " " + a[2]);
    if (command == "trigger" && n == 2) return Ask("line 26 " + a[1]);
    if (command == "scenario" && n >= 2) {
        if (n == 2 && a[1] == "-") return Scenario_Lines(Read_Lines(std::cin));
        return Scenario_Lines(std::vector<std::string>(a.begin() + 1, a.end()));
    }
    if (command == "scenario-file" && n == 2) {
        std::ifstream in(a[1]);
        if (!in) {
            std::fprintf(stderr, "devctl: cannot read %s\n", a[1].c_str());
            return 1;
        }
        return Scenario_Lines(Read_Lines(in));
    }
    if (command == "adapter" && n == 2 && (a[1] == "plug" || a[1] == "unplug")) {
        return Ask(std::string("scenario adapter ") + (a[1] == "plug" ? "connected" : "disconnected"));
    }
    if (command == "battery" && n >= 2) {
        if (a[1] == "connect" || a[1] == "disconnect") return Ask("scenario battery " + a[1] + "ed");
        return Ask("scenario battery " + Join(a, 1));
    }
    if (command == "usb" && n == 2) return Ask("usb " + a[1]);
    if (command == "fault" && n >= 3) return Ask("scenario fault " + Join(a, 1));
    if (command == "bsl" && n == 2) return Ask("bsl " + a[1]);
    if (command == "bsl" && n == 4 && a[1] == "dump") return Ask("bsl dump " + a[2] + " " + a[3], true);
    if (command == "sd" && n == 2) return Media(devctl::Medium::SD_Card, a[1]);
    if (command == "usb-stick" && n == 2) return Media(devctl::Medium::USB_Stick, a[1]);
    if (command == "screenshot" && n == 2) return Screenshot(a[1], false);
    if (command == "screen-record" && n == 2) return Screenshot(a[1], true);
    if (command == "wlan") return Wlan(a);
    if (command == "idle" && n == 2) {
        // Seconds without a touch for the screen's inactivity rule (dimming, switch-off), at once.
        char* end = nullptr;
        const long seconds = std::strtol(a[1].c_str(), &end, 10);
        if (*end != '\0' || seconds < 1 || seconds > 3600) return Usage_Error();
        if (!platform::power::Add_Bench_Idle_Time(static_cast<std::uint32_t>(seconds) * 1000u)) {
            std::fprintf(stderr, "devctl: the screen's inactivity time cannot be reached\n");
            return 1;
        }
        return 0;
    }
    if (command == "adapters" && n == 1) return Ask("adapter list", true);
    if (command == "adapters" && n == 3 && (a[2] == "present" || a[2] == "absent")) {
        return Ask("adapter present " + a[1] + (a[2] == "present" ? " 1" : " 0"));
    }
    return Usage_Error();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--root") {
            if (i + 1 >= argc) return Usage_Error();
            ::setenv(platform::Device_Root_Variable, argv[++i], 1);
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            std::fputs(board::Scenario_Help, stdout);
            return 0;
        } else {
            args.push_back(arg);
        }
    }
    return Run(args);
}
