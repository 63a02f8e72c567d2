#pragma once

#include "platform/MixerBackend.h"

#include <cstdint>
#include <string>
#include <vector>

// Small operations on an open mixer device h of a backend. Each fails (false, -1 or -1.0) when h
// is 0 or the backend refuses, and none throws. Values are the controls' raw words.

// The lines of the first destination of that component type: element 0 is the destination line,
// then each of its source lines. Returns the destination's connection count + 1; 0 when no such
// destination exists (lines untouched); -1 on error.
int MixerGetSourceLines(MixerBackend& backend, int deviceId, MixerHandle h, std::uint32_t destinationType,
                        std::vector<MIXERLINEA>& lines);

// The first line of that component type, or whose name is exactly that; null when none.
const MIXERLINEA* FindLineByType(const std::vector<MIXERLINEA>& lines, std::uint32_t componentType);
const MIXERLINEA* FindLineByName(const std::vector<MIXERLINEA>& lines, const std::string& name);

bool GetLineControl(MixerBackend& backend, MixerHandle h, const MIXERLINEA& line, std::uint32_t controlType,
                    MIXERCONTROLA& control);
// The control of that type on the first line of that component type.
bool GetDestinationControl(MixerBackend& backend, MixerHandle h, std::uint32_t componentType,
                           std::uint32_t controlType, MIXERCONTROLA& control);
bool GetControlById(MixerBackend& backend, MixerHandle h, std::uint32_t controlId, MIXERCONTROLA& control);
bool GetLineByComponentType(MixerBackend& backend, MixerHandle h, std::uint32_t componentType, MIXERLINEA& line);

// The control's uniform value read as unsigned, or as signed (for booleans); -1.0 on error.
double GetUnsignedValue(MixerBackend& backend, MixerHandle h, std::uint32_t controlId);
double GetBooleanValue(MixerBackend& backend, MixerHandle h, std::uint32_t controlId);
bool SetUnsignedValue(MixerBackend& backend, MixerHandle h, std::uint32_t controlId, std::uint32_t value);
bool GetChannelValues(MixerBackend& backend, MixerHandle h, std::uint32_t controlId,
                      std::vector<std::uint32_t>& values, std::uint32_t channels);
bool SetChannelValues(MixerBackend& backend, MixerHandle h, std::uint32_t controlId,
                      const std::vector<std::uint32_t>& values, std::uint32_t channels);
bool GetListTexts(MixerBackend& backend, MixerHandle h, const MIXERCONTROLA& control,
                  std::vector<MIXERCONTROLDETAILS_LISTTEXT>& texts);

// Opens a device whose change notices go to the handler (on the GUI thread's pump); 0 on failure.
MixerHandle MixerOpenWithNotices(MixerBackend& backend, MixerNoticeHandler handler, int deviceId);

// Every device's capabilities; returns the device count.
int ListMixerDevices(MixerBackend& backend, std::vector<MIXERCAPSA>& devices);

// Whether the device opens: on this system, whether the sound server answers.
bool IsMixerPresent(int deviceId);
bool IsMixerPresent();  // the first device, as the start-up's sound-card check asks
bool IsMixerPresent(MixerBackend& backend, int deviceId);
