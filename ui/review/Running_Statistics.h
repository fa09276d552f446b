#pragma once

// The running statistics of one channel from one reset to the next: the Statistics page keeps
// them per channel index, the home screen's live update adds to them.

namespace statistics_page {

struct Running_Statistics {
    float m_Maximum = 0;
    float m_Minimum = 0;
    double m_Sum = 0;
    double m_SumOfSquares = 0;
    int m_SampleCount = 0;

    // `restart` (the channel's flag after a reset) makes v the maximum and minimum.
    void Add(double v, bool restart) {
        const auto f = static_cast<float>(v);
        if (restart) {
            m_Maximum = f;
            m_Minimum = f;
        } else {
            if (f > m_Maximum) m_Maximum = f;
            if (f < m_Minimum) m_Minimum = f;
        }
        m_Sum += v;
        m_SumOfSquares += v * v;
        ++m_SampleCount;
    }
    void Reset() { *this = Running_Statistics{}; }
};

}  // namespace statistics_page
