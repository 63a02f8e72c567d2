#pragma once

#include "framework/GuiObject.h"
#include "framework/Rect.h"

#include <exception>
#include <map>

class GdiplusGfxLayer;
class TiXmlElement;

namespace Orv {

namespace FlowLayout {

class TooManyElementsException : public std::exception {
public:
    const char* what() const noexcept override { return "Attempting to add too many objects to layout !!"; }
};

class NoFixedElementException : public std::exception {
public:
    const char* what() const noexcept override { return "This layout requires at least one fixed element !!"; }
};

class NoExpandableElementException : public std::exception {
public:
    const char* what() const noexcept override { return "This layout requires at least one expandable element !!"; }
};

} // namespace FlowLayout

// Alignment policies of FlowLayout_; each decides where the children go in a layout pass.
// Start- and end-aligned: at most two children, one fixed (kept at its own main-axis size) at the
// start or the end of the axis, one expandable filling the rest.
struct StartAligned {
    template <class Layout>
    void Arrange(Layout& layout);
};
struct EndAligned {
    template <class Layout>
    void Arrange(Layout& layout);
};
// Any number of children: fixed ones stay where their owner puts them, expandable ones fill the
// gaps between them.
struct AbsolutePadded {
    template <class Layout>
    void Arrange(Layout& layout);
};

// Children in a line along one axis ("Orientation" "Vertical" or "Horizontal" of the element its
// owner hands over); every child the layout sizes fills the whole cross axis. Each child is marked
// fixed or expandable when it is added; a child's mark goes when it leaves the layout or dies.
// Start- and end-aligned layouts check their children when they lay out, so a wrong set of
// children throws one of the FlowLayout exceptions from Layout (or Draw). Children are not owned.
// Built in code only. GUI thread only.
template <class Alignment>
class FlowLayout_ : public GuiObject {
public:
    static constexpr int kExpandable = -1;
    static constexpr int kFixed = 1;
    enum Orientation { Vertical = 0, Horizontal = 1 };

    // Throws XMLLoadSave::XMLLoadSaveException when "Orientation" is missing or neither value.
    explicit FlowLayout_(TiXmlElement* element);
    ~FlowLayout_() override;

    void ClearChildren() override;
    bool RemoveChild(GuiObject* child, bool layoutNow) override;
    void Layout() override;
    // Lays out first when anything changed since the last pass.
    bool Draw(GdiplusGfxLayer& g) override;

    // A fixed child.
    virtual bool AddObject(GuiObject* child);
    // mark kExpandable makes the child expandable, anything else fixed.
    virtual bool AddObjectWithSize(GuiObject* child, int mark);

    int GetOrientation() const { return m_orientation; }
    bool IsVertical() const { return m_orientation == Vertical; }
    // A child that is not marked counts as fixed.
    bool IsExpandable(GuiObject* child) const;
    // Throws the FlowLayout exceptions for more than two children, or two of one kind.
    void CheckChildren();
    // The next pass lays out whatever the rectangle.
    void InvalidateLayout();
    // For the alignment policies: stores the layout rectangle in rect and as the one of this pass;
    // false when it is the one of the last pass.
    bool TakeLayoutRect(Rect& rect);

protected:
    void ForgetChild(GuiObject* child) override;

private:
    bool LoadFromXML(TiXmlElement* element);

    std::map<GuiObject*, int> m_marks;  // keys are current children only
    Alignment m_alignment;
    int m_orientation = Vertical;
    Rect m_cachedRect{-1, -1, -1, -1};  // at the last pass; all -1 forces the next one
    bool m_needsLayout = true;
};

class FlowLayoutStartAligned : public FlowLayout_<StartAligned> {
public:
    using FlowLayout_<StartAligned>::FlowLayout_;
};

class FlowLayoutEndAligned : public FlowLayout_<EndAligned> {
public:
    using FlowLayout_<EndAligned>::FlowLayout_;
};

class FlowLayoutAbsolutePadded : public FlowLayout_<AbsolutePadded> {
public:
    using FlowLayout_<AbsolutePadded>::FlowLayout_;

    // A fixed child is first moved to mark pixels along the axis from the layout's start: the
    // mark of a fixed child here is its offset.
    bool AddObjectWithSize(GuiObject* child, int mark) override;
};

} // namespace Orv
