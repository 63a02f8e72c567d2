#include "framework/OrvInit.h"

#include "framework/GlobalObjectFactory.h"
#include "platform/Singletons.h"

#include <stdexcept>

_OrvInit::~_OrvInit()
{
    try {
        DllGlobalObjectFactoryInstance().Clear();
    } catch (const std::logic_error&) {
        // The factory already went at exit, and its objects with it.
    }
}

_OrvInit& DllOrvInitInstance()
{
    return Singleton<_OrvInit>::Instance();
}
