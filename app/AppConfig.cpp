#include "app/AppConfig.h"

#include "app/AudioFormat.h"
#include "platform/Singletons.h"

#include <utility>

void AppConfig::SetMaxFrequencyListener(boost::function<void(int)> listener)
{
    m_maxFrequencyListener.swap(listener);
}

void AppConfig::SetMaxFrequency(int hertz)
{
    MaxFrequency = hertz;
    if (m_maxFrequencyListener)
        m_maxFrequencyListener(SpectrumBinCount(hertz));
}

AppConfig& AppConfigInstance()
{
    return Singleton<AppConfig>::Instance();
}
