#pragma once

#include <loki/Singleton.h>

#include <cstdlib>
#include <stdexcept>

// Process-wide objects: created with new on first use of Instance(), destroyed at exit in the
// reverse order of creation.
//
// Singleton<T>: any use after destruction throws std::logic_error("Dead Reference Detected").
// Loki's own default lifetime throws only on the first such use and quietly makes a new object on
// the next one; these policies keep the object dead.
//
// PhoenixSingleton<T>: made again on a use after destruction.

namespace singleton_detail {

template <class T>
struct DeathRecord {
    static inline bool dead = false;
    static inline void (*destroy)() = nullptr;
};

[[noreturn]] inline void ThrowDeadReference()
{
    throw std::logic_error("Dead Reference Detected");
}

template <class T>
struct CreateUnlessDead {
    static T* Create()
    {
        if (DeathRecord<T>::dead)
            ThrowDeadReference();
        return new T;
    }
    static void Destroy(T* object) { delete object; }
};

template <class T>
struct StayDead {
    static void ScheduleDestruction(T*, void (*destroy)())
    {
        DeathRecord<T>::destroy = destroy;
        std::atexit(&DestroyAndMarkDead);
    }
    [[noreturn]] static void OnDeadReference() { ThrowDeadReference(); }

private:
    static void DestroyAndMarkDead()
    {
        DeathRecord<T>::dead = true;
        DeathRecord<T>::destroy();
    }
};

} // namespace singleton_detail

template <class T>
using Singleton = Loki::SingletonHolder<T, singleton_detail::CreateUnlessDead, singleton_detail::StayDead,
                                        Loki::SingleThreaded>;

template <class T>
using PhoenixSingleton = Loki::SingletonHolder<T, Loki::CreateUsingNew, Loki::PhoenixSingleton, Loki::SingleThreaded>;
