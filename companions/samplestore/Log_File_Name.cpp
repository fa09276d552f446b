/*
 * Turns the data session's settings and a clock time into the path for a new log. The extension
 * follows the file type, and the base name comes either from the time or from a cleaned custom
 * name. The path search then joins folder, base and extension and adds a number until no file has
 * that name. It only looks and creates nothing, so the path is free just as of the lookup.
 */
#include "companions/samplestore/Log_File_Name.h"

#include <cstdio>

#include "platform/fs/File_System.h"
#include "platform/fs/Wide_Text.h"
#include "settings/Record_Text.h"

namespace samplestore {

namespace {

constexpr std::wstring_view Not_In_Names = L"/\\:*?\"<>|";
constexpr int Max_Tries = 10000;

// The length test must come first: with a shorter text the unsigned subtraction would wrap and
// substr would throw.
bool Ends_With_No_Case(std::wstring_view text, std::wstring_view end) {
    return text.size() >= end.size() && platform::Equal_No_Case(text.substr(text.size() - end.size()), end);
}

}  // namespace

std::wstring_view Log_File_Extension(const Param_Store::Data_Session_Parameters& session) {
    return session.File_Type == 1 ? L".csv" : L".txt";
}

std::wstring Log_File_Base_Name(const Param_Store::Data_Session_Parameters& session,
                                const platform::System_Time& now) {
    if (session.File_Naming != 1) {
        wchar_t name[64];
        std::swprintf(name, sizeof name / sizeof name[0], L"Log_%02u_%02u_%04u_%02u_%02u_%02u",
                      unsigned{now.wDay}, unsigned{now.wMonth}, unsigned{now.wYear}, unsigned{now.wHour},
                      unsigned{now.wMinute}, unsigned{now.wSecond});
        return name;
    }
    std::wstring name = Param_Store::Record_Text(session.File_Name);
    const std::wstring_view extension = Log_File_Extension(session);
    // Compares with the extension about to be added, so "Run.csv" becomes "Run" for a CSV log but
    // stays whole for a text log.
    if (Ends_With_No_Case(name, extension)) name.resize(name.size() - extension.size());
    for (wchar_t& c : name) {
        if (c < 0x20 || c == 0x7F || Not_In_Names.find(c) != std::wstring_view::npos) c = L'_';
    }
    // Trailing dots and blanks vanish from names on the device's file systems.
    while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
    // Reached by "..", which the trimming empties, and by ".csv" in a CSV log, which is nothing
    // but extension.
    if (name.empty()) return std::wstring(Param_Store::Default_Log_File_Name);
    return name;
}

std::optional<std::wstring> Free_Log_Path(std::wstring_view folder, std::wstring_view base,
                                          std::wstring_view extension) {
    const std::wstring stem = std::wstring(folder) + L"/" + std::wstring(base);
    // Try 0 is the plain name, so the last suffix tried is "_9999".
    for (int n = 0; n < Max_Tries; ++n) {
        std::wstring path = stem + (n == 0 ? L"" : L"_" + std::to_wstring(n)) + std::wstring(extension);
        if (platform::fs::Get_File_Attributes(path) == platform::fs::Invalid_Attributes) return path;
    }
    return std::nullopt;
}

}  // namespace samplestore
