#pragma once

#include <cstddef>

// Counts the heap allocations the calling thread makes while the counter lives (this test
// executable replaces the global operator new to see them).
class AllocationCounter {
public:
    AllocationCounter();
    std::size_t Count() const;

private:
    std::size_t m_start;
};
