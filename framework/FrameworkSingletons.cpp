/*
 * Each accessor returns the single Singleton instance of its framework type, made on the first
 * call and shared process-wide.
 */
#include "framework/FrameworkSingletons.h"

#include "platform/Singletons.h"

Orv::SignalId_& Orv::DllSignalIdInstance()
{
    return Singleton<SignalId_>::Instance();
}

Orv::IdFactory_& DllIdFactoryInstance()
{
    return Singleton<Orv::IdFactory_>::Instance();
}

Orv::SignalFactory_& DllSignalFactoryInstance()
{
    return Singleton<Orv::SignalFactory_>::Instance();
}

Orv::ThreadFactory_& DllThreadFactorySingleton()
{
    return Singleton<Orv::ThreadFactory_>::Instance();
}
