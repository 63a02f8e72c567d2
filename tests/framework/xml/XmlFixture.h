#pragma once

#include "framework/xml/DocMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Points the document map at tests/fixtures/xml: app/ is the application folder, lib/ the
// framework library folder.
class XmlFixtureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Faulty files here are faulty on purpose: no editor may open them.
        unsetenv("QUORIL_EDIT_XML");
        _DocMap& map = DllDocMapInstance();
        map.SetApplicationRoot(AppDir());
        map.SetLibraryRoot(LibDir());
    }

    static std::string AppDir() { return TUNER_FIXTURES_DIR "/xml/app"; }
    static std::string LibDir() { return TUNER_FIXTURES_DIR "/xml/lib"; }
};
