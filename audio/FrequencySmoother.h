#pragma once

#include <array>

// Exponential average over the newest ten pitch estimates (Hz), seeded with the oldest of them,
// so a new note takes over within a few estimates. GUI thread; never allocates.
class FrequencySmoother {
public:
    // Adds an estimate and returns the new average.
    double Push(double value);
    // Forgets every estimate but this one, which it returns.
    double Restart(double value);
    // 0 with nothing held.
    double Average() const;

private:
    static constexpr int kMaxCount = 10;

    std::array<double, kMaxCount> m_history{};  // the first m_count, oldest first
    int m_count = 0;
};
