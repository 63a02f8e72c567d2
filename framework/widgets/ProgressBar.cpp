#include "framework/widgets/ProgressBar.h"

#include <algorithm>
#include <limits>

namespace Orv {

namespace {

constexpr int kStepDivisor = 10;  // a step is a tenth of the track

} // namespace

ProgressBar::ProgressBar(TiXmlElement* element) : TicScrollObject(element)
{
    SetTickCount(kFull);
    SetStepDivisor(kStepDivisor);
    SetNotSelectable(1);
    // Hovering or clicking any piece must not show it selected either.
    for (GuiObject* piece : {static_cast<GuiObject*>(&GetBufferBefore()), static_cast<GuiObject*>(&GetBufferAfter()),
                             static_cast<GuiObject*>(&GetBar()), static_cast<GuiObject*>(&GetBar().GetStart()),
                             static_cast<GuiObject*>(&GetBar().GetMiddle()),
                             static_cast<GuiObject*>(&GetBar().GetEnd())})
        piece->SetNotSelectable(1);
}

ProgressBar::~ProgressBar() = default;

int ProgressBar::AddProgress(int delta)
{
    // A progress below 0 is kept, so that later additions count from it; the bar shows it empty.
    // The sum is widened so that no delta can wrap it.
    const long long sum = static_cast<long long>(m_progress) + delta;
    m_progress = static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), GetTickCount()));
    SetBarSizeFraction(static_cast<float>(m_progress) / static_cast<float>(GetTickCount()));
    MoveBar(0, false);
    Redraw();
    return m_progress;
}

int ProgressBar::SetProgress(int value)
{
    m_progress = 0;
    Redraw();
    return AddProgress(value);
}

} // namespace Orv
