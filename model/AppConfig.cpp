/*
 * Holds the process-wide settings. Version is formatted once from three build numbers, for example
 * "4.0.810". A single listener hears each new top frequency, and AppConfigInstance returns the
 * shared instance.
 */
#include "model/AppConfig.h"

#include "platform/CNumbers.h"
#include "platform/Singletons.h"

#include <utility>

namespace {

constexpr int kVersionMajor = 4;
constexpr int kVersionMinor = 0;
constexpr int kVersionBuild = 810;

} // namespace

AppConfig::AppConfig()
    : Version(FormatC("%d.%d.%d", kVersionMajor, kVersionMinor, kVersionBuild))
{
}

void AppConfig::SetMaxFrequencyListener(boost::function<void(int)> listener)
{
    m_maxFrequencyListener.swap(listener);
}

void AppConfig::SetMaxFrequency(int hertz)
{
    MaxFrequency = hertz;
    // The field is stored before the listener runs, so a listener that reads AppConfig sees the
    // new value. An empty listener is skipped.
    if (m_maxFrequencyListener)
        m_maxFrequencyListener(hertz);
}

AppConfig& AppConfigInstance()
{
    return Singleton<AppConfig>::Instance();
}
