/*
 * Searches the class table in order for an exact, case-sensitive name.
 */
#include "ui/app/User_Control_Classes.h"

const platform::xaml::Class_Id* Class_Id_Of(std::wstring_view name) {
    for (const auto& entry : User_Control_Classes) {
        if (entry.name == name) return &entry.id;
    }
    return nullptr;
}
