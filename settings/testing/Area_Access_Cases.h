#pragma once

// The settings kinds whose areas several programs map, each with the accesses another program
// makes to it while this one reads: a reload of the unchanged file, an edit that stores one of
// two versions of a record, and (where the kind has a delete) a delete of the first record that
// then stores it again at the end. The test (settings/Area_Access_test.cpp) and the writing
// process (settings_area_writer) run the same steps, so the test knows every whole list the
// writer leaves between two of its steps; a reader must see one of those, never another.

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "common/Named_Objects.h"
#include "platform/fs/Wide_Text.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/channels/Channel_Text_Codec.h"
#include "settings/trigger/Trigger_Memory_Map_Manager.h"

namespace Param_Store::testing::area_access {

enum class Access { Reload, Edit, Delete };

inline std::string_view Name_Of(Access access) {
    switch (access) {
        case Access::Reload: return "reload";
        case Access::Edit: return "edit";
        case Access::Delete: return "delete";
    }
    return "?";
}

// One step of the writer's cycle; `step` counts from 0 for each process.
using Step = std::function<void(Configuration_Manager&, int step)>;

struct Kind {
    std::string name;
    // What a reader gets: the count and every field of the records in use, as text (padding
    // bytes carry nothing and may differ between two copies of one record).
    std::function<std::string(Configuration_Manager&)> read;
    // Maps the area and stores the kind's first list with its file.
    std::function<void(Configuration_Manager&)> seed;
    // The cycle of each access, one step at a time; Cycle_Steps steps bring the list back to
    // where it began. Empty: the kind has no such access.
    std::function<Step(Access)> steps;
    // The name of the kind's shared area.
    std::wstring_view area;
};

// A reload is one step, an edit two (the second version, then the first), a delete two for each
// of the three records it moves to the end.
inline constexpr int Cycle_Steps = 6;

namespace detail {

inline std::string Text(const auto& field) { return platform::To_Utf8(Record_Text(field)) + ";"; }
inline std::string Number(auto value) { return std::to_string(value) + ";"; }

template <class List, class Describe>
std::string Describe_List(const List& list, Describe describe) {
    std::string text = "count " + std::to_string(list.Count) + "\n";
    for (std::int32_t i = 0; i < list.Count && i < static_cast<std::int32_t>(std::size(list.Records)); ++i)
        text += describe(list.Records[i]) + "\n";
    return text;
}

inline Channel_Parameters Channel_Record(int number, bool second) {
    Channel_Parameters record;
    record.Channel_Type = 1;
    record.Input_Type = second ? 3 : 2;
    record.Channel_Number = number;
    (void)Set_Record_Text(record.Channel_Name, (second ? L"Zweiter " : L"Kanal ") + std::to_wstring(number));
    record.Display_Range_Low = second ? -5.0f : -10.0f * static_cast<float>(number);
    record.Display_Range_High = 10.0f * static_cast<float>(number);
    record.Decimal_Places = second ? 3 : number % 4;
    (void)Set_Record_Text(record.Custom_Unit, second ? L"mA" : L"V");
    record.Filter = second ? 2 : 0;
    return record;
}

inline User_Parameters User_Record(std::wstring_view name, int role) {
    User_Parameters user;
    (void)Set_Record_Text(user.User_Name, name);
    (void)Set_Record_Text(user.Password, L"walnut" + std::wstring(name));
    user.Role = role;
    user.Eula_Flag = role % 2;
    return user;
}

// A record's first and last fields both differ between the two versions: a copy caught halfway
// shows a mix.
inline Trigger_Parameters Trigger_Record(bool second) {
    Trigger_Parameters record;
    record.Event_Type[0] = second ? 2 : 1;
    record.Hour[1] = second ? 17 : 6;
    record.Repeat = second;
    record.Threshold_Logical_Operation[1] = second ? 1 : 0;
    return record;
}

inline Screen_Option_Parameters Screen_Record(bool second) {
    Screen_Option_Parameters record;
    record.Screen_Timeout = second ? 4 : 1;
    record.Grid_Colour = second ? 3 : 2;
    record.Contrast = second ? 70 : 30;
    return record;
}

inline Email_Setting_Parameters Email_Record(bool second) {
    Email_Setting_Parameters record;
    (void)Set_Record_Text(record.SMTP_Server, second ? L"mail.example.com" : L"smtp.example.com");
    (void)Set_Record_Text(record.Recipients, second ? L"night@example.com" : L"day@example.com");
    (void)Set_Record_Text(record.Port, second ? L"587" : L"25");
    return record;
}

inline Communication_Parameters Communication_Record(bool second) {
    Communication_Parameters record;
    record.Interface = second ? 1 : 0;
    (void)Set_Record_Text(record.IP_Address[0], second ? L"192.168.001.020" : L"010.000.000.007");
    (void)Set_Record_Text(record.Gateway[1], second ? L"192.168.001.001" : L"010.000.000.001");
    record.Device_Identifier = second ? 12 : 3;
    return record;
}

inline Language_Parameters Language_Record(bool second) {
    Language_Parameters record;
    record.Day = second ? 27 : 3;
    record.Clock_24_Hour = second;
    record.AM_PM = second ? 0 : 1;
    return record;
}

inline Data_Session_Parameters Data_Session_Record(bool second) {
    Data_Session_Parameters record;
    record.Sampling_Rate_Index = second ? 9 : 4;
    record.Logging_Rate_Index = second ? 9 : 6;
    (void)Set_Record_Text(record.File_Name, second ? L"night" : L"day");
    record.Input_Filter = second ? 1 : 0;
    return record;
}

// The edit cycle: the second version, then the first again.
template <class Store>
Step Edit_Steps(Store store) {
    return [store](Configuration_Manager& manager, int step) { store(manager, step % 2 == 0); };
}

}  // namespace detail

inline std::vector<Kind> Kinds() {
    using namespace detail;
    std::vector<Kind> kinds;

    kinds.push_back(
        Kind{"channels",
             [](Configuration_Manager& m) {
                 // The read the server and the screen make (and the first that maps the area).
                 const auto list = m.Initialize_Channel(false);
                 if (!list) return std::string("refused");
                 return Describe_List(
                     *list, [](const Channel_Parameters& r) { return platform::To_Utf8(Channel_Line(r)); });
             },
             [](Configuration_Manager& m) {
                 (void)m.Initialize_Channel(false);
                 for (int number = 1; number <= 3; ++number)
                     (void)m.Channel_Settings_Set(Channel_Record(number, false));
             },
             [](Access access) -> Step {
                 switch (access) {
                     case Access::Reload:
                         return [](Configuration_Manager& m, int) { (void)m.Initialize_Channel(true); };
                     case Access::Edit:
                         return Edit_Steps([](Configuration_Manager& m, bool second) {
                             (void)m.Channel_Settings_Edit(1, Channel_Record(2, second));
                         });
                     case Access::Delete:
                         return [](Configuration_Manager& m, int step) {
                             static Channel_Parameters first;
                             if (step % 2 == 0) {
                                 (void)m.Get_Channel_Data(0, first);
                                 (void)m.Channel_Settings_Delete({0});
                             } else {
                                 (void)m.Channel_Settings_Set(first);
                             }
                         };
                 }
                 return {};
             },
             named_objects::Channel_Memory});

    kinds.push_back(Kind{
        "users",
        [](Configuration_Manager& m) {
            User_Parameter_List list;
            (void)m.Users_List_Get(list);
            return Describe_List(list, [](const User_Parameters& r) {
                return Text(r.User_Name) + Text(r.Password) + Number(r.Role) + Number(r.Eula_Flag);
            });
        },
        [](Configuration_Manager& m) {
            (void)Configuration_Manager::Set_Current_Language_ID(L"0409");
            for (std::wstring_view name : {L"anna", L"bert", L"carl"})
                (void)m.Save_User(User_Record(name, 1));
        },
        [](Access access) -> Step {
            switch (access) {
                case Access::Reload:
                    return [](Configuration_Manager& m, int) {
                        User_Parameter_List list;
                        (void)m.Initialize_User(list);
                    };
                case Access::Edit:
                    return Edit_Steps([](Configuration_Manager& m, bool second) {
                        User_Parameters user = User_Record(L"bert", second ? 2 : 1);
                        // A password in its stored form is stored as it is: both versions known.
                        (void)Set_Record_Text(user.Password, L"$" + std::wstring(31, second ? L'B' : L'A'));
                        (void)m.Edit_User(user);
                    });
                case Access::Delete:
                    return [](Configuration_Manager& m, int step) {
                        static User_Parameters first;
                        if (step % 2 == 0) {
                            User_Parameter_List list;
                            (void)m.Users_List_Get(list);
                            first = list.Records[0];  // the password in its stored form, kept
                            (void)m.User_Delete({0});
                        } else {
                            (void)m.Save_User(first);
                        }
                    };
            }
            return {};
        },
        named_objects::User_Memory});

    const auto single = [&kinds](std::string name, std::wstring_view area, auto read, auto seed, Step reload,
                                 Step edit) {
        kinds.push_back(Kind{std::move(name), read, seed,
                             [reload, edit](Access access) -> Step {
                                 if (access == Access::Reload) return reload;
                                 if (access == Access::Edit) return edit;
                                 return {};
                             },
                             area});
    };

    single(
        "trigger", named_objects::Trigger_Memory,
        [](Configuration_Manager& m) {
            Trigger_Parameter_List list;
            (void)m.Trigger_Settings_Get(list);
            return Describe_List(list, [](const Trigger_Parameters& r) {
                std::string text;
                for (const auto& line : Trigger_Lines(r)) text += platform::To_Utf8(line);
                return text;
            });
        },
        [](Configuration_Manager& m) { (void)m.Trigger_Settings_Set(Trigger_Record(false)); },
        [](Configuration_Manager& m, int) { (void)m.Initialize_Trigger(true); },
        Edit_Steps([](Configuration_Manager& m, bool second) {
            (void)m.Trigger_Settings_Set(Trigger_Record(second));
        }));

    single(
        "screen options", named_objects::Screen_Option_Memory,
        [](Configuration_Manager& m) {
            Screen_Option_Parameter_List list;
            (void)m.Screen_Option_Get(list);
            return Describe_List(list, [](const Screen_Option_Parameters& r) {
                return Number(r.Screen_Timeout) + Number(r.Background_Colour) + Number(r.Grid_Colour) +
                       Number(r.Slide_Show_Time) + Number(r.Key_Sound) + Number(r.Spare_1) +
                       Number(r.Spare_2) + Number(r.Brightness) + Number(r.Contrast);
            });
        },
        [](Configuration_Manager& m) { (void)m.Screen_Option_Set(Screen_Record(false)); },
        [](Configuration_Manager& m, int) {
            Screen_Option_Parameter_List list;
            (void)m.Initialize_ScreenOption(list);
        },
        Edit_Steps(
            [](Configuration_Manager& m, bool second) { (void)m.Screen_Option_Set(Screen_Record(second)); }));

    single(
        "e-mail", named_objects::Email_Memory,
        [](Configuration_Manager& m) {
            Email_Setting_Parameter_List list;
            (void)m.Email_Settings_Get(list);
            return Describe_List(list, [](const Email_Setting_Parameters& r) {
                return Text(r.SMTP_Server) + Text(r.Sender) + Text(r.Recipients) + Text(r.Login_User) +
                       Text(r.Login_Password) + Text(r.Body) + Text(r.Port) + Number(r.Flag ? 1 : 0);
            });
        },
        [](Configuration_Manager& m) { (void)m.Email_Settings_Set(Email_Record(false)); },
        [](Configuration_Manager& m, int) {
            Email_Setting_Parameter_List list;
            (void)m.Initialize_EmailSetting(list, true);
        },
        Edit_Steps(
            [](Configuration_Manager& m, bool second) { (void)m.Email_Settings_Set(Email_Record(second)); }));

    single(
        "communication", named_objects::Communication_Memory,
        [](Configuration_Manager& m) {
            Communication_Parameter_List list;
            (void)m.Communication_Configuration_Get(list);
            return Describe_List(list, [](const Communication_Parameters& r) {
                std::string text =
                    Number(r.Interface) + Number(r.Device_Identifier) + Number(r.Spare) + Text(r.WiFi_Key);
                for (std::size_t n : {Communication_Parameters::Ethernet, Communication_Parameters::WiFi}) {
                    text += Number(r.DHCP[n] ? 1 : 0) + Text(r.IP_Address[n]) + Text(r.Subnet_Mask[n]) +
                            Text(r.Gateway[n]);
                }
                return text;
            });
        },
        [](Configuration_Manager& m) {
            (void)m.Communication_Configuration_Set(Communication_Record(false));
        },
        [](Configuration_Manager& m, int) {
            Communication_Parameter_List list;
            (void)m.Initialize_Communication(list);
        },
        Edit_Steps([](Configuration_Manager& m, bool second) {
            (void)m.Communication_Configuration_Set(Communication_Record(second));
        }));

    single(
        "language", named_objects::Language_Memory,
        [](Configuration_Manager& m) {
            Language_Parameter_List list;
            (void)m.Language_Settings_Get(list);
            return Describe_List(list, [](const Language_Parameters& r) {
                return Number(r.Language_Index) + Number(r.Day) + Number(r.Month) + Number(r.Year) +
                       Number(r.Clock_24_Hour ? 1 : 0) + Number(r.Hour) + Number(r.Minute) + Number(r.AM_PM);
            });
        },
        [](Configuration_Manager& m) { (void)m.Language_Settings_Set(Language_Record(false), -1); },
        [](Configuration_Manager& m, int) { (void)m.Initialize_Language(true); },
        Edit_Steps([](Configuration_Manager& m, bool second) {
            (void)m.Language_Settings_Set(Language_Record(second), -1);
        }));

    return kinds;
}

// The kinds above and the data session, which a PC writes too: each with the kind's reload and an
// edit that stores one of two versions.
inline std::vector<Kind> Kinds_A_PC_Writes() {
    using namespace detail;
    std::vector<Kind> kinds = Kinds();
    const auto single = [&kinds](std::string name, std::wstring_view area, auto read, auto seed, Step reload,
                                 Step edit) {
        kinds.push_back(Kind{std::move(name), read, seed,
                             [reload, edit](Access access) -> Step {
                                 if (access == Access::Reload) return reload;
                                 if (access == Access::Edit) return edit;
                                 return {};
                             },
                             area});
    };
    single(
        "data session", named_objects::Data_Session_Memory,
        [](Configuration_Manager& m) {
            Data_Session_Parameter_List list;
            (void)m.Data_Session_Get(list);
            return Describe_List(list, [](const Data_Session_Parameters& r) {
                return Number(r.Sampling_Rate_Index) + Number(r.Logging_Rate_Index) + Number(r.Logging_Mode) +
                       Number(r.File_Type) + Number(r.Storage_Field) + Number(r.File_Naming) +
                       Text(r.File_Name) + Number(r.Memory_Wrap ? 1 : 0) + Number(r.File_Creation) +
                       Number(r.Selected_File) + Text(r.Sampling_Rate_Name) + Text(r.Logging_Rate_Name) +
                       Number(r.External_Excitation) + Number(r.Input_Filter);
            });
        },
        [](Configuration_Manager& m) { (void)m.Data_Session_Set(Data_Session_Record(false)); },
        [](Configuration_Manager& m, int) { (void)m.Initialize_Data_Session(true); },
        Edit_Steps([](Configuration_Manager& m, bool second) {
            (void)m.Data_Session_Set(Data_Session_Record(second));
        }));

    return kinds;
}

// Named objects the test and the writer share: the writer counts its steps into the area and
// stops when the event is set.
inline constexpr std::wstring_view Progress_Area = L"AreaAccessWriterProgress";
inline constexpr std::wstring_view Stop_Event = L"AreaAccessWriterStop";

}  // namespace Param_Store::testing::area_access
