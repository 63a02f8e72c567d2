#include "framework/OrvInit.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/GuiObject.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

bool g_destroyed = false;

class Tracked : public Orv::GuiObject {
public:
    Tracked() : GuiObject(0, 0) {}
    ~Tracked() override { g_destroyed = true; }
};

// These tests need no display: the dummy video driver serves, in the rig too.
class VideoEnvironment : public testing::Environment {
public:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
};
const testing::Environment* const g_video = testing::AddGlobalTestEnvironment(new VideoEnvironment);

} // namespace

TEST(OrvInit, TheAccessorGivesOneInstance)
{
    EXPECT_EQ(&DllOrvInitInstance(), &DllOrvInitInstance());
}

// Emptying the factory is for good, so it runs in a child process.
TEST(OrvInitDeathTest, DestructionLetsGoOfEveryObjectTheFactoryOwns)
{
    EXPECT_EXIT(
        {
            auto& factory = DllGlobalObjectFactoryInstance();
            factory.RegisterObjectCreator("Tracked", [](TiXmlElement*) { return new Tracked; });
            factory.CreateObject("Tracked", "one", nullptr, nullptr);
            {
                _OrvInit init;
            }
            std::exit(g_destroyed && factory.IsClearing() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Without SDL_VIDEODRIVER, SDL fell back to its offscreen driver and the program ran unseen.
TEST(OrvInitDeathTest, StartUpWithoutADisplaySaysSoInOneLineAndFails)
{
    // A fresh process: this one may have started its video already.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The message is the first line; a leak checker may add its report after it.
    struct Case {
        const char* driver;   // null: not set
        const char* display;  // null: not set
        const char* message;
    } cases[] = {
        {"x11", ":97", "^Cannot open the display :97: [^\n]*\n"},
        {nullptr, ":97", "^Cannot open the display :97: [^\n]*\n"},
        {nullptr, nullptr, "^Cannot open the display \\(DISPLAY is not set\\): [^\n]*\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EXIT(
            {
                c.driver ? setenv("SDL_VIDEODRIVER", c.driver, 1) : unsetenv("SDL_VIDEODRIVER");
                c.display ? setenv("DISPLAY", c.display, 1) : unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
                StartOrvOrExit();
                std::exit(0);
            },
            testing::ExitedWithCode(EXIT_FAILURE), c.message);
    }
}
