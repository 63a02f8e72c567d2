#pragma once

// Counts the calling thread's allocations (every form of global operator new) between a start and
// a stop; for tests of code that must not allocate.
void StartCountingAllocations();
int StopCountingAllocations();  // allocations since the start
