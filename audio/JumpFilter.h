#pragma once

#include <array>

// Rejects isolated outliers of the pitch estimate: a value 80 cents or more from the last accepted
// one (the anchor) is accepted only when the newest five estimates agree with it to within 80 cents;
// until then the anchor is returned. The tolerance is a pitch interval, so it means the same at
// the bottom of the range as at the top, and a vibrato of up to 40 cents either way stays within
// it. GUI thread; never allocates.
class JumpFilter {
public:
    // value in Hz, above 0.
    float Filter(float value);
    // Whether the last Filter call moved the anchor: a jump of 80 cents or more was accepted.
    bool Jumped() const { return m_jumped; }
    // Whether value (Hz) lies within 80 cents of the anchor, so that Filter would pass it.
    bool IsNearAnchor(float value) const;
    // Forgets every estimate: the next one becomes the anchor, as after construction.
    void Reset() { *this = JumpFilter(); }

    static constexpr double kToleranceCents = 80.0;

private:
    static constexpr int kMaxCount = 5;

    std::array<float, kMaxCount> m_history{};  // the newest m_count estimates, in no order
    int m_count = 0;
    int m_next = 0;             // where the next estimate goes, over the oldest once full
    float m_anchor = 0.0f;      // far from any pitch, so the first estimate becomes the anchor
    bool m_jumped = false;
};
