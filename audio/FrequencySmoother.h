#pragma once

#include <deque>

// Exponential average over the newest ten pitch estimates (Hz), seeded with the oldest of them,
// so a new note takes over within a few estimates. GUI thread.
class FrequencySmoother {
public:
    // Adds an estimate and returns the new average.
    double Push(double value);
    // Forgets every estimate but this one, which it returns.
    double Restart(double value);
    // 0 with nothing held.
    double Average() const;

private:
    std::deque<double> m_history;  // oldest at the front
    int m_maxCount = 10;
};
