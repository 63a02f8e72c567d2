#pragma once

#include "framework/widgets/ScrollObject.h"

class TiXmlElement;

namespace Orv {

// Shows a quantity from 0 to 100 as the length of a scroll track's bar, grown from the track's
// start. Its element is a track's ("Orientation", "CallbackMode", "MinimumBarSize", "Buffer",
// "Bar"). Neither it nor any of its pieces can be selected. GUI thread only.
class ProgressBar : public TicScrollObject {
public:
    static constexpr int kFull = 100;

    // Throws XMLLoadSave::XMLLoadSaveException when the track's element is incomplete.
    explicit ProgressBar(TiXmlElement* element);
    ~ProgressBar() override;

    // Adds delta and keeps the progress at most 100; below 0 it is kept and the bar is empty.
    // Redraws. Returns the new progress.
    int AddProgress(int delta);
    // The progress becomes value, at most 100; redraws. Returns the new progress.
    int SetProgress(int value);
    int GetProgress() const { return m_progress; }

private:
    int m_progress = 0;
};

} // namespace Orv
