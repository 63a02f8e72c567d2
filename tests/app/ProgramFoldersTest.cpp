/*
 * Checks how ProgramFolder and UseProgramFolders set the document map's roots. The application
 * root is the given program folder, and the library root is the lib/ORV/XML folder beside it,
 * unless QUORIL_LIB names one that exists. The fixture builds both trees under a temporary base
 * and puts QUORIL_LIB back as it found it.
 */
#include "app/ProgramFolders.h"

#include "framework/xml/DocMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A program folder and a library folder beside it, in a temporary place.
class ProgramFoldersTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps concurrent runs apart, and remove_all clears whatever an earlier
        // run with the same id left.
        base = fs::path(testing::TempDir()) / ("tuner_folders_" + std::to_string(getpid()));
        fs::remove_all(base);
        fs::create_directories(base / "bin");
        fs::create_directories(base / "lib" / "ORV" / "XML");
        fs::create_directories(base / "other" / "lib" / "ORV" / "XML");
        if (const char* lib = std::getenv("QUORIL_LIB"))
            savedLib = lib;
    }
    void TearDown() override
    {
        if (savedLib)
            setenv("QUORIL_LIB", savedLib->c_str(), 1);
        else
            unsetenv("QUORIL_LIB");
        fs::remove_all(base);
    }

    fs::path base;
    std::optional<std::string> savedLib;
};

TEST_F(ProgramFoldersTest, TheProgramsFolderIsTheOneItWasStartedFrom)
{
    EXPECT_EQ(fs::path(ProgramFolder()), fs::canonical("/proc/self/exe").parent_path());
}

TEST_F(ProgramFoldersTest, DocumentsAreFoundBesideTheProgramWhateverTheWorkingFolder)
{
    unsetenv("QUORIL_LIB");
    UseProgramFolders((base / "bin").string());
    _DocMap& map = DllDocMapInstance();
    EXPECT_EQ(map.GetApplicationRoot(), (base / "bin").string());
    // From base/bin the expected library root is base/lib/ORV/XML, the lib folder beside bin.
    EXPECT_EQ(fs::path(map.GetLibraryRoot()), (base / "lib" / "ORV" / "XML").lexically_normal());
    // A relative document name resolves against the application root, not the working folder.
    EXPECT_EQ(map.DocumentPath("XML/Tuner.xml", false), (base / "bin" / "XML" / "Tuner.xml").string());
}

TEST_F(ProgramFoldersTest, AnExistingLibraryFromTheEnvironmentIsKept)
{
    _DocMap& map = DllDocMapInstance();
    // The map is one instance shared by every test, so this root is set first; with QUORIL_LIB at
    // base/other, whose lib/ORV/XML exists, UseProgramFolders keeps it.
    map.SetLibraryRoot((base / "other" / "lib" / "ORV" / "XML").string());
    setenv("QUORIL_LIB", (base / "other").c_str(), 1);
    UseProgramFolders((base / "bin").string());
    EXPECT_EQ(fs::path(map.GetLibraryRoot()), base / "other" / "lib" / "ORV" / "XML");

    setenv("QUORIL_LIB", (base / "nowhere").c_str(), 1);  // a library that is not there is not used
    UseProgramFolders((base / "bin").string());
    EXPECT_EQ(fs::path(map.GetLibraryRoot()), (base / "lib" / "ORV" / "XML").lexically_normal());
}

} // namespace
