/*
 * Base fixture for the application's menu tests. SetUpMenus must run first: it chooses the video
 * driver, starts video, copies the fixture menus into a fresh temporary folder and writes the
 * background image they name. It then points the document map at that folder and at the library
 * XML, and registers the application's types before the framework's. Load reads documents through
 * the same loader afterwards. Manager and Native reach the screen manager and the native window
 * behind a Window.
 */
#pragma once

#include "framework/OrvWnd.h"
#include "framework/ScreenManager.h"
#include "framework/Window.h"
#include "framework/widgets/FrameworkRegistration.h"
#include "framework/xml/DocMap.h"
#include "framework/xml/XMLLoadSave.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/NativeWindow.h"
#include "platform/Surface.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

// The documents of tests/fixtures/app/menus, copied into a fresh application folder beside the
// background image they name ("Back.png"); on SDL's dummy video driver unless on a display.
class AppMenuTest : public ::testing::Test {
protected:
    // registerTypes: the application's registrations under test; the framework's follow.
    void SetUpMenus(const std::function<void()>& registerTypes, bool onDisplay = false)
    {
        // Off a display, SDL's dummy driver lets windows be built without a screen.
        if (!onDisplay)
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        unsetenv("QUORIL_EDIT_XML");
        StartVideo();
        // Copies the menus folder's contents into the test's own folder, so tests may rewrite
        // documents such as Entry.xml without touching the fixtures.
        std::filesystem::copy(TUNER_FIXTURES_DIR "/app/menus", folder.Path());
        // A 4 by 4 image is enough, as long as a file named Back.png exists for the documents to
        // load.
        Surface background(4, 4);
        ASSERT_TRUE(background.SavePng(folder.Path() + "/Back.png"));
        DllDocMapInstance().SetApplicationRoot(folder.Path());
        DllDocMapInstance().SetLibraryRoot(TUNER_DATA_DIR "/lib/ORV/XML");
        // The application's registrations run before RegisterFrameworkClasses, in that fixed
        // order.
        registerTypes();
        RegisterFrameworkClasses();
    }

    TiXmlElement* Load(const std::string& name, TiXmlElement* referrer = nullptr)
    {
        TiXmlElement* root = m_loader.LoadXMLFile(name, referrer, false);
        // EXPECT rather than ASSERT, so a failed load is reported and null is handed back for the
        // caller to check.
        EXPECT_NE(root, nullptr) << name;
        return root;
    }

    // Both helpers dereference without checks, so the window must already have its host window,
    // screen manager and native window.
    static Orv::ScreenManager& Manager(Orv::Window& window) { return *window.GetHostWindow()->GetScreenManager(); }
    static NativeWindow& Native(Orv::Window& window) { return *window.GetHostWindow()->GetNative(); }

    FakeClock clock;
    TempFolder folder;

private:
    XMLLoadSave m_loader;
};
