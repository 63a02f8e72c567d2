/*
 * Keeps process-wide tables that map names to object creators, slot factories, signal ids and
 * creators, and global objects. It also owns the objects built through CreateObject, filed under
 * the scope object that asked for them. FindObject walks from a start object up its parent chain.
 * At each level it checks the objects owned under that scope, the names registered for it, the
 * object's own name and its XML "Alias" children. CreateObject and RegisterNamedObject fill the
 * per-scope tables; RemoveObject and DropScope empty them one object or one scope at a time. Clear
 * detaches the owned table before destroying it and sets m_clearing, so DropScope calls made by
 * dying objects return at once.
 */
#include "framework/GlobalObjectFactory.h"

#include "framework/GuiObject.h"
#include "framework/xml/LogMessage.h"
#include "framework/Signals.h"
#include "framework/xml/XMLLoadSave.h"
#include "framework/xml/XmlNodeExtensions.h"
#include "platform/Singletons.h"

#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <vector>

Orv::GlobalObjectFactory_& DllGlobalObjectFactoryInstance()
{
    return Singleton<Orv::GlobalObjectFactory_>::Instance();
}

namespace Orv {

namespace {

constexpr const char* kPathSeparator = "->";
constexpr const char* kAliasTag = "Alias";

// The "Name" of element's "Alias" children, in document order.
std::vector<std::string> AliasNames(TiXmlElement* element)
{
    std::vector<std::string> names;
    // Only children tagged "Alias" are visited, and an Alias without a Name attribute is skipped
    // rather than giving an empty name.
    for (TiXmlElement* alias = element->FirstChildElement(kAliasTag); alias;
         alias = alias->NextSiblingElement(kAliasTag))
        if (const char* name = alias->Attribute("Name"))
            names.emplace_back(name);
    return names;
}

} // namespace

// m_ownedObjects is made here and nulled only by Clear, so every later use checks it first.
GlobalObjectFactory_::GlobalObjectFactory_() : m_ownedObjects(std::make_unique<OwnedObjects>())
{
}

GlobalObjectFactory_::~GlobalObjectFactory_()
{
    // Owned objects call back into the factory as they die: let them go while it is still whole.
    Clear();
}

void GlobalObjectFactory_::RegisterSignal(const std::string& name, unsigned id, SignalCreator creator)
{
    // emplace leaves an existing key alone, so a second registration under the same name keeps the
    // first id and the first creator.
    m_signalIds.emplace(name, id);
    m_signalCreators.emplace(name, std::move(creator));
}

void GlobalObjectFactory_::RegisterObjectCreator(const std::string& name, ObjectCreator creator)
{
    m_objectCreators.emplace(name, std::move(creator));
}

void GlobalObjectFactory_::RegisterSlot(const std::string& name, boost::shared_ptr<SlotFactoryBase> factory)
{
    m_slotFactories.emplace(name, std::move(factory));
}

void GlobalObjectFactory_::RegisterGlobalObject(const std::string& name, GuiObject* object)
{
    // Assignment through operator[] replaces any earlier object, so the last registration of a
    // name wins.
    m_globalObjects[name] = object;
}

void GlobalObjectFactory_::UnregisterGlobalObject(const std::string& name, GuiObject* object)
{
    const auto found = m_globalObjects.find(name);
    // Comparing the pointer stops an object that has already lost its name to a later registration
    // from removing the newer entry.
    if (found != m_globalObjects.end() && found->second == object)
        m_globalObjects.erase(found);
}

unsigned GlobalObjectFactory_::GetSignalId(const std::string& name) const
{
    const auto found = m_signalIds.find(name);
    // 0 means both "not registered" and a registered id of 0, so callers cannot tell those apart.
    return found == m_signalIds.end() ? 0 : found->second;
}

boost::shared_ptr<Signal::_Base> GlobalObjectFactory_::CreateSignal(const std::string& name) const
{
    const auto found = m_signalCreators.find(name);
    if (found == m_signalCreators.end())
        return {};
    return found->second();
}

GuiObject* GlobalObjectFactory_::FindGlobalObject(const std::string& name) const
{
    const auto found = m_globalObjects.find(name);
    return found == m_globalObjects.end() ? nullptr : found->second;
}

SharedSlotFunction GlobalObjectFactory_::GetSlot(const std::string& name, GuiObject* object, unsigned signalId) const
{
    const auto found = m_slotFactories.find(name);
    if (found == m_slotFactories.end())
        return {};
    const unsigned accepted = found->second->GetSignalId();
    // A factory registered for Signal::Base accepts any signal id; otherwise the ids must match
    // exactly, so a Timer slot asked for with the DropFile id gives an empty result.
    if (accepted != signalId && accepted != Signal::GetId<Signal::Base>())
        return {};
    // This can still be empty when object is not the factory's receiver type.
    return found->second->Create(object);
}

GuiObject* GlobalObjectFactory_::FindObject(GuiObject* start, const std::string& name) const
{
    // Every part of "a->b->c" is followed, each from the object the part before it found.
    std::string rest = name;
    std::size_t separator;
    // For "a->b->c", "a" is found from start and rest becomes "b->c"; then "b" is found from that
    // object; the final call finds "c". A part that is not found makes start null, and every later
    // FindFrom returns null because its loop never runs.
    while ((separator = rest.find(kPathSeparator)) != std::string::npos) {
        start = FindFrom(start, rest.substr(0, separator));
        rest.erase(0, separator + std::char_traits<char>::length(kPathSeparator));
    }
    return FindFrom(start, rest);
}

GuiObject* GlobalObjectFactory_::FindFrom(GuiObject* start, const std::string& name) const
{
    // Each level is checked in this order: owned objects, registered names, the object's own name,
    // then its aliases. The first match at the nearest level wins, so an inner name hides an outer
    // one.
    for (GuiObject* scope = start; scope; scope = scope->GetParent()) {
        // Null after Clear; the remaining checks still run.
        if (m_ownedObjects) {
            const auto owned = m_ownedObjects->find(scope);
            if (owned != m_ownedObjects->end())
                for (const auto& entry : owned->second)
                    if (entry.first == name)
                        return entry.second.get();
        }
        const auto named = m_namedObjects.find(scope);
        if (named != m_namedObjects.end())
            for (const auto& entry : named->second)
                if (entry.first == name)
                    return entry.second;
        if (scope->GetName() == name)
            return scope;
        if (TiXmlElement* element = scope->GetXmlElement()) {
            // Aliases are re-read from the element on every visit, so any Alias added later is
            // found without registration.
            const std::vector<std::string> aliases = AliasNames(element);
            if (std::find(aliases.begin(), aliases.end(), name) != aliases.end())
                return scope;
        }
    }
    return nullptr;
}

void GlobalObjectFactory_::ReportMissingType(const std::string& typeName, TiXmlElement* element) const
{
    const TiXmlDocument* document = element ? element->GetDocument() : nullptr;
    // With no element or no document the message ends in an empty file name.
    const std::string fileName = document ? document->Value() : "";
    LogMessage("GlobalObjectFactory: Failed to create object of type " + typeName + " filename = " + fileName);
    OfferForEditing(fileName);
}

boost::shared_ptr<GuiObject> GlobalObjectFactory_::CreateObjectFromElement(TiXmlElement* element) const
{
    if (!element)
        return {};
    // The element's tag name is the type looked up.
    const auto found = m_objectCreators.find(element->Value());
    if (found == m_objectCreators.end()) {
        ReportMissingType(element->Value(), element);
        return {};
    }
    // The creator returns a raw pointer that this shared_ptr takes over; a null result gives an
    // empty pointer.
    return boost::shared_ptr<GuiObject>(found->second(element));
}

boost::shared_ptr<GuiObject> GlobalObjectFactory_::CreateObjectFromDocument(
    const std::string& name, TiXmlElement* referrer, const boost::function<void(TiXmlElement*)>& prepare) const
{
    // Shared so the deleter made below can keep the documents alive.
    auto documents = std::make_shared<XMLLoadSave>();
    documents->KeepLoadedDocuments();
    TiXmlElement* root = documents->LoadXMLFileOrThrow(name, referrer, false);
    if (prepare)
        prepare(root);
    // On failure, documents is held only by this local and is released when the function returns.
    boost::shared_ptr<GuiObject> object = CreateObjectFromElement(root);
    if (!object)
        return object;
    // The object reads its element for as long as it lives: the documents go after it.
    return boost::shared_ptr<GuiObject>(object.get(), [object, documents](GuiObject*) mutable {
        object.reset();
        documents.reset();
    });
}

GuiObject* GlobalObjectFactory_::CreateObject(const std::string& typeName, const std::string& name, GuiObject* scope,
                                              TiXmlElement* element)
{
    // The type is looked up before any XML change, so a missing type leaves element untouched.
    const auto found = m_objectCreators.find(typeName);
    if (found == m_objectCreators.end()) {
        ReportMissingType(typeName, element);
        return nullptr;
    }
    if (element) {
        // The old name stays reachable as an alias.
        if (const char* oldName = element->Attribute("Name")) {
            // Every rename appends another Alias, so repeated renames of one element accumulate
            // aliases.
            auto* alias = new TiXmlElement(kAliasTag);
            SetXmlAttribute(alias, "Name", oldName, true);
            AppendNewChild(element, alias);
        }
        SetXmlAttribute(element, "Name", name, true);
    }
    // The creator sees the element already carrying the new name.
    boost::shared_ptr<GuiObject> object(found->second(element));
    // When the factory is cleared, the object just made dies at return, since this local is its
    // only owner.
    if (!object || !m_ownedObjects)
        return nullptr;
    // operator[] creates the scope's list on first use, including for a null scope.
    OwnedList& owned = (*m_ownedObjects)[scope];
    const auto same = std::find_if(owned.begin(), owned.end(), [&](const auto& entry) { return entry.first == name; });
    // Replacing releases the previous object of that name from this list; it dies if nothing else
    // holds it.
    if (same != owned.end())
        same->second = object;
    else
        owned.emplace_back(name, object);
    // A name is filed in m_namedObjects only when an alias equals it. An element renamed from "a"
    // to "b" has the alias "a", so nothing is filed here.
    FileAliases(name, object.get(), scope);
    return object.get();
}

void GlobalObjectFactory_::FileAliases(const std::string& name, GuiObject* object, GuiObject* scope)
{
    TiXmlElement* element = object->GetXmlElement();
    if (!element)
        return;
    // Each matching alias adds a record, so duplicate Alias entries give duplicate named records.
    for (const std::string& alias : AliasNames(element))
        if (alias == name)
            RegisterName(name, object, scope);
}

void GlobalObjectFactory_::RegisterName(const std::string& name, GuiObject* object, GuiObject* scope)
{
    // The list accepts duplicates; FindFrom returns the first match.
    m_namedObjects[scope].emplace_back(name, object);
}

void GlobalObjectFactory_::RegisterNamedObject(const std::string& name, GuiObject* object, GuiObject* scope)
{
    if (!object)
        return;
    RegisterName(name, object, scope);
    // When an alias also equals name, the name ends up filed twice under scope.
    FileAliases(name, object, scope);
}

void GlobalObjectFactory_::UnregisterName(const std::string& name, GuiObject* scope)
{
    if (!scope)
        return;
    const auto named = m_namedObjects.find(scope);
    if (named == m_namedObjects.end())
        return;
    NamedList& list = named->second;
    // Only the first entry with that name is removed; later duplicates stay.
    const auto entry = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == name; });
    if (entry != list.end())
        list.erase(entry);
}

