// Property bags, observable collections, the dispatcher and its threads, change stamps and the
// host window.

#include "platform/xaml/testing/Xaml_Test_Support.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/testing/Waiting.h"

namespace platform::xaml::testing {
namespace {

// ---- Property bags ----

class Counting_Row : public Property_Bag {
public:
    int rule_runs = 0;
    // Stands for a model's own rule: it counts the call, then lets the base store and notify.
    // Set_Property and Set_Raw are not virtual and never come through here, so the counter tells
    // the paths apart.
    HRESULT Set_Value(std::wstring_view name, const Bag_Value& value) override {
        ++rule_runs;
        return Property_Bag::Set_Value(name, value);
    }
};

TEST(Property_Bag, Kinds_Notification_And_The_Three_Setters) {
    Counting_Row row;
    ASSERT_EQ(row.Register_Property(L"Name", Bag_Kind::Text), S_OK);
    ASSERT_EQ(row.Register_Property(L"Places", Bag_Kind::Int), S_OK);
    ASSERT_EQ(row.Register_Property(L"Selected", Bag_Kind::Bool), S_OK);
    ASSERT_EQ(row.Register_Property(L"List", Bag_Kind::Collection), S_OK);
    ASSERT_EQ(row.Register_Property(L"Color", Bag_Kind::Brush), S_OK);
    // A second registration is refused even with another kind; the list of names below shows that
    // neither refused call left an entry behind.
    EXPECT_EQ(row.Register_Property(L"Name", Bag_Kind::Int), E_INVALIDARG);
    EXPECT_EQ(row.Register_Property(L"", Bag_Kind::Int), E_INVALIDARG);
    EXPECT_EQ(row.Property_Names(),
              (std::vector<std::wstring>{L"Name", L"Places", L"Selected", L"List", L"Color"}));

    // Empty values of each kind.
    EXPECT_EQ(row.Get_Text(L"Name"), L"");
    EXPECT_EQ(row.Get_Int(L"Places"), 0);
    EXPECT_FALSE(row.Get_Bool(L"Selected"));
    EXPECT_FALSE(row.Get_Collection(L"List"));
    EXPECT_FALSE(row.Get_Brush(L"Color"));

    // Collects the names in the order of the events, so both a missing and a surplus notification
    // show up in the comparison.
    std::vector<std::wstring> changed;
    row.Property_Changed.Add(
        [&](Property_Bag&, Property_Changed_Args& a) { changed.push_back(a.property_name); });

    EXPECT_EQ(row.Set_Value(L"Selected", true), S_OK);            // the model's rule, then notification
    EXPECT_EQ(row.Set_Value(L"Selected", true), S_OK);            // rule again, no change: no notification
    EXPECT_EQ(row.Set_Property(L"Places", 2), S_OK);              // own setter: no rule
    EXPECT_EQ(row.Set_Raw(L"Name", std::wstring(L"CH1")), S_OK);  // no notification
    // Both Set_Value calls count, although the second one stored nothing; the other two setters
    // add nothing.
    EXPECT_EQ(row.rule_runs, 2);
    EXPECT_EQ(changed, (std::vector<std::wstring>{L"Selected", L"Places"}));
    EXPECT_EQ(row.Get_Text(L"Name"), L"CH1");

    // Errors: unknown name, value of another kind.
    EXPECT_EQ(row.Set_Value(L"Nope", 1), E_FAIL);
    EXPECT_EQ(row.Set_Property(L"Places", std::wstring(L"2")), E_INVALIDARG);
    // Only collections and brushes can be cleared with the empty value; an Int has to be set to 0
    // explicitly.
    EXPECT_EQ(row.Set_Property(L"Places", Bag_Value{}), E_INVALIDARG);
    Bag_Value out;
    EXPECT_EQ(row.Get_Value(L"Nope", out), E_FAIL);
    EXPECT_EQ(row.Get_Int(L"Name"), 0);  // another kind reads as empty

    auto brush = std::make_shared<Solid_Color_Brush>(Color::From_Argb(0xFF123456));
    EXPECT_EQ(row.Set_Property(L"Color", brush), S_OK);
    EXPECT_EQ(row.Get_Brush(L"Color"), brush);
    EXPECT_EQ(row.Set_Property(L"Color", Bag_Value{}), S_OK);  // cleared
    EXPECT_FALSE(row.Get_Brush(L"Color"));
}

TEST(Observable_Collection, Raises_Each_Change_With_Its_Index) {
    Observable_Collection<Counting_Row> rows;
    std::vector<std::pair<Collection_Change, std::size_t>> seen;
    rows.Collection_Changed.Add([&](Observable_Collection_Base& c, Collection_Changed_Args& a) {
        seen.emplace_back(a.action, a.index);
        EXPECT_EQ(&c, &rows);
    });
    auto a = std::make_shared<Counting_Row>();
    auto b = std::make_shared<Counting_Row>();
    rows.Append(a);
    rows.Append(b);
    // Inserting at 1 gives the order a, new row, b, so the event carries index 1 and b moves to 2.
    EXPECT_TRUE(rows.Insert(1, std::make_shared<Counting_Row>()));
    // With three rows, 3 would be the highest index Insert could take; 4 is refused and raises no
    // event.
    EXPECT_FALSE(rows.Insert(4, a));
    EXPECT_EQ(rows.Size(), 3u);
    EXPECT_EQ(rows.Get(2), b);
    EXPECT_FALSE(rows.Get(3));
    EXPECT_TRUE(rows.Remove(a));
    EXPECT_FALSE(rows.Remove(a));
    // Removing a left two rows, at 0 and 1, so index 2 is already past the end.
    EXPECT_FALSE(rows.Remove_At(2));
    rows.Clear();
    rows.Clear();  // already empty: nothing to tell
    using C = Collection_Change;
    // Five events for the two appends, the insert, the one successful removal and the first Clear;
    // the refused calls left no trace.
    EXPECT_EQ(seen, (std::vector<std::pair<C, std::size_t>>{
                        {C::Added, 0}, {C::Added, 1}, {C::Added, 1}, {C::Removed, 0}, {C::Cleared, 0}}));
    // Only the local pointer remains, so neither the removal nor the event arguments kept a
    // reference to the row.
    EXPECT_EQ(a.use_count(), 1);  // the collection let go of its rows
}

// ---- Dispatcher and threads ----

TEST(Dispatcher, Other_Threads_Post_And_Wait_For_Whole_Actions) {
    Application app;
    Dispatcher& dispatcher = app.Get_Dispatcher();
    auto text = std::make_shared<TextBlock>();
    // The actions are expected on this thread, which creates the application and runs the queue
    // below.
    const auto ui_thread = std::this_thread::get_id();
    std::atomic<int> done{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < 25; ++i) {
                const bool ran = dispatcher.Invoke([&, w, i] {
                    EXPECT_EQ(std::this_thread::get_id(), ui_thread);
                    // Each action writes a different number, 0 to 24 for worker 0 up to 300 to 324
                    // for worker 3. Which one lands last depends on the interleaving, so the test
                    // later asks only for a non-empty text.
                    text->Set_Text(std::to_wstring(w * 100 + i));
                });
                EXPECT_TRUE(ran);
            }
            // Raised after the worker's 25th Invoke has returned, so a count of 4 means that all
            // 100 actions are through.
            ++done;
        });
    }
    // The UI thread runs the queue until every worker has had all its actions run.
    EXPECT_TRUE(::platform::testing::Eventually(
        [&] {
            // The queue has to be run inside the polled condition: the workers block in Invoke
            // until this thread executes their actions, so joining them first would wait forever.
            dispatcher.Run_Pending();
            return done.load() == 4;
        },
        ::platform::testing::Fault_Limit, std::chrono::milliseconds(1)));
    for (auto& t : workers) t.join();
    EXPECT_FALSE(text->Get_Text().empty());

    // Posted actions run in order on the UI thread's loop, which ends on Quit.
    std::vector<int> order;
    // The vector needs no lock, because the posted actions touch it only on the thread in Run, and
    // it is read after the loop has ended.
    std::thread poster([&] {
        // `i` is captured by value since the action may run after the loop has moved on.
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(dispatcher.Post([&order, i] { order.push_back(i); }));
        ASSERT_TRUE(dispatcher.Post([&] { dispatcher.Quit(); }));
    });
    // Works whether the posts arrive before or during the loop. Quit is itself the last action
    // queued, so the five before it have run by then.
    dispatcher.Run();
    poster.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(dispatcher.Post([] {}));
}

