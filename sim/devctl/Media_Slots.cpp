/*
 * Keeps removable media as folders that are renamed between the device root and a folder set aside
 * for pulled ones. Present, Pull and Insert hold no state of their own: each looks at the disk
 * through Find, so folders changed by hand are noticed too.
 */
#include "sim/devctl/Media_Slots.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <system_error>

namespace devctl {
namespace {

namespace fs = std::filesystem;

bool Same_Name(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts keep tolower away from negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The medium's folder in `folder`, whatever the letter case of its name.
std::optional<fs::path> Find(const fs::path& folder, Medium medium) {
    // With the error code, a folder that cannot be opened, such as the aside folder before any
    // pull, counts as empty instead of throwing.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_directory(error) && Same_Name(entry.path().filename().string(), Medium_Folder(medium))) {
            return entry.path();
        }
    }
    return std::nullopt;
}

fs::path Aside(const fs::path& root) { return root / "run" / "removed-media"; }

}  // namespace

const char* Medium_Name(Medium medium) { return medium == Medium::SD_Card ? "sd-card" : "usb-stick"; }

const char* Medium_Folder(Medium medium) { return medium == Medium::SD_Card ? "SDMemory" : "Hard Disk"; }

bool Present(const fs::path& root, Medium medium) { return Find(root, medium).has_value(); }

bool Pull(const fs::path& root, Medium medium, std::string& message) {
    auto folder = Find(root, medium);
    if (!folder) {
        message = std::string("no ") + Medium_Name(medium) + " to pull";
        return false;
    }
    std::error_code error;
    fs::create_directories(Aside(root), error);
    // An older pulled copy is deleted with its files; left there, it could block the rename or be
    // the one Insert finds.
    if (auto old = Find(Aside(root), medium)) fs::remove_all(*old, error);
    fs::rename(*folder, Aside(root) / folder->filename(), error);
    if (error) {
        message = "cannot pull " + folder->string() + ": " + error.message();
        return false;
    }
    return true;
}

bool Insert(const fs::path& root, Medium medium, std::string& message) {
    if (Present(root, medium)) {
        message = std::string("a ") + Medium_Name(medium) + " is in already";
        return false;
    }
    std::error_code error;
    if (auto pulled = Find(Aside(root), medium)) {
        // Keeps the name the folder had when pulled, including its letter case.
        fs::rename(*pulled, root / pulled->filename(), error);
    } else {
        fs::create_directory(root / Medium_Folder(medium), error);
    }
    if (error) {
        message = std::string("cannot insert the ") + Medium_Name(medium) + ": " + error.message();
        return false;
    }
    return true;
}

}  // namespace devctl