void GlobalObjectFactory_::RemoveObject(GuiObject* object, GuiObject* scope)
{
    if (!object)
        return;
    const auto named = m_namedObjects.find(scope);
    if (named != m_namedObjects.end())
        named->second.remove_if([object](const auto& entry) { return entry.second == object; });
    if (!m_ownedObjects)
        return;
    const auto owned = m_ownedObjects->find(scope);
    if (owned == m_ownedObjects->end())
        return;
    OwnedList& list = owned->second;
    const auto entry =
        std::find_if(list.begin(), list.end(), [object](const auto& e) { return e.second.get() == object; });
    if (entry == list.end())
        return;
    // This copy keeps the object alive past the erase. A use count of 1 means this copy is its
    // only owner, so the object dies when the function returns, after LeaveParent.
    const boost::shared_ptr<GuiObject> released = entry->second;
    list.erase(entry);
    // Out of its parent's reach before it dies.
    if (released.use_count() == 1)
        object->LeaveParent();
}

void GlobalObjectFactory_::DropScope(GuiObject* scope)
{
    // During Clear the owned table is already detached, and dying objects must not touch the maps.
    if (m_clearing)
        return;
    // Detach first: the released objects may drop scopes of their own as they die.
    OwnedList released;
    if (m_ownedObjects) {
        const auto owned = m_ownedObjects->find(scope);
        if (owned != m_ownedObjects->end()) {
            // The objects are moved out before the map entry is erased. They die when released
            // leaves scope, when the map no longer lists this scope, so destructors that call back
            // into DropScope or RemoveObject find consistent maps.
            released.swap(owned->second);
            m_ownedObjects->erase(owned);
        }
    }
    // Named entries are raw pointers and are only forgotten, never destroyed.
    m_namedObjects.erase(scope);
}

void GlobalObjectFactory_::Clear()
{
    m_clearing = true;
    // m_ownedObjects is null before any owned object dies, so callbacks made during destruction
    // see no owned table. m_clearing is never reset.
    std::unique_ptr<OwnedObjects> owned = std::move(m_ownedObjects);
    owned.reset();
}

} // namespace Orv
