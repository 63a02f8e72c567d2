#include "app/ShellLaunch.h"

#include "platform/ShellOpen.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kCouldNotStart = "Could not start - unknown error?!";

// An address ("scheme:...") is the handler's to judge; a plain path must name a file.
bool IsAddress(const std::string& path)
{
    const auto colon = path.find(':');
    return colon != std::string::npos && colon > 1 && path.find('/') > colon;
}

} // namespace

ShellLaunchResult ShellLaunch(const std::string& path)
{
    ShellLaunchResult result;
    std::error_code error;
    // The handler would be started for a missing file and report nothing back to us.
    const bool present = IsAddress(path) || std::filesystem::exists(path, error);
    if (!path.empty() && present && ShellOpen(path)) {
        result.success = true;
        return result;
    }
    result.message = std::make_unique<std::string>(kCouldNotStart);
    return result;
}
