#pragma once

#include <array>

// Rejects isolated outliers of the pitch estimate: a value more than 25 Hz from the last accepted
// one (the anchor) is accepted only when the newest five estimates agree with it to within 25 Hz;
// until then the anchor is returned. GUI thread; never allocates.
class JumpFilter {
public:
    float Filter(float value);
    // Whether the last Filter call moved the anchor: a jump of 25 Hz or more was accepted.
    bool Jumped() const { return m_jumped; }

private:
    static constexpr int kMaxCount = 5;
    static constexpr float kTolerance = 25.0f;  // Hz

    std::array<float, kMaxCount> m_history{};  // the newest m_count estimates, in no order
    int m_count = 0;
    int m_next = 0;             // where the next estimate goes, over the oldest once full
    float m_anchor = 0.0f;      // far from any pitch, so the first estimate becomes the anchor
    bool m_jumped = false;
};
