#include "vis/Vis.h"

#include "framework/Signals.h"
#include "model/ProfileSettings.h"
#include "vis/VisBase.h"

namespace {
constexpr int kNotSelectable = 1;
constexpr int kSizeNotFixed = 0;
} // namespace

Vis::Vis(TiXmlElement* element) : Orv::GuiObject(element, kNotSelectable, kSizeNotFixed)
{
    Orv::ConnectSignal<Orv::Signal::MouseClick>(this, &Vis::NextChild, this, nullptr);
}

Vis::~Vis() = default;

bool Vis::Paint(GdiplusGfxLayer& g)
{
    if (m_current == kNoChild)
        return false;
    return m_visChildren[m_current]->Draw(g, GetX(), GetY(), GetWidth(), GetHeight());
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
    if (m_current == kNoChild)
        return;
    ++m_current;
    if (m_current >= static_cast<int>(m_visChildren.size()))
        m_current = 0;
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
    SetCurrentIndex(ProfileSettingsInstance().GetInt(GetTypeName(), kNoChild));
}

void Vis::SaveCurrentChild()
{
    ProfileSettingsInstance().SetInt(GetTypeName(), GetCurrentIndex());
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
