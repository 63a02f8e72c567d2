#pragma once

#include "framework/GuiObject.h"

#include <optional>
#include <vector>

class GdiplusGfxLayer;
class TiXmlElement;
class VisBase;

// A composite display: shows one of its displays at a time in its own rectangle, and a click on
// it shows the next one, in rotation. The displays are not objects of the tree (they get no
// signals and are drawn only from here); the subclass owns them as members. The shown view is
// kept in the profile under the composite's type name: read at construction (RestoreCurrentChild),
// written when a click changes it, and at destruction when it differs from the stored one, unless
// another composite of the same key wrote a view since this one last read or wrote it: of two
// composites alive together the latest choice is kept. Destruction never throws, even when the
// profile is already gone at exit. GUI thread only.
class Vis : public Orv::GuiObject {
public:
    static constexpr int kNoChild = -1;

    explicit Vis(TiXmlElement* element);
    ~Vis() override;

    bool Draw(GdiplusGfxLayer& g) override { return Paint(g); }
    // The current display drawn into this object's rectangle; false (nothing drawn) without one.
    bool Paint(GdiplusGfxLayer& g);
    // Another display shown since the last paint, or the shown one's own answer.
    bool HasNewPicture() override;
    // Every display first, so each marks its layout as needed, then this object.
    bool Resize(int width, int height) override;

    // Slot for Orv::Signal::MouseClick; the arguments are not read.
    void NextChild(Orv::Signal::Base* signal, Orv::GuiObject* object);
    int GetCurrentIndex() const;                // kNoChild when none is shown
    bool SetCurrentIndex(int index);            // false for an index outside the list
    void RestoreCurrentChild();                 // a stored index outside the list changes nothing
    void SaveCurrentChild();

protected:
    // Appends a display (not owned) to the rotation.
    void AppendChild(VisBase* child) { m_visChildren.push_back(child); }
    // Adds a display (not owned) that is resized with the composite but never shown.
    void AppendHiddenChild(VisBase* child) { m_hiddenChildren.push_back(child); }
    // Runs the composite's loader, which reads nothing, under typeName (the profile key).
    void LoadComposite(TiXmlElement* element, const std::string& typeName);

private:
    bool ReadNothing(TiXmlElement* element);

    int m_current = kNoChild;
    std::optional<int> m_painted;  // the display of the last paint
    std::optional<int> m_stored;  // what this composite last read from the profile or wrote to it
    std::vector<VisBase*> m_visChildren;   // rotation order; not owned
    std::vector<VisBase*> m_hiddenChildren;   // not owned
};
