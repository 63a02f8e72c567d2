// audio_tests never reach a sound server: the process's mixers work on a fake sound card.
#include "platform/MixerBackend.h"
#include "tests/audio/FakeSoundCard.h"

#include <gtest/gtest.h>

namespace {

class FakeMixerEnvironment : public ::testing::Environment {
public:
    void SetUp() override { UseMixerBackend(FakeSoundCard().backend); }
};

[[maybe_unused]] ::testing::Environment* const kFakeMixer =
    ::testing::AddGlobalTestEnvironment(new FakeMixerEnvironment);

} // namespace
