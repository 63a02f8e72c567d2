#include "vis/VisProfile.h"

#include <map>

namespace {
// Until the profile store is in, the views are kept for the life of the process.
std::map<std::string, int>& ShownViews()
{
    static std::map<std::string, int> views;
    return views;
}
} // namespace

int ReadShownView(const std::string& key, int defaultIndex)
{
    const auto found = ShownViews().find(key);
    return found == ShownViews().end() ? defaultIndex : found->second;
}

void WriteShownView(const std::string& key, int index)
{
    ShownViews()[key] = index;
}
