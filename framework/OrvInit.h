#pragma once

#include "framework/xml/XMLLoadSave.h"

// The framework's start-up object. Made first thing at start-up, before any window, document or
// image: it starts the platform's video, and throws std::runtime_error saying why when no display
// opens. Its destruction at exit empties the object factory, letting go of every object the
// factory owns.
class _OrvInit : public XMLLoadSave {
public:
    _OrvInit();
    ~_OrvInit() override;
};

// The process-wide start-up object: made on first use, destroyed at exit; any use after that
// throws std::logic_error("Dead Reference Detected").
_OrvInit& DllOrvInitInstance();

// The program's first step: DllOrvInitInstance, or, when the platform cannot start, the reason on
// standard error and the end of the process with exit code 1.
_OrvInit& StartOrvOrExit();
