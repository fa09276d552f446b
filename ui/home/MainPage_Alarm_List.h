#pragma once

// What the alarm list's file (MainPage_Alarm_List.cpp) keeps of the home page: the alarm tables,
// and what its toolbar keeps between touches.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

// By alarm entry (the alarm list's position, 0-71): enabled (1) or not; by output (0-3) and entry:
// the raised alarm's type (-1 none) and whether it is latched. The alarm list's file owns it
// (MainPage_Alarm_List.cpp): its Enable and Disable set the flags; through its operations the
// log-in takes the stored flags, the deletes and a channel's edit drop entries, and the tick's
// alarm step (Update_Alarm_Indication, MainPage_Clock.cpp) notes and clears what the outputs show.
// The tables are written on the UI thread and the tick's thread, always under
// MainPage::Alarm_Tables_Lock, and read under it. isAlarmHistoryOpen is the UI thread's.
struct Alarm_Tables {
    static constexpr std::size_t Entries = 72;
    static constexpr std::size_t Outputs = 4;
    std::array<std::uint8_t, Entries> alarmEnabledTable{};
    std::array<std::array<int, Entries>, Outputs> alarmIdicationTable{};
    std::array<std::array<std::uint8_t, Entries>, Outputs> alarmLatchedTable{};
    // By output: 1 from a log-in or log-out until an alarm is raised on it or the loaded list
    // has an enabled alarm on it; such an output keeps its indicator as the device starts it,
    // whatever clears come for the alarms before.
    std::array<std::uint8_t, Outputs> outputUnusedSinceReset{};
    // 1 while the alarm history is shown over the active-alarm page.
    std::atomic<std::uint8_t> isAlarmHistoryOpen{0};

    int Alarm_History_Open() const { return isAlarmHistoryOpen.load(); }
};

// The alarm tables as a reader sees them: the tables' lock is held for as long as the view
// lives, so no reader can look at them without it. Not to be taken by a holder of the lock.
class Alarm_Tables_View {
public:
    Alarm_Tables_View(const Alarm_Tables& tables, std::mutex& lock) : guard_(lock), tables_(&tables) {}
    const Alarm_Tables& operator*() const { return *tables_; }
    const Alarm_Tables* operator->() const { return tables_; }

private:
    std::unique_lock<std::mutex> guard_;
    const Alarm_Tables* tables_;
};

// The alarm editor opened by Add (0) or Edit (1), and the alarm list's row Edit took (-1 none).
// Written on the UI thread by the list's Add and Edit; the editor's Save reads them there.
struct Alarm_Edit_State {
    std::atomic<std::uint8_t> isAlarmEdit{0};
    std::atomic<int> editAlarmIndex{-1};
};
