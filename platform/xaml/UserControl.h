#pragma once

// A user control: a page or part of a page loaded from its own markup file. It is the unit of
// name lookup (one name scope per user control: the x:Names of its markup) and of visual
// states (the groups its markup declares).

#include "platform/xaml/Controls.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::xaml {

class Application;

struct State_Setter {
    std::wstring target;  // x:Name in the control's scope; empty: the control itself
    Property property;
    Property_Value value;
};

struct Visual_State {
    std::wstring name;
    std::vector<State_Setter> setters;
};

struct Visual_State_Group {
    std::wstring name;
    std::vector<Visual_State> states;
    int current = -1;  // index into states; -1 before the first Go_To_State of the group
};

class UserControl : public Single_Child_Element {
public:
    UserControl();
    ~UserControl() override;

    // Loads the control's markup: a UserControl element whose attributes apply to this control
    // and whose one child element becomes its content. Fails (E_FAIL, see Load_Error) on
    // malformed markup, an unknown element or property, a bad value or a name used twice; the
    // control is then left without content.
    [[nodiscard]] HRESULT Load_Markup_File(const std::filesystem::path& path);
    [[nodiscard]] HRESULT Load_Markup_Text(std::string_view markup);
    // The markup resource of that name from the application's resource folder.
    [[nodiscard]] HRESULT Load_Markup_Resource(std::wstring_view name);
    const std::string& Load_Error() const { return load_error_; }

    std::shared_ptr<Element> Get_Content() const { return Get_Child(); }
    bool Set_Content(std::shared_ptr<Element> content) { return Set_Child(std::move(content)); }

    // The named element of this control's scope; empty when there is none.
    std::shared_ptr<Element> Find_In_Scope(std::wstring_view name) const;

    // Enters the state of that name (in whichever group declares it). Its setters change the
    // properties: values the operator changes (Text, SelectedIndex, ...) as code would, with
    // their events; the others for as long as the group stays in the state, after which the
    // elements show their own values again. Entering the current state applies its setters
    // again. False for an unknown name. The transitions flag is accepted and has no effect.
    bool Go_To_State(std::wstring_view state_name, bool use_transitions = false);
    // The current state of the group, empty when the group is unknown or has none yet.
    std::wstring Get_Current_State(std::wstring_view group_name) const;
    const std::vector<Visual_State_Group>& State_Groups() const { return groups_; }

    // For the loader and for names set from code. False when a live element of this scope
    // already holds the name.
    bool Register_Name(const std::wstring& name, const std::shared_ptr<Element>& element);
    void Add_State_Group(Visual_State_Group group) { groups_.push_back(std::move(group)); }

    // How many times the control has been loaded into a tree so far.
    int Load_Count() const { return load_count_; }

protected:
    // The page's load step: runs each time the control enters a tree shown by a host, before
    // the Loaded handlers. A page that wires its elements here does so once, on the first
    // load (Load_Count() == 1).
    virtual void On_Loaded() {}
    void On_Loaded_Hook() override;
    bool Takes_Focus() const override { return false; }

private:
    struct Name_Hash {
        using is_transparent = void;
        std::size_t operator()(std::wstring_view v) const noexcept {
            return std::hash<std::wstring_view>{}(v);
        }
    };
    HRESULT Finish_Load(bool ok, std::string error);

    std::unordered_map<std::wstring, std::weak_ptr<Element>, Name_Hash, std::equal_to<>> names_;
    std::vector<Visual_State_Group> groups_;
    std::string load_error_;
    int load_count_ = 0;

    friend class Markup_Loader;
};

}  // namespace platform::xaml
