// The profile the code under test reads and writes is a file under a temporary folder, set before
// the first test makes the profile, never the user's own. A suite takes this file into its sources
// to have it for every test.

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class TemporaryProfile : public testing::Environment {
public:
    void SetUp() override { m_config = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", m_folder.Path().c_str()); }
    void TearDown() override { m_config.reset(); }

private:
    TempFolder m_folder;
    std::unique_ptr<ScopedEnv> m_config;
};

testing::Environment* const kTemporaryProfile = testing::AddGlobalTestEnvironment(new TemporaryProfile);

} // namespace
