/*
 * Creates the process-wide start-up object through a Singleton; its constructor starts video and
 * its destructor clears the global object factory. StartOrvOrExit turns a start-up failure into a
 * message and an exit.
 */
#include "framework/OrvInit.h"

#include "framework/GlobalObjectFactory.h"
#include "platform/EventLoop.h"
#include "platform/Singletons.h"

#include <cstdlib>
#include <iostream>
#include <stdexcept>

_OrvInit::_OrvInit()
{
    StartVideo();
}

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

_OrvInit& StartOrvOrExit()
{
    try {
        return DllOrvInitInstance();
    } catch (const std::runtime_error& e) {
        std::cerr << e.what() << std::endl;
        std::exit(EXIT_FAILURE);
    }
}
