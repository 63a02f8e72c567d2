#pragma once

#include "framework/ClassName.h"
#include "framework/Signal.h"
#include "framework/Slot.h"
#include "framework/xml/DocMap.h"

#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>

class TiXmlElement;

namespace Orv {

class GuiObject;

// The framework's registry: type names to creators, slot names to slot factories, signal names to
// ids and creators, global object names; it owns the objects it creates from XML, filed by scope
// (the object that asked for them). Names are exact, case-sensitive strings. For the first three
// tables the first registration of a name wins; for global names the last one wins.
// Process-wide (DllGlobalObjectFactoryInstance), GUI thread only.
class GlobalObjectFactory_ {
public:
    using SignalCreator = boost::function<boost::shared_ptr<Signal::_Base>()>;
    using ObjectCreator = boost::function<GuiObject*(TiXmlElement*)>;

    class SlotFactoryBase {
    public:
        explicit SlotFactoryBase(unsigned signalId) : m_signalId(signalId) {}
        virtual ~SlotFactoryBase() = default;
        virtual SharedSlotFunction Create(GuiObject* object) = 0;
        unsigned GetSignalId() const { return m_signalId; }  // the type its slots accept

    private:
        unsigned m_signalId;
    };

    // Binds member of T to objects; the slots accept signals of type S (every type for Base).
    template <class T, class S>
    class SlotFactory : public SlotFactoryBase {
    public:
        using Member = void (T::*)(Signal::Base*, GuiObject*);
        explicit SlotFactory(Member member) : SlotFactoryBase(Signal::GetId<S>()), m_member(member) {}
        // Empty when object is not a T: XML may name a slot object of the wrong class.
        SharedSlotFunction Create(GuiObject* object) override
        {
            T* receiver = dynamic_cast<T*>(object);
            if (!receiver)
                return {};
            Member member = m_member;
            return boost::make_shared<SlotFunction>(
                [receiver, member](Signal::Base* signal, GuiObject* target) { (receiver->*member)(signal, target); });
        }

    private:
        Member m_member;
    };

    GlobalObjectFactory_();
    ~GlobalObjectFactory_();
    GlobalObjectFactory_(const GlobalObjectFactory_&) = delete;
    GlobalObjectFactory_& operator=(const GlobalObjectFactory_&) = delete;

    void RegisterSignal(const std::string& name, unsigned id, SignalCreator creator);
    void RegisterObjectCreator(const std::string& name, ObjectCreator creator);
    void RegisterSlot(const std::string& name, boost::shared_ptr<SlotFactoryBase> factory);
    void RegisterGlobalObject(const std::string& name, GuiObject* object);  // not owned
    // Removes name only while it still names object.
    void UnregisterGlobalObject(const std::string& name, GuiObject* object);

    unsigned GetSignalId(const std::string& name) const;  // 0 when not registered
    boost::shared_ptr<Signal::_Base> CreateSignal(const std::string& name) const;
    GuiObject* FindGlobalObject(const std::string& name) const;
    // The slot name bound to object, when its factory accepts signalId; empty otherwise.
    SharedSlotFunction GetSlot(const std::string& name, GuiObject* object, unsigned signalId) const;
    // Searches outwards from start; "a->b->c" resolves each part from the object the previous found.
    GuiObject* FindObject(GuiObject* start, const std::string& name) const;

    // The caller owns the result; an unregistered tag is reported and gives an empty pointer.
    boost::shared_ptr<GuiObject> CreateObjectFromElement(TiXmlElement* element) const;
    // Loads the document name for one object (as XMLLoadSave::LoadXMLFileOrThrow, in referrer's
    // context), lets prepare adjust its root, then CreateObjectFromElement of the root. The
    // document and its bases are released from the document map once the object is destroyed
    // (at once when none is made): objects made again and again take no documents with them.
    boost::shared_ptr<GuiObject> CreateObjectFromDocument(const std::string& name, TiXmlElement* referrer,
                                                          const boost::function<void(TiXmlElement*)>& prepare) const;
    // Creates, renames the element to name (keeping the old name as an alias) and keeps the object
    // in scope's list, replacing one of the same name. The factory owns the result.
    GuiObject* CreateObject(const std::string& typeName, const std::string& name, GuiObject* scope,
                            TiXmlElement* element);

    void RegisterName(const std::string& name, GuiObject* object, GuiObject* scope);
    void RegisterNamedObject(const std::string& name, GuiObject* object, GuiObject* scope);
    void UnregisterName(const std::string& name, GuiObject* scope);
    // Lets go of object's entries under scope. The object is destroyed when nothing else holds it,
    // after it has left its parent's child list.
    void RemoveObject(GuiObject* object, GuiObject* scope);
    void RemoveObjectRecords(GuiObject* object, GuiObject* parent) { RemoveObject(object, parent); }
    void DropScope(GuiObject* scope);
    // Releases every owned object; raised for good, it tells the framework it is shutting down.
    void Clear();
    bool IsClearing() const { return m_clearing; }

private:
    using OwnedList = std::list<std::pair<std::string, boost::shared_ptr<GuiObject>>>;
    using NamedList = std::list<std::pair<std::string, GuiObject*>>;
    using OwnedObjects = std::map<GuiObject*, OwnedList>;

    void FileAliases(const std::string& name, GuiObject* object, GuiObject* scope);
    GuiObject* FindFrom(GuiObject* start, const std::string& name) const;
    void ReportMissingType(const std::string& typeName, TiXmlElement* element) const;

    std::map<std::string, SignalCreator> m_signalCreators;
    std::map<std::string, GuiObject*> m_globalObjects;  // not owned
    std::map<std::string, boost::shared_ptr<SlotFactoryBase>> m_slotFactories;
    std::map<std::string, unsigned> m_signalIds;
    std::map<std::string, ObjectCreator> m_objectCreators;
    std::unique_ptr<OwnedObjects> m_ownedObjects;  // detached by Clear before it is destroyed
    std::map<GuiObject*, NamedList> m_namedObjects;
    bool m_clearing = false;
};

// Registers type T: its class name, its default document with the document map, its creator.
template <class T>
void RegisterClass(const std::string& name, const std::string& defaultXml, GlobalObjectFactory_::ObjectCreator creator);

// Registers signal type T under name, with a creator that makes T with its default payload.
template <class T>
void RegisterSignal(const std::string& name);

// Registers a slot factory for member of T, accepting signals of type S.
template <class T, class S>
void RegisterSlot(const std::string& name, void (T::*member)(Signal::Base*, GuiObject*));

} // namespace Orv

Orv::GlobalObjectFactory_& DllGlobalObjectFactoryInstance();

namespace Orv {

template <class T>
void RegisterClass(const std::string& name, const std::string& defaultXml, GlobalObjectFactory_::ObjectCreator creator)
{
    SetClassName<T>(name);
    DllDocMapInstance().RegisterDefaultXML(name, defaultXml);
    DllGlobalObjectFactoryInstance().RegisterObjectCreator(name, std::move(creator));
}

template <class T>
void RegisterSignal(const std::string& name)
{
    DllGlobalObjectFactoryInstance().RegisterSignal(
        name, Signal::GetId<T>(), [] { return boost::shared_ptr<Signal::_Base>(new T()); });
}

template <class T, class S>
void RegisterSlot(const std::string& name, void (T::*member)(Signal::Base*, GuiObject*))
{
    DllGlobalObjectFactoryInstance().RegisterSlot(
        name, boost::make_shared<GlobalObjectFactory_::SlotFactory<T, S>>(member));
}

} // namespace Orv
