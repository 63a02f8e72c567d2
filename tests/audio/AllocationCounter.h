#pragma once

// Number of allocations through operator new so far in this test program.
long AllocationCount();
