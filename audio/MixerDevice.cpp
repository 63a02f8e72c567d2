/*
 * A subclass fills m_valueReaders and adds watches. The backend routes change notices for the open
 * handle to OnControlChange, which reads the control through the reader for the watch's type and
 * calls the callback only when the value differs from lastValue. OpenDevice clears the watches, so
 * watches made on one device do not carry over to another.
 */
#include "audio/MixerDevice.h"

#include "audio/MixerRoutines.h"

#include <utility>

MixerDevice::MixerDevice(std::shared_ptr<MixerBackend> backend) : m_backend(std::move(backend)) {}

MixerDevice::~MixerDevice()
{
    if (m_handle != 0)
        m_backend->Close(m_handle);
}

bool MixerDevice::OpenDevice(int deviceId, bool sameDeviceResult)
{
    // Checked before any state changes, so a repeated open keeps the handle and watches; since
    // m_deviceId starts at -1, a first open of any other id goes ahead.
    if (deviceId == m_deviceId)
        return sameDeviceResult;
    m_deviceId = deviceId;
    m_watchedControls.clear();
    const MixerHandle handle =
        MixerOpenWithNotices(*m_backend, [this](std::uint32_t controlId) { OnControlChange(controlId); }, deviceId);
    if (handle == 0)
        return false;
    // The old handle is closed only once the new one is open, so a failed open leaves the previous
    // handle in place.
    if (m_handle != 0)
        m_backend->Close(m_handle);
    m_handle = handle;
    return true;
}

bool MixerDevice::AddWatch(std::uint32_t controlId, double value, std::function<void(double)> callback,
                           std::uint32_t controlType)
{
    if (!callback)
        return false;
    // emplace leaves an existing entry untouched, which is how the first watch on a control stays.
    m_watchedControls.emplace(controlId, MixerControlWatch{value, std::move(callback), controlType});
    return true;
}

MixerControlWatch* MixerDevice::FindWatch(std::uint32_t controlId)
{
    const auto found = m_watchedControls.find(controlId);
    return found == m_watchedControls.end() ? nullptr : &found->second;
}

double MixerDevice::ReadWatchValue(std::uint32_t controlType, std::uint32_t controlId)
{
    const auto reader = m_valueReaders.find(controlType);
    if (reader == m_valueReaders.end())
        return -1.0;
    return reader->second(m_handle, controlId);
}

bool MixerDevice::OnControlChange(std::uint32_t controlId)
{
    MixerControlWatch* watch = FindWatch(controlId);
    MIXERCONTROLA control;
    if (!watch || !GetControlById(*m_backend, m_handle, controlId, control))
        return false;
    if (m_valueReaders.count(watch->controlType) == 0)
        return false;
    const double value = ReadWatchValue(watch->controlType, controlId);
    if (value == -1.0)
        return false;
    if (value == watch->lastValue)
        return true;
    if (!GetControlById(*m_backend, m_handle, controlId, control))
        return false;
    // Stored before the call: the callback may write this control (its own value must then stay
    // the last one) or reopen the device, which drops the watch.
    watch->lastValue = value;
    // Copied so the callable outlives the watch if the call reopens the device and clears the map.
    const std::function<void(double)> callback = watch->callback;
    callback(value);
    return true;
}
