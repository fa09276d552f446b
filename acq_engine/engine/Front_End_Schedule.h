#pragma once

// The front-end requests that the 40 ms tick makes by itself: the calibration read-backs from
// 1.4 s to 3.0 s after start, the identity read-backs from 3.4 s to 4.0 s, then the start-up done
// mark one tick later; and the board temperature every 30 s for the program's life. The times
// count ticks, not clock time. Pure state: the tick callback queues what it returns.

#include <cstdint>
#include <vector>

class Front_End_Schedule {
public:
    static constexpr std::int32_t k_Tick_Ms = 40;
    static constexpr std::int32_t k_Board_Temperature_Period_Ms = 30000;

    // One tick: the command ids to queue, in order.
    std::vector<std::int32_t> Tick();

    [[nodiscard]] bool b_Start_Up_Done() const { return b_Start_Up_Done_Flag; }

private:
    std::int32_t i32_Schedule_Counter_Ms = 0;
    std::int32_t i32_Periodic_Counter_Ms = 0;
    bool b_Read_Back_Phase = false;
    bool b_Schedule_Done = false;
    bool b_Start_Up_Done_Flag = false;
};
