#pragma once

#include <deque>

// Rejects isolated outliers of the pitch estimate: a value more than 25 Hz from the last accepted
// one (the anchor) is accepted only when the newest five estimates agree with it to within 25 Hz;
// until then the anchor is returned. GUI thread.
class JumpFilter {
public:
    float Filter(float value);
    // Whether the last Filter call moved the anchor: a jump of 25 Hz or more was accepted.
    bool Jumped() const { return m_jumped; }

private:
    std::deque<float> m_history;  // newest at the front
    int m_maxCount = 5;
    float m_tolerance = 25.0f;  // Hz
    float m_anchor = 0.0f;      // far from any pitch, so the first estimate becomes the anchor
    bool m_jumped = false;
};
