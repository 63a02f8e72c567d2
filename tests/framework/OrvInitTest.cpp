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

// Outside the test rig there is no display; the dummy video driver serves then.
class VideoEnvironment : public testing::Environment {
public:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 0); }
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

TEST(OrvInitDeathTest, StartUpWithoutADisplaySaysSoAndFails)
{
    // A fresh process: this one may have started its video already.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("DISPLAY", ":97", 1);
            StartOrvOrExit();
            std::exit(0);
        },
        testing::ExitedWithCode(EXIT_FAILURE), "Cannot open the display :97");
}
