/*
 * Points the framework's document map at folders found from the program's own location rather than
 * the working directory.
 */
#include "app/ProgramFolders.h"

#include "framework/xml/DocMap.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kLibraryEnv = "QUORIL_LIB";
constexpr const char* kLibrarySubfolder = "/lib/ORV/XML";
constexpr const char* kLibraryBesideProgram = "/../lib/ORV/XML";

} // namespace

std::string ProgramFolder()
{
    std::error_code error;
    // With an error_code the call does not throw; a failure gives the empty folder, which
    // UseProgramFolders ignores.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().native();
}

void UseProgramFolders(const std::string& programFolder)
{
    if (programFolder.empty())
        return;
    _DocMap& map = DllDocMapInstance();
    map.SetApplicationRoot(programFolder);
    std::error_code error;
    const char* library = std::getenv(kLibraryEnv);
    // A $QUORIL_LIB whose lib/ORV/XML subfolder exists leaves the library root untouched.
    if (library && std::filesystem::is_directory(std::string(library) + kLibrarySubfolder, error))
        return;
    map.SetLibraryRoot(programFolder + kLibraryBesideProgram);
}
