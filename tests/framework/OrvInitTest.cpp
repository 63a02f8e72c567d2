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
