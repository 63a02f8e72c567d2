#include "tests/support/ToolOutput.h"

#include <cstdio>

std::string ToolOutput(const std::string& command, int* status)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (status)
            *status = -1;
        return output;
    }
    // Read as bytes: some tools write binary output (raw pixels) that holds NULs.
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int closed = pclose(pipe);
    if (status)
        *status = closed;
    return output;
}
