/*
 * Tests AudioCallbackRegistry's eight positions: Register hands out each position's trampoline in
 * order and nullptr once all are taken, Unregister frees a position for the next Register, and
 * Dispatch calls the handler at a position with the arguments unchanged, returning 0 where there
 * is none. The last test calls the trampolines directly; they reach the process-wide registry, so
 * it runs in a death test's child process, where that registry starts empty.
 */
#include "audio/AudioCallbackRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Index i holds the trampoline for position i; the template arguments count from 1, so position 0
// is AudioCallbackTrampoline<1>.
const PortAudioCallback kTrampolines[] = {
    &AudioCallbackTrampoline<1>, &AudioCallbackTrampoline<2>, &AudioCallbackTrampoline<3>, &AudioCallbackTrampoline<4>,
    &AudioCallbackTrampoline<5>, &AudioCallbackTrampoline<6>, &AudioCallbackTrampoline<7>, &AudioCallbackTrampoline<8>,
};

AudioHandler Returning(int value)
{
    // Ignores its arguments, so a Dispatch result names the handler that was reached.
    return [value](void*, void*, unsigned long, PaTimestamp, void*) { return value; };
}

TEST(AudioCallbackRegistry, HandsOutTheEightTrampolinesInOrderAndNoNinth)
{
    AudioCallbackRegistry registry;
    for (int position = 0; position < 8; ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(registry.Register(Returning(position)), kTrampolines[position]);
    }
    EXPECT_EQ(registry.Register(Returning(9)), nullptr);
}

TEST(AudioCallbackRegistry, APositionGivenBackIsHandedOutAgainAndCallsNothingMeanwhile)
{
    AudioCallbackRegistry registry;
    for (int position = 0; position < 8; ++position)
        registry.Register(Returning(position + 1));
    registry.Unregister(kTrampolines[2]);
    // Position 2 was given back, so it returns 0, while position 3 still calls its handler, which
    // returns 3 + 1.
    EXPECT_EQ(registry.Dispatch(2, nullptr, nullptr, 512, 0.0, nullptr), 0);
    EXPECT_EQ(registry.Dispatch(3, nullptr, nullptr, 512, 0.0, nullptr), 4);
    EXPECT_EQ(registry.Register(Returning(30)), kTrampolines[2]);
    EXPECT_EQ(registry.Dispatch(2, nullptr, nullptr, 512, 0.0, nullptr), 30);
    // The freed position was the only gap, so refilling it leaves none for a ninth.
    EXPECT_EQ(registry.Register(Returning(9)), nullptr);
}

TEST(AudioCallbackRegistry, DispatchesToThePositionsHandlerWithTheArgumentsUnchanged)
{
    AudioCallbackRegistry registry;
    int input = 0;
    int output = 0;
    int user = 0;
    registry.Register(Returning(5));
    registry.Register([&](void* in, void* out, unsigned long frames, PaTimestamp time, void* userData) {
        return in == &input && out == &output && frames == 512 && time == 1234.0 && userData == &user ? 42 : -1;
    });
    EXPECT_EQ(registry.Dispatch(1, &input, &output, 512, 1234.0, &user), 42);
    EXPECT_EQ(registry.Dispatch(0, nullptr, nullptr, 0, 0.0, nullptr), 5);
    // Only positions 0 and 1 were registered, so position 2 returns 0 whatever it is given.
    EXPECT_EQ(registry.Dispatch(2, &input, &output, 512, 0.0, nullptr), 0);
}

// The trampolines reach the process-wide registry, so this runs in a fresh process where it is empty.
void TrampolinesScenario()
{
    AudioCallbackRegistry& registry = AudioCallbackRegistryInstance();
    if (registry.Register(Returning(11)) != kTrampolines[0] || registry.Register(Returning(22)) != kTrampolines[1]) {
        std::fputs("the first two registrations did not get trampolines 1 and 2\n", stderr);
        std::exit(1);
    }
    const int first = AudioCallbackTrampoline<1>(nullptr, nullptr, 512, 0.0, nullptr);
    const int second = AudioCallbackTrampoline<2>(nullptr, nullptr, 512, 0.0, nullptr);
    // No handler was registered for position 2, so trampoline 3 should return 0.
    const int third = AudioCallbackTrampoline<3>(nullptr, nullptr, 512, 0.0, nullptr);
    std::fprintf(stderr, "trampolines gave %d %d %d\n", first, second, third);
    std::exit(first == 11 && second == 22 && third == 0 ? 0 : 1);
}

TEST(AudioCallbackTrampoline, CallsItsOwnHandlerAndReturnsZeroWithoutOne)
{
    // The threadsafe style starts the test binary anew for the child, so its statics, the registry
    // included, start fresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The message is matched against the child's stderr, and exit code 0 means all three returns
    // were as expected.
    EXPECT_EXIT(TrampolinesScenario(), ::testing::ExitedWithCode(0), "trampolines gave 11 22 0");
}

} // namespace
