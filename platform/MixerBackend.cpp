/*
 * Owns the process's mixer backend through a Singleton holder that makes a PulseMixerBackend on
 * first use unless a test has replaced it, and forwards the loop's notice pump to it. Also holds
 * the base class's shared helpers: a lookup by control type built on GetLineControls, and Refuse,
 * which records the reason LastError reports.
 */
#include "platform/MixerBackend.h"

#include "platform/PulseMixerBackend.h"
#include "platform/Singletons.h"

#include <algorithm>
#include <utility>

namespace {

// Holds the backend for the process; the sound server's backend is made only when first needed.
class MixerBackendHolder {
public:
    std::shared_ptr<MixerBackend> Get()
    {
        // After Replace with null, the next Get makes a new sound-server backend.
        if (!m_backend)
            m_backend = std::make_shared<PulseMixerBackend>();
        return m_backend;
    }
    void Replace(std::shared_ptr<MixerBackend> backend) { m_backend = std::move(backend); }

private:
    std::shared_ptr<MixerBackend> m_backend;
};

} // namespace

std::shared_ptr<MixerBackend> ProcessMixerBackend()
{
    return Singleton<MixerBackendHolder>::Instance().Get();
}

void UseMixerBackend(std::shared_ptr<MixerBackend> backend)
{
    Singleton<MixerBackendHolder>::Instance().Replace(std::move(backend));
}

void PumpMixerNotices()
{
    ProcessMixerBackend()->PumpNotices();
}

bool MixerBackend::GetLineControlByType(MixerHandle handle, std::uint32_t lineId, std::uint32_t controlType,
                                        MIXERCONTROLA& control)
{
    std::vector<MIXERCONTROLA> controls;
    // Refuse is not called here, so LastError keeps GetLineControls' own reason.
    if (!GetLineControls(handle, lineId, controls))
        return false;
    const auto found = std::find_if(controls.begin(), controls.end(),
                                    [controlType](const MIXERCONTROLA& c) { return c.dwControlType == controlType; });
    if (found == controls.end())
        return Refuse("the line has no control of that type");
    control = *found;
    return true;
}

bool MixerBackend::Refuse(std::string why)
{
    m_lastError = std::move(why);
    return false;
}
