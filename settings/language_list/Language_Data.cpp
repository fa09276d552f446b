// The language list file "Lang_Default.txt" and the message files "Messages.txt" written from the
// built-in translation table.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/fs/File_Replace.h"
#include "platform/fs/File_System.h"
#include "platform/fs/Wide_Text.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/Memory_Map_Manager.h"
#include "settings/email/Settings_Defaults.h"
#include "settings/language_list/Built_In_Languages.h"
#include "settings/messages/Default_Language_Table.h"
#include "settings/profiles/Storage_Roots.h"
#include "settings/users/Credentials.h"

namespace Param_Store {

namespace {

// Stands for an empty text in the file, so a field whose whole text is "X" also reads back as
// empty.
constexpr std::wstring_view Empty_Field = L"X";

// A field as read: the line end that ends the last field is not part of it, and "X" is empty.
std::wstring Read_Field(const Config_Fields& fields, int number) {
    std::wstring text = Config_Text(fields, number);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
    // Compared after the line end is cut, so a last field of "X\r\n" is empty too.
    return text == Empty_Field ? std::wstring() : text;
}

std::wstring Written_Field(const std::wstring& text) {
    return text.empty() ? std::wstring(Empty_Field) : text;
}

// A ";" would split the field in two and a line break would end the entry early.
bool Fits_In_A_Field(const std::wstring& text) { return text.find_first_of(L";\r\n") == std::wstring::npos; }

// Only the stored form of an administrator password is kept; one that cannot be hashed is
// dropped rather than written in clear.
void Keep_Stored_Password(Locale_Parameters& language) {
    // An empty password stays empty and a hash is not hashed again, so this can run over the whole
    // list at every write.
    if (language.Admin_Password.empty() || Is_Password_Hash(language.Admin_Password)) return;
    language.Admin_Password = Hash_Password(language.Admin_Password).value_or(L"");
}

}  // namespace

// Fills the process's language list from the file, or from the built-in languages when the file
// cannot be read. The -1 of the second case is what Initialize_Language_List takes as the first
// start, on which it builds folders and administrators.
int Memory_Map_Manager::Read_Language_Data() {
    DAQ_TRACE_SCOPE("Memory_Map_Manager::Read_Language_Data");
    auto& list = Configuration_Manager::Language_List();
    std::vector<Config_Fields> lines;
    if (Read_Configuration(lines, CONFIG_TYPE_LANGUAGE_LIST) == 0) {
        list.clear();
        for (const auto& fields : lines) {
            // The fields stand in the order Write_Language_Data writes them: code, name,
            // administrator name, administrator password, current mark. Both places must change
            // together.
            list.push_back(Locale_Parameters{Read_Field(fields, 0), Read_Field(fields, 1),
                                             Read_Field(fields, 2), Read_Field(fields, 3),
                                             Read_Field(fields, 4)});
        }
        return 0;
    }

    // The order is kept, because an entry's position later serves as its block number in the
    // translation table. A default that is not installed leaves the administrator's name or
    // password empty.
    for (const auto& language : Built_In_Languages) {
        const std::wstring code(language.code);
        list.push_back(
            Locale_Parameters{code, std::wstring(language.name),
                              Installed_Default(Language_Default_Key(code, Admin_Name_Key)).value_or(L""),
                              Installed_Default(Language_Default_Key(code, Admin_Password_Key)).value_or(L""),
                              std::wstring(language.current_mark)});
    }
    // The internal flash is always there on a device; a fresh device root gets its folder.
    if (Configuration_Manager::Directory_Exists(Internal_Flash_Root) == 0) {
        (void)platform::fs::Create_Directory(Internal_Flash_Root);
    }
    (void)Write_Language_Data(list.front(), false);
    return -1;
}

// Writes the whole list, not one entry. `language` matters only with `append`, where it is added
// to the list first; without it the list is rewritten as it stands.
int Memory_Map_Manager::Write_Language_Data(const Locale_Parameters& language, bool append) {
    DAQ_TRACE_SCOPE("Memory_Map_Manager::Write_Language_Data");
    auto& list = Configuration_Manager::Language_List();
    if (append) {
        // All five fields are checked before the list grows, so a refused language changes neither
        // list nor file.
        for (const auto* field : {&language.Language_Code, &language.Language_Name, &language.Admin_Name,
                                  &language.Admin_Password, &language.Current_Flag}) {
            if (!Fits_In_A_Field(*field)) return -1;
        }
        list.push_back(language);
    }
    std::vector<std::wstring> lines;
    // Taken by reference, so the hash replaces a clear password in the list as well as in the
    // file. Save_New_Language relies on this when it takes the administrator's password from the
    // list's last entry.
    for (auto& entry : list) {
        Keep_Stored_Password(entry);
        // An entry with code "0409", name "English", no administrator and mark "1" becomes
        // "0409;English;X;X;1;" and the line end.
        lines.push_back(Written_Field(entry.Language_Code) + L";" + Written_Field(entry.Language_Name) +
                        L";" + Written_Field(entry.Admin_Name) + L";" + Written_Field(entry.Admin_Password) +
                        L";" + Written_Field(entry.Current_Flag) + L";\r\n");
    }
    (void)Write_Configuration(lines, CONFIG_TYPE_LANGUAGE_LIST);
    return 0;
}

// Writes one language's message file below `folder`. The result is 0 in every case, also without a
// block or when the file cannot be written; those two are only traced.
int Memory_Map_Manager::Write_Default_Language_Data(const std::wstring& folder, int language_index) {
    DAQ_TRACE_SCOPE("Memory_Map_Manager::Write_Default_Language_Data");
    // An index of -1 takes the first block.
    const auto* block = settings::messages::Default_Language_Block(language_index == -1 ? 0 : language_index);
    if (block == nullptr) {
        platform::trace::Debug_Output("Write_Default_Language_Data: no block " +
                                      std::to_string(language_index) + "\r\n");
        return 0;
    }
    // The block's first text names the language's folder. It is joined to `folder` with no
    // separator added.
    const std::wstring locale_folder = folder + platform::From_Utf16((*block)[0]);
    const std::uint32_t attributes = platform::fs::Get_File_Attributes(locale_folder);
    // The invalid value is tested on its own because it is a marker and not a set of attribute
    // bits.
    if (attributes == platform::fs::Invalid_Attributes ||
        (attributes & platform::fs::Attribute_Directory) == 0) {
        (void)platform::fs::Create_Directory(locale_folder);
    }
    const std::string bytes = settings::messages::Format_Messages_File(*block);
    if (!platform::fs::Replace_File(locale_folder + L"/Messages.txt", bytes)) {
        platform::trace::Debug_Output("Write_Default_Language_Data: Messages.txt not written\r\n");
    }
    return 0;
}

}  // namespace Param_Store
