#pragma once

#include <string>

// The folder of the running program (resolved through /proc/self/exe); empty when unknown.
std::string ProgramFolder();

// Makes the program's own folder the application folder and, unless $QUORIL_LIB names a library
// folder that exists, programFolder/../lib/ORV/XML the framework's library folder, so that the
// program finds its documents and images from any working directory.
void UseProgramFolders(const std::string& programFolder);
