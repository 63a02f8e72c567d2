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
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    const int closed = pclose(pipe);
    if (status)
        *status = closed;
    return output;
}