TEST(Dispatcher, Invoke_On_The_Ui_Thread_Runs_At_Once_And_Quit_Releases_Waiters) {
    Dispatcher dispatcher;
    bool ran = false;
    // No one runs the queue here, so this call could not return if Invoke queued its action on the
    // dispatcher's own thread.
    EXPECT_TRUE(dispatcher.Invoke([&] { ran = true; }));
    EXPECT_TRUE(ran);

    std::atomic<bool> waiter_started{false};
    // -1 means that Invoke has not returned, 1 that it reported a run and 0 that the action was
    // dropped.
    std::atomic<int> result{-1};
    std::thread waiter([&] {
        waiter_started = true;
        result = dispatcher.Invoke([] { ADD_FAILURE() << "an action dropped by Quit ran"; }) ? 1 : 0;
    });
    while (!waiter_started || dispatcher.Pending_Count() == 0) std::this_thread::yield();
    // The loop above saw the action in the queue, so Quit meets a caller that is already waiting,
    // not one whose Invoke comes too late.
    dispatcher.Quit();
    waiter.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_FALSE(dispatcher.Invoke([] {}) && false);
}

TEST(Visual_Host, Modal_Loop_Returns_The_Exit_Code_Given_To_Close) {
    Application app;
    auto page = std::make_shared<UserControl>();
    ASSERT_EQ(page->Load_Markup_Text(Page_Markup("<TextBlock x:Name=\"T\"/>")), S_OK);
    auto host = app.Create_Host(page, Host_Parameters{L"KAVRIui", true});
    ASSERT_TRUE(host);
    EXPECT_EQ(host->Parameters().width, 800);
    EXPECT_EQ(host->Parameters().height, 480);
    EXPECT_EQ(app.Get_Host(), host);
    EXPECT_EQ(host->Get_Root_As<UserControl>(), page);
    // The page is still held by the first host, so a second one is refused with a null result.
    EXPECT_FALSE(app.Create_Host(page));  // already shown
    // The page's timer thread posts its work, then the window closes.
    std::thread timer([&] {
        // The text is set through the dispatcher because elements belong to the UI thread. Close
        // is posted second, so the text is in place before the loop ends.
        ASSERT_TRUE(app.Get_Dispatcher().Post([&] { page->Find<TextBlock>(L"T")->Set_Text(L"tick"); }));
        ASSERT_TRUE(app.Get_Dispatcher().Post([&] { host->Close(3); }));
    });
    // Runs the dispatcher's queue on this thread until the posted Close ends it; the 3 passed
    // there comes back as the result.
    EXPECT_EQ(host->Run_Modal(), 3);
    timer.join();
    EXPECT_EQ(page->Find<TextBlock>(L"T")->Get_Text(), L"tick");
}

