/*
 * Holds the process-wide settings: it formats the version string once and passes each new top
 * frequency to a single listener as the number of analysis bins below it.
 */
#include "app/AppConfig.h"

#include "platform/CNumbers.h"
#include "platform/Singletons.h"

#include <cmath>
#include <utility>

namespace {

// 2048-sample analysis window at 11025 Hz: bins per hertz, as the single-precision factor.
constexpr float kBinsPerHertz = 0.18575963f;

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
    // Swapping leaves the old listener in the parameter, which is destroyed on return; an empty
    // function removes the listener.
    m_maxFrequencyListener.swap(listener);
}

void AppConfig::SetMaxFrequency(int hertz)
{
    MaxFrequency = hertz;
    // Example: 2700 Hz × 0.18575963 = 501.55, rounded to 502 bins. With no listener set, only the
    // field changes.
    if (m_maxFrequencyListener)
        m_maxFrequencyListener(static_cast<int>(std::round(hertz * kBinsPerHertz)));
}

AppConfig& AppConfigInstance()
{
    return Singleton<AppConfig>::Instance();
}
