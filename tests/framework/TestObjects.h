#pragma once

#include "framework/GuiObject.h"
#include "framework/Signals.h"

#include <string>
#include <vector>

// Objects of the tree for the framework's tests: each writes what happens to it into a shared log.
namespace test_objects {

using Log = std::vector<std::string>;

class Probe : public Orv::GuiObject {
public:
    Probe(std::string label, Log* log, Orv::Rect rect = {}, int notSelectable = 0)
        : GuiObject(notSelectable, 0), m_label(std::move(label)), m_log(log)
    {
        SetName(m_label);
        SetPosition(rect.x, rect.y);
        SetSize(rect.width, rect.height);
    }

    const std::string& Label() const { return m_label; }

    // A slot that records the signal's GetName text and the object it was delivered for.
    void Record(Orv::Signal::Base* signal, Orv::GuiObject* object)
    {
        m_log->push_back(m_label + " slot " + signal->GetName() + " for " + object->GetName());
    }
    void RecordSender(Orv::Signal::Base* signal, Orv::GuiObject*)
    {
        m_log->push_back(m_label + " sender-slot " + signal->GetName());
    }

    int OnLeftButtonDown(Orv::Signal::Base* signal, Orv::GuiObject* object) override
    {
        m_log->push_back(m_label + " OnLeftButtonDown");
        return GuiObject::OnLeftButtonDown(signal, object);
    }
    int OnLeftButtonUp(Orv::Signal::Base* signal, Orv::GuiObject* object) override
    {
        m_log->push_back(m_label + " OnLeftButtonUp");
        return GuiObject::OnLeftButtonUp(signal, object);
    }

    using GuiObject::SetDrawOnTop;
    using GuiObject::SetTakesFocus;

private:
    std::string m_label;
    Log* m_log;
};

// A window that lets a button-up click without a press, as a popup menu does.
class NoPressWindow : public Probe {
public:
    using Probe::Probe;
    bool ClickNeedsPress() override { return false; }
};

} // namespace test_objects