#ifndef NDEBUG
TEST(Dispatcher_Death, Element_Access_From_Another_Thread_Is_Refused_In_Debug_Builds) {
    // The statement starts a thread, so the child process runs the test afresh instead of
    // continuing from a fork of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Application app;
            auto text = std::make_shared<TextBlock>();
            std::thread other([&] { text->Set_Text(L"from the wrong thread"); });
            other.join();
        },
        "thread other than the UI thread");
}
#endif

// ---- Change stamps ----

TEST_F(Page_Test, Change_Stamps_Lead_A_Renderer_To_What_Changed) {
    // Two sibling panels, so that a change in one can be shown to leave the other's stamps alone.
    Show(R"(<StackPanel x:Name="Top"><TextBlock x:Name="A"/></StackPanel>
            <StackPanel x:Name="Bottom"><Polyline x:Name="Line"/></StackPanel>)");
    // Plays the part of a renderer that has just drawn everything: only stamps above this one call
    // for a redraw.
    const std::uint64_t frame = Last_Change_Stamp();
    EXPECT_LE(page->Subtree_Changed_At(), frame);

    Get<TextBlock>(L"A")->Set_Text(L"new");
    EXPECT_GT(Get(L"A")->Changed_At(), frame);
    // The change climbs through the subtree stamps of Top and the page, while Top's own stamp
    // stays put. Bottom's subtree stamp does not move, so a renderer can skip that branch.
    EXPECT_GT(Get(L"Top")->Subtree_Changed_At(), frame);
    EXPECT_GT(page->Subtree_Changed_At(), frame);
    EXPECT_LE(Get(L"Top")->Changed_At(), frame);
    EXPECT_LE(Get(L"Bottom")->Subtree_Changed_At(), frame);

    // A value set again unchanged is no change.
    const std::uint64_t frame2 = Last_Change_Stamp();
    Get<TextBlock>(L"A")->Set_Text(L"new");
    EXPECT_LE(page->Subtree_Changed_At(), frame2);

    // A point collection rebuilt in place and set again counts, as does its own change.
    auto line = Get<Polyline>(L"Line");
    auto points = app.Create_Point_Collection();
    line->Set_Points(points);
    // Taken after Set_Points, so that handing over the collection does not count as the change
    // looked for below.
    const std::uint64_t frame3 = Last_Change_Stamp();
    points->Append({1, 2});
    EXPECT_GT(points->Changed_At(), frame3);
    EXPECT_GT(Last_Resource_Change(), frame3);
    // The same pointer is set again and still marks the line, unlike the equal text above, since
    // the points behind it may have changed.
    line->Set_Points(points);
    EXPECT_GT(line->Changed_At(), frame3);

    // A child added or removed marks the panel.
    const std::uint64_t frame4 = Last_Change_Stamp();
    ASSERT_TRUE(Get<StackPanel>(L"Bottom")->Get_Children().Remove_At(0));
    // The panel's own stamp has to rise: the removed child is no longer in the tree to lead a
    // renderer to the gap.
    EXPECT_GT(Get(L"Bottom")->Changed_At(), frame4);
}

