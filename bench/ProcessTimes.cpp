/*
 * Reads Linux /proc for another process: processor seconds from its stat, resident memory from its
 * status, and each thread's run time from its task folder. Every call reopens the files, so
 * repeated calls give fresh readings. A process that has gone yields -1, or an empty map.
 */
#include "bench/ProcessTimes.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

double ProcessorSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return -1;
    // The command name may hold spaces: the fields after it are counted from its closing bracket.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15)  // utime, stime
            ticks += std::atoll(field.c_str());
    // Ticks over ticks per second: for example, 250 ticks at 100 per second give 2.5 seconds.
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ResidentMb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

std::map<pid_t, ThreadTime> ThreadTimes(pid_t pid)
{
    std::map<pid_t, ThreadTime> threads;
    const std::string taskFolder = "/proc/" + std::to_string(pid) + "/task";
    std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(taskFolder.c_str()), closedir);
    if (!folder)
        return threads;
    while (dirent* entry = readdir(folder.get())) {
        // Skips "." and "..".
        if (entry->d_name[0] == '.')
            continue;
        const std::string path = taskFolder + "/" + entry->d_name;
        ThreadTime thread;
        std::ifstream comm(path + "/comm");
        std::getline(comm, thread.name);
        std::ifstream schedstat(path + "/schedstat");
        // A thread that ends between the listing and this read is left out.
        if (!(schedstat >> thread.runNs))
            continue;
        threads[static_cast<pid_t>(std::atoi(entry->d_name))] = thread;
    }
    return threads;
}
