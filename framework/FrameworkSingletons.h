#pragma once

#include <cstdint>
#include <map>

// The framework's small process-wide objects. Each is a Singleton (platform/Singletons.h): made on
// first use of its accessor, destroyed at exit, and any use after that throws
// std::logic_error("Dead Reference Detected"). GUI thread only.
namespace Orv {

// Hands out object ids: the first object gets 1; ids are never reused.
class IdFactory_ {
public:
    std::uint32_t NextId() { return ++m_counter; }

private:
    std::uint32_t m_counter = 0;
};

// Hands out signal type ids in order of first use: the first type gets 2 (1 is never used, 0 means
// "not yet assigned").
class SignalFactory_ {
public:
    std::uint32_t NextId() { return ++m_counter; }

private:
    std::uint32_t m_counter = 1;
};

// Exists so that the id machinery is set up before any signal type id is read.
class SignalId_ {
};

// The framework's registry of its threads. The program starts none through it, so it stays empty.
class ThreadFactory_ {
    std::map<int, int> m_threads;
    int m_count = 0;
};

SignalId_& DllSignalIdInstance();

} // namespace Orv

Orv::IdFactory_& DllIdFactoryInstance();
Orv::SignalFactory_& DllSignalFactoryInstance();
Orv::ThreadFactory_& DllThreadFactorySingleton();
