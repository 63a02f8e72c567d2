#pragma once

#include "framework/xml/DocMap.h"

#include <cstdlib>
#include <string>

// Points the framework's document map at an application folder and a library folder, by default
// the framework's real library documents. Faulty fixtures are faulty on purpose: no editor may
// open them.
inline void UseDocumentFolders(const std::string& application,
                               const std::string& library = TUNER_DATA_DIR "/lib/ORV/XML")
{
    unsetenv("QUORIL_EDIT_XML");
    DllDocMapInstance().SetApplicationRoot(application);
    DllDocMapInstance().SetLibraryRoot(library);
}

#ifdef TUNER_PROGRAM_DIR
// The folders the build lays out: the program's own documents, images and sounds.
inline void UseTheProgramsFolders()
{
    UseDocumentFolders(TUNER_PROGRAM_DIR, TUNER_PROGRAM_DIR "/../lib/ORV/XML");
}
#endif
