#pragma once

#include <sys/types.h>

#include <map>
#include <string>

// What another process has used, read from /proc: for the benchmarks that run the real program.

// User plus system time of the process and all its threads, in seconds; -1 once it is gone.
double ProcessorSeconds(pid_t pid);

// Resident memory in MB (2^20 bytes); -1 once the process is gone.
double ResidentMb(pid_t pid);

struct ThreadTime {
    std::string name;
    long long runNs = 0;  // time on a processor since the thread started
};

// Every thread of the process by id, with its name and its time on a processor (schedstat: in
// nanoseconds, finer than the clock ticks of the process's stat).
std::map<pid_t, ThreadTime> ThreadTimes(pid_t pid);
