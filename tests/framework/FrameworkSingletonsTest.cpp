/*
 * Checks the framework's singleton accessors: each returns the same object on every call, screen
 * managers join and leave the collector's list as they live and die, and object ids only grow.
 * Checks that need a process with no earlier ids, or that watch teardown, run through RunFresh. It
 * starts this test binary again with a gtest filter and an environment marker. The FreshProcess
 * tests skip without that marker and report through the child's exit code.
 */
#include "framework/FrameworkSingletons.h"

#include "framework/GlobalObjectFactory.h"
#include "framework/GuiObject.h"
#include "framework/ScreenManager.h"
#include "framework/Signals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Ids are handed out once per process and singletons die only at exit, so these checks run in a
// fresh copy of this test program, which reports through its exit code.
constexpr const char* kFreshProcess = "TUNER_FRESH_PROCESS";

// Forks, and the child execs /proc/self/exe, a Linux path, with only the named FreshProcess test
// selected. The parent waits and returns the child's exit status: 127 if exec failed, or -1 when
// the child did not exit normally, such as on a signal.
int RunFresh(const std::string& test)
{
    const std::string filter = "--gtest_filter=FreshProcess." + test;
    const pid_t pid = fork();
    if (pid == 0) {
        setenv(kFreshProcess, "1", 1);
        execl("/proc/self/exe", "framework_tests", filter.c_str(), static_cast<char*>(nullptr));
        // _exit skips the atexit handlers and static destructors the child inherited from the
        // parent.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool InFreshProcess()
{
    return std::getenv(kFreshProcess) != nullptr;
}

// Returns true only for a std::logic_error with exactly this message; no throw gives false, and
// other exception types pass through.
template <class F>
bool ThrowsDeadReference(F accessor)
{
    try {
        accessor();
    } catch (const std::logic_error& e) {
        return std::string(e.what()) == "Dead Reference Detected";
    }
    return false;
}

void CheckEveryAccessorIsDead()
{
    // The && chain stops at the first accessor that does not throw the dead-reference error.
    const bool dead = ThrowsDeadReference([] { DllIdFactoryInstance(); }) &&
                      ThrowsDeadReference([] { DllSignalFactoryInstance(); }) &&
                      ThrowsDeadReference([] { Orv::DllSignalIdInstance(); }) &&
                      ThrowsDeadReference([] { DllScreenCollectorInstance(); }) &&
                      ThrowsDeadReference([] { DllThreadFactorySingleton(); }) &&
                      ThrowsDeadReference([] { DllGlobalObjectFactoryInstance(); });
    // This runs inside an atexit handler, where calling exit again is undefined, so _Exit ends the
    // process at once; 3 marks failure to the parent.
    std::_Exit(dead ? 0 : 3);
}

struct Listener : Orv::GuiObject {
    Listener() : GuiObject(0, 0) {}
    void Slot(Orv::Signal::Base*, Orv::GuiObject*) {}
};

} // namespace

TEST(FreshProcess, FirstIds)
{
    if (!InFreshProcess())
        GTEST_SKIP() << "runs in a fresh process started by FrameworkSingletons tests";
    Orv::GuiObject first(0, 0);
    Orv::GuiObject second(0, 0);
    EXPECT_EQ(first.GetId(), 1);
    EXPECT_EQ(second.GetId(), 2);

    // A signal type's id is fixed on first request: Activate takes 2 and keeps it on a second
    // read, then Show takes 3.
    EXPECT_EQ(Orv::Signal::GetId<Orv::Signal::Activate>(), 2u);
    EXPECT_EQ(Orv::Signal::GetId<Orv::Signal::Activate>(), 2u);  // read again: the counter stays
    EXPECT_EQ(Orv::Signal::GetId<Orv::Signal::Show>(), 3u);

    // Base's id is handed out like any other, here by slot matching.
    Orv::GlobalObjectFactory_ factory;
    factory.RegisterSlot("Listener::Slot",
                         boost::make_shared<Orv::GlobalObjectFactory_::SlotFactory<Listener, Orv::Signal::Activate>>(
                             &Listener::Slot));
    Listener listener;
    // The slot was registered for Activate, so asking for it with Show's id finds nothing.
    EXPECT_FALSE(factory.GetSlot("Listener::Slot", &listener, Orv::Signal::GetId<Orv::Signal::Show>()));
    EXPECT_EQ(Orv::Signal::GetId<Orv::Signal::Base>(), 4u);
}

TEST(FreshProcess, DeadAfterExit)
{
    if (!InFreshProcess())
        GTEST_SKIP() << "runs in a fresh process started by FrameworkSingletons tests";
    std::atexit(CheckEveryAccessorIsDead);  // before the singletons, so it runs after they die
    DllIdFactoryInstance();
    DllSignalFactoryInstance();
    Orv::DllSignalIdInstance();
    DllScreenCollectorInstance();
    DllThreadFactorySingleton();
    DllGlobalObjectFactoryInstance();
    // exit starts teardown; the process's final code then comes from CheckEveryAccessorIsDead, 0
    // or 3.
    std::exit(0);
}

TEST(FrameworkSingletons, TheFirstObjectGetsIdOneAndTheFirstSignalTypeTwo)
{
    EXPECT_EQ(RunFresh("FirstIds"), 0);
}

TEST(FrameworkSingletons, EveryAccessorThrowsDeadReferenceAfterExit)
{
    EXPECT_EQ(RunFresh("DeadAfterExit"), 0);
}

TEST(FrameworkSingletons, EveryAccessorGivesTheSameObjectEachTime)
{
    EXPECT_EQ(&DllIdFactoryInstance(), &DllIdFactoryInstance());
    EXPECT_EQ(&DllSignalFactoryInstance(), &DllSignalFactoryInstance());
    EXPECT_EQ(&Orv::DllSignalIdInstance(), &Orv::DllSignalIdInstance());
    EXPECT_EQ(&DllScreenCollectorInstance(), &DllScreenCollectorInstance());
    EXPECT_EQ(&DllThreadFactorySingleton(), &DllThreadFactorySingleton());
    EXPECT_EQ(&DllGlobalObjectFactoryInstance(), &DllGlobalObjectFactoryInstance());
}

TEST(FrameworkSingletons, ScreenManagersJoinAndLeaveTheCollection)
{
    auto& managers = DllScreenCollectorInstance().Managers();
    const std::size_t before = managers.size();
    {
        Orv::ScreenManager manager;
        EXPECT_EQ(managers.size(), before + 1);
        // A newly built manager is appended at the back of the list, and its destructor removes it
        // again.
        EXPECT_EQ(managers.back(), &manager);
    }
    EXPECT_EQ(managers.size(), before);
}

TEST(FrameworkSingletons, ObjectIdsAreNeverReused)
{
    // Each object dies before the next is made, yet the ids keep rising.
    int previous = 0;
    for (int i = 0; i < 3; ++i) {
        Orv::GuiObject object(0, 0);
        EXPECT_GT(object.GetId(), previous);
        previous = object.GetId();
    }
}