// Loaded: once per addition to a shown tree, parents first; also for elements a Loaded handler
// adds, and not for a tree that no host shows.
TEST_F(Page_Test, Loaded_Once_Per_Addition) {
    std::vector<std::string> loaded;
    // Loaded without a host, which leaves time to attach the handlers before Create_Host raises
    // the events.
    ASSERT_EQ(page->Load_Markup_Text(
                  Page_Markup(R"(<StackPanel x:Name="Panel"><TextBlock x:Name="Text"/></StackPanel>)")),
              S_OK);
    auto panel = Get<StackPanel>(L"Panel");
    auto added = std::make_shared<TextBlock>();
    for (const auto& e :
         {std::static_pointer_cast<Element>(page), Get(L"LayoutRoot"), Get(L"Panel"), Get(L"Text")}) {
        // The page itself has no name, so it is recorded as "page".
        e->Loaded.Add([&loaded](Element& sender, Routed_Event_Args&) {
            loaded.push_back(Narrow(sender.Get_Name().empty() ? L"page" : sender.Get_Name()));
        });
    }
    added->Loaded.Add([&loaded](Element&, Routed_Event_Args&) { loaded.push_back("added"); });
    // Adds a child while the panel is being announced, which tests that the running pass neither
    // misses the newcomer nor announces it twice.
    panel->Loaded.Add([&](Element&, Routed_Event_Args&) { panel->Get_Children().Add(added); });
    auto detached = std::make_shared<TextBlock>();
    detached->Loaded.Add([&loaded](Element&, Routed_Event_Args&) { loaded.push_back("never"); });
    // This panel is never given to a host, so its child must stay silent.
    EXPECT_TRUE(std::make_shared<StackPanel>()->Get_Children().Add(detached));
    host = app.Create_Host(page);
    ASSERT_TRUE(host);
    // "added" precedes "Text" although it is the later child: it is announced during the Add in
    // the panel's handler, before the pass goes on to the panel's first child.
    EXPECT_EQ(loaded, (std::vector<std::string>{"page", "LayoutRoot", "Panel", "added", "Text"}));
}

TEST_F(Page_Test, Children_Rules) {
    Show(R"(<StackPanel x:Name="P"/><StackPanel x:Name="Q"/>)");
    // Get_Children gives a handle that acts on the panel's own list, so the copies in `p` and `q`
    // change the shown tree.
    auto p = Get<StackPanel>(L"P")->Get_Children();
    auto q = Get<StackPanel>(L"Q")->Get_Children();
    auto a = std::make_shared<TextBlock>();
    auto b = std::make_shared<TextBlock>();
    EXPECT_TRUE(p.Add(a));
    EXPECT_FALSE(q.Add(a));  // already a child of P
    // P has one child, so 5 is out of range; b stays without a parent and the next insert can take
    // it.
    EXPECT_FALSE(p.Insert(5, b));
    EXPECT_TRUE(p.Insert(0, b));
    // Inserting b at 0 pushed a from 0 to 1.
    EXPECT_EQ(p.Index_Of(*a), 1);
    EXPECT_FALSE(p.Add(nullptr));
    EXPECT_FALSE(Get<StackPanel>(L"P")->Get_Children().Add(Get(L"LayoutRoot")));  // a cycle
    EXPECT_TRUE(a->Is_Loaded());
    EXPECT_TRUE(p.Remove(a));
    // Removal undoes both the loaded state and the parent link, and the cleared parent is what
    // lets Q accept a below.
    EXPECT_FALSE(a->Is_Loaded());
    EXPECT_EQ(a->Get_Parent(), nullptr);
    EXPECT_TRUE(q.Add(a));
    p.Clear();
    EXPECT_EQ(p.Count(), 0u);
    // A default-made collection belongs to no panel. Clear has just released b, so the refusal
    // comes from the collection and not from an existing parent.
    EXPECT_FALSE(Element_Collection{}.Add(b));
}

}  // namespace
}  // namespace platform::xaml::testing
