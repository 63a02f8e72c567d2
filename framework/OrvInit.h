#pragma once

#include "framework/xml/XMLLoadSave.h"

// The framework's start-up object. Made first thing at start-up, before any window, document or
// image; the platform's own set-up happens later with the host window. Its destruction at exit
// empties the object factory, letting go of every object the factory owns.
class _OrvInit : public XMLLoadSave {
public:
    _OrvInit() = default;
    ~_OrvInit() override;
};

// The process-wide start-up object: made on first use, destroyed at exit; any use after that
// throws std::logic_error("Dead Reference Detected").
_OrvInit& DllOrvInitInstance();
