// Feeds arbitrary bytes as one settings file to the library's own reader of that kind: the first
// byte picks the kind, the rest is the file, as a PC or an SD card could have left it. The lists
// that come out must stay within their record counts; the sanitizers watch the rest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fs/Device_Path.h"
#include "platform/registry/Registry.h"
#include "settings/Configuration_Manager.h"
#include "settings/Settings_File_Codec.h"

namespace settings_file_fuzz {

using namespace Param_Store;

constexpr std::wstring_view User_Folder = L"/NANDFlash/0409/Profiles/kavri/Config";

struct Device {
    Device() {
        char folder[] = "/tmp/settings_fuzz_XXXXXX";
        if (::mkdtemp(folder) == nullptr) std::abort();
        root = folder;
        ::setenv("DAQ_DEVICE_ROOT", folder, 1);
        if (!platform::registry::Provision()) std::abort();
        std::filesystem::create_directories(*platform::fs::Host_Path(User_Folder));
        Configuration_Manager::setCurrentPath(std::wstring(User_Folder));
    }
    ~Device() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    std::filesystem::path root;
};

// The kinds that are read back from their files, and the reader each goes through.
constexpr CONFIG_TYPE Kinds[] = {
    CONFIG_TYPE_CHANNEL,       CONFIG_TYPE_TRIGGER,       CONFIG_TYPE_LANGUAGE, CONFIG_TYPE_SCREEN_OPTION,
    CONFIG_TYPE_COMMUNICATION, CONFIG_TYPE_EMAIL_SETTING, CONFIG_TYPE_USER,     CONFIG_TYPE_LANGUAGE_LIST,
};

void Check(bool holds) {
    if (!holds) std::abort();
}

void Read(CONFIG_TYPE kind) {
    Configuration_Manager manager;
    switch (kind) {
        case CONFIG_TYPE_CHANNEL: {
            auto channels = manager.Initialize_Channel(true);
            Check(channels->Count >= 0 && channels->Count <= Channel_Parameter_List::Max_Channels);
            // Alarms and thresholds live as texts inside the channel lines.
            Alarm_Parameter_List alarms;
            (void)manager.Initialize_Alarm(alarms);
            Threshold_Parameter_List thresholds;
            (void)manager.Initialize_Threshold(thresholds, true);
            (void)manager.Initialize_Threshold(thresholds, false);
            break;
        }
        case CONFIG_TYPE_TRIGGER: {
            Trigger_Parameter_List list;
            (void)manager.Initialize_Trigger(list);
            break;
        }
        case CONFIG_TYPE_LANGUAGE: {
            Language_Parameter_List list;
            (void)manager.Initialize_Language(list);
            break;
        }
        case CONFIG_TYPE_SCREEN_OPTION: {
            Screen_Option_Parameter_List list;
            (void)manager.Initialize_ScreenOption(list);
            break;
        }
        case CONFIG_TYPE_COMMUNICATION: {
            Communication_Parameter_List list;
            (void)manager.Initialize_Communication(list);
            break;
        }
        case CONFIG_TYPE_EMAIL_SETTING: {
            Email_Setting_Parameter_List list;
            (void)manager.Initialize_EmailSetting(list, true);
            break;
        }
        case CONFIG_TYPE_USER: {
            User_Parameter_List list;
            (void)manager.Initialize_User(list);
            break;
        }
        case CONFIG_TYPE_LANGUAGE_LIST: (void)manager.Initialize_Language_List(); break;
        default: break;
    }
}

}  // namespace settings_file_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace settings_file_fuzz;
    static Device device;
    if (size == 0) return 0;
    const CONFIG_TYPE kind = Kinds[data[0] % std::size(Kinds)];
    auto path = Configuration_Path(kind, L"0409", User_Folder);
    if (!path) std::abort();
    {
        std::ofstream out(*platform::fs::Host_Path(*path), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    Read(kind);
    // The codec on its own as well: every line and every field, whatever the kind.
    std::wstring text;
    for (std::size_t i = 1; i < size; ++i) text += static_cast<wchar_t>(data[i]);
    for (const auto& line : Parse_Configuration(text)) {
        for (const auto& [number, field] : line) {
            (void)Parse_Int(field);
            (void)Parse_Float(field);
        }
    }
    return 0;
}
