/*
 * Gives a test a hosted page, a driver for it and a log of what its elements raise. Show wraps the
 * test's markup in a full page, loads it, creates the host and then attaches the log to the named
 * elements. From there a test acts through the driver and compares the log's lines. The log is
 * attached last, so events raised while the page is loaded and hosted are not recorded.
 */
#pragma once

// Shared by the runtime's tests: a page made from a markup body, shown by a host, with a log of
// the events its elements raise.

#include "platform/xaml/Application.h"
#include "platform/xaml/Test_Driver.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace platform::xaml::testing {

// The body sits in a Grid because a user control takes just one child, while a test may want
// several elements side by side. The name LayoutRoot is thereby taken in the page's scope.
inline std::string Page_Markup(std::string_view body) {
    return std::string(
               "<UserControl xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\"\n"
               "             xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">\n"
               "<Grid x:Name=\"LayoutRoot\">\n") +
           std::string(body) + "\n</Grid>\n</UserControl>\n";
}

// Records "Name.Event" lines (with the values that matter) for the watched events of every
// named element of a page.
class Event_Log {
public:
    std::vector<std::string> lines;
    // Looked up when an event is raised, not when the handlers are attached, so a test can add
    // "KeyDown" or "GotFocus" after Show and clear lines at any point.
    std::set<std::string> watched{"Click",       "Checked",         "Unchecked",   "SelectionChanged",
                                  "TextChanged", "PasswordChanged", "ValueChanged"};

    void Add(std::string line) { lines.push_back(std::move(line)); }

    // The name is copied into the handlers, so a later rename does not show in the log. The
    // handlers also keep a pointer to this log, which must not move or go away while the element
    // can still raise events.
    void Watch(Element& element) {
        const std::string name = Narrow(element.Get_Name());
        // Builds a handler for events whose arguments are not logged; the generic second parameter
        // lets it fit each event's argument type. The event text is kept as a pointer, so pass
        // string literals.
        auto simple = [this, name](const char* event) {
            return [this, name, event](Element&, auto&) {
                if (watched.count(event)) Add(name + "." + event);
            };
        };
        element.Loaded.Add(simple("Loaded"));
        element.GotFocus.Add(simple("GotFocus"));
        element.MouseLeftButtonDown.Add(simple("MouseLeftButtonDown"));
        element.MouseLeftButtonUp.Add(simple("MouseLeftButtonUp"));
        element.KeyDown.Add([this, name](Element&, Key_Event_Args& a) {
            if (watched.count("KeyDown")) Add(name + ".KeyDown:" + std::to_string(a.key));
        });
        // Separate tests rather than an else chain: an element that matches several of these types
        // gets the handlers of each.
        if (auto* b = dynamic_cast<Button_Base*>(&element)) b->Click.Add(simple("Click"));
        if (auto* t = dynamic_cast<ToggleButton*>(&element)) {
            t->Checked.Add(simple("Checked"));
            t->Unchecked.Add(simple("Unchecked"));
        }
        if (auto* l = dynamic_cast<Items_Control*>(&element)) {
            l->SelectionChanged.Add([this, name](Element&, Selection_Changed_Args& a) {
                if (watched.count("SelectionChanged")) {
                    Add(name + ".SelectionChanged:" + std::to_string(a.old_index) + ">" +
                        std::to_string(a.new_index));
                }
            });
        }
        if (auto* t = dynamic_cast<TextBox*>(&element)) {
            t->TextChanged.Add([this, name](Element& sender, Text_Changed_Args&) {
                if (watched.count("TextChanged")) {
                    // The text is read from the sender when the handler runs, so the line shows
                    // what the box holds at that moment.
                    Add(name + ".TextChanged:" + Narrow(static_cast<TextBox&>(sender).Get_Text()));
                }
            });
        }
        if (auto* p = dynamic_cast<PasswordBox*>(&element)) p->PasswordChanged.Add(simple("PasswordChanged"));
        if (auto* r = dynamic_cast<Range_Base*>(&element)) {
            r->ValueChanged.Add([this, name](Element&, Value_Changed_Args& a) {
                if (watched.count("ValueChanged")) {
                    // The casts drop the fraction: a change from 2.2 to 2.7 is logged as "2>2".
                    Add(name + ".ValueChanged:" + std::to_string(static_cast<int>(a.old_value)) + ">" +
                        std::to_string(static_cast<int>(a.new_value)));
                }
            });
        }
    }

    // Every named element of the control's tree (nested user controls included).
    void Watch_All(Element& root) {
        if (!root.Get_Name().empty()) Watch(root);
        // Unnamed elements are not logged, but their children are still visited. Elements added
        // later are not watched, and a second call on the same tree would log each event twice.
        for (const auto& child : root.Visual_Children()) Watch_All(*child);
    }
};

// A page loaded from a markup body and shown by a host, on this thread as the UI thread.
class Page_Test : public ::testing::Test {
protected:
    // Members are built in this order: the application exists before the page, and the page before
    // the driver that is given it.
    Application app;
    std::shared_ptr<UserControl> page = std::make_shared<UserControl>();
    std::shared_ptr<Visual_Host> host;
    Event_Log log;
    Test_Driver driver{page};

    void Show(std::string_view body) {
        // A failed ASSERT leaves Show only, not the test that called it, which then goes on
        // without a host.
        ASSERT_EQ(page->Load_Markup_Text(Page_Markup(body)), S_OK) << page->Load_Error();
        host = app.Create_Host(page);
        ASSERT_TRUE(host);
        log.Watch_All(*page);
    }

    template <class T = Element>
    std::shared_ptr<T> Get(std::wstring_view name) {
        auto e = std::dynamic_pointer_cast<T>(page->Find_Name(name));
        // A missing name or a wrong type marks the test as failed but does not stop it, and the
        // caller receives null.
        EXPECT_TRUE(e) << Narrow(name);
        return e;
    }
};

}  // namespace platform::xaml::testing
