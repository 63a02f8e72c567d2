/*
 * Implements the rotating composite. Clicks advance the current index, and Paint forwards to that
 * display using the composite's own rectangle. The index is read from and written to the profile
 * under the type name, and m_stored remembers the last value this object saw there.
 */
#include "vis/Vis.h"

#include "framework/Signals.h"
#include "model/ProfileSettings.h"
#include "vis/VisBase.h"

#include <exception>

namespace {
constexpr int kNotSelectable = 1;
constexpr int kSizeNotFixed = 0;
} // namespace

Vis::Vis(TiXmlElement* element) : Orv::GuiObject(element, kNotSelectable, kSizeNotFixed)
{
    Orv::ConnectSignal<Orv::Signal::MouseClick>(this, &Vis::NextChild, this, nullptr);
}

Vis::~Vis()
{
    // At exit the profile may already be gone; there is nothing left to keep the view in then.
    try {
        const int stored = ProfileSettingsInstance().GetInt(GetTypeName(), kNoChild);
        // Another composite of the same key chose a view since this one last looked: it stays.
        if (m_stored && stored != *m_stored)
            return;
        if (stored != GetCurrentIndex())
            SaveCurrentChild();
    } catch (const std::exception&) {
    }
}

bool Vis::Paint(GdiplusGfxLayer& g)
{
    // Recorded before drawing, so HasNewPicture reports a switched view only until the next paint.
    m_painted = m_current;
    if (m_current == kNoChild)
        return false;
    return m_visChildren[m_current]->Draw(g, GetX(), GetY(), GetWidth(), GetHeight());
}

bool Vis::HasNewPicture()
{
    if (m_painted != m_current)
        return true;
    return m_current != kNoChild && m_visChildren[m_current]->HasNewPicture();
}

bool Vis::Resize(int width, int height)
{
    for (VisBase* child : m_visChildren)
        child->Resize(width, height);
    for (VisBase* child : m_hiddenChildren)
        child->Resize(width, height);
    return Orv::GuiObject::Resize(width, height);
}

void Vis::NextChild(Orv::Signal::Base*, Orv::GuiObject*)
{
    // Until a valid index has been set, clicks do nothing.
    if (m_current == kNoChild)
        return;
    ++m_current;
    // E.g. with six displays, index 5 becomes 6 and wraps to 0.
    if (m_current >= static_cast<int>(m_visChildren.size()))
        m_current = 0;
    SaveCurrentChild();
}

int Vis::GetCurrentIndex() const
{
    return m_visChildren.empty() ? kNoChild : m_current;
}

bool Vis::SetCurrentIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(m_visChildren.size()))
        return false;
    m_current = index;
    return true;
}

void Vis::RestoreCurrentChild()
{
    m_stored = ProfileSettingsInstance().GetInt(GetTypeName(), kNoChild);
    // The kNoChild default fails SetCurrentIndex, so a missing entry keeps the current index.
    SetCurrentIndex(*m_stored);
}

void Vis::SaveCurrentChild()
{
    const int index = GetCurrentIndex();
    // m_stored follows only a write that reports success.
    if (ProfileSettingsInstance().SetInt(GetTypeName(), index))
        m_stored = index;
}

void Vis::LoadComposite(TiXmlElement* element, const std::string& typeName)
{
    if (!element)
        return;
    AddElementLoader([this](TiXmlElement* e) { return ReadNothing(e); });
    Load(element, this, typeName, &Vis::ReadNothing);
}

bool Vis::ReadNothing(TiXmlElement*)
{
    return true;
}
