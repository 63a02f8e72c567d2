#include "platform/Singletons.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

struct First {
    First() { Events().push_back("make First"); }
    ~First() { Events().push_back("kill First"); }
};
struct Second {
    Second() { Events().push_back("make Second"); }
    ~Second() { Events().push_back("kill Second"); }
};
struct Reborn {
    int uses = 0;
};

// Exit is where singletons die, so each scenario runs in a child process that reports back
// through its exit code.
int InChild(void (*scenario)())
{
    const pid_t pid = fork();
    if (pid == 0) {
        scenario();
        std::exit(90);  // the scenario exits itself; reaching here is a failure
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void CheckOrderAtExit()
{
    // The log must be made before the handler is registered, or it would die before the handler reads it.
    Events().clear();
    std::atexit([] {
        // Registered before the singletons exist, so it runs after both are gone.
        const std::vector<std::string> expected{"make First", "make Second", "kill Second", "kill First"};
        std::_Exit(Events() == expected ? 0 : 1);
    });
    Singleton<First>::Instance();
    Singleton<Second>::Instance();
    Singleton<First>::Instance();  // a second use makes nothing new
    std::exit(0);
}

void UseAfterDeathAlwaysThrows()
{
    std::atexit([] {
        int throws = 0;
        for (int i = 0; i < 3; ++i) {
            try {
                Singleton<Second>::Instance();
            } catch (const std::logic_error& e) {
                if (std::string(e.what()) == "Dead Reference Detected")
                    ++throws;
            }
        }
        std::_Exit(throws == 3 ? 0 : 1);
    });
    Singleton<Second>::Instance();
    std::exit(0);
}

void PhoenixComesBack()
{
    std::atexit([] {
        Reborn& again = PhoenixSingleton<Reborn>::Instance();
        std::_Exit(again.uses == 0 ? 0 : 1);
    });
    PhoenixSingleton<Reborn>::Instance().uses = 5;
    std::exit(0);
}

} // namespace

TEST(Singletons, CreatedOnFirstUseAndDestroyedInReverseOrder)
{
    EXPECT_EQ(InChild(CheckOrderAtExit), 0);
}

TEST(Singletons, EveryUseAfterDestructionThrowsDeadReference)
{
    EXPECT_EQ(InChild(UseAfterDeathAlwaysThrows), 0);
}

TEST(Singletons, PhoenixIsMadeAgainAfterDestruction)
{
    EXPECT_EQ(InChild(PhoenixComesBack), 0);
}
