#pragma once

#include "platform/MixerBackend.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

// One watched control: the value last seen or written, and whom to tell when it changes.
struct MixerControlWatch {
    double lastValue = 0.0;
    std::function<void(double)> callback;
    std::uint32_t controlType = 0;
};

// What InputMixer and OutputMixer share: an open mixer device, its watched controls and the
// readers that turn a control into the value a watch compares. GUI thread only; change notices
// arrive there through the backend's pump.
class MixerDevice {
public:
    using ValueReader = std::function<double(MixerHandle, std::uint32_t controlId)>;

    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    // A change notice for a control: calls the watch's callback when the control's value differs
    // from the last one seen or written by this program. False when the notice was ignored.
    bool OnControlChange(std::uint32_t controlId);

    int DeviceId() const { return m_deviceId; }
    MixerHandle Handle() const { return m_handle; }

protected:
    explicit MixerDevice(std::shared_ptr<MixerBackend> backend);
    // Closes the device: notices must not reach an object that is gone.
    ~MixerDevice();

    // Opens another device: stores the id and clears the watches; the handle changes only on
    // success. Opening the current device again does nothing and returns sameDeviceResult.
    bool OpenDevice(int deviceId, bool sameDeviceResult);
    // Adds a watch unless the control is already watched (the first watch stays). False for an
    // empty callback.
    bool AddWatch(std::uint32_t controlId, double value, std::function<void(double)> callback,
                  std::uint32_t controlType);
    MixerControlWatch* FindWatch(std::uint32_t controlId);
    // The value the control's reader gives; -1.0 without a reader or on error.
    double ReadWatchValue(std::uint32_t controlType, std::uint32_t controlId);

    MixerBackend& Backend() { return *m_backend; }

    std::map<std::uint32_t, ValueReader> m_valueReaders;  // by control type; filled by the subclass

private:
    std::shared_ptr<MixerBackend> m_backend;
    MixerHandle m_handle = 0;
    int m_deviceId = -1;
    std::map<std::uint32_t, MixerControlWatch> m_watchedControls;  // by control id
};
