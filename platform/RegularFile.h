#pragma once

#include <string>

// Opening a file the program reads whole (settings, sounds, documents) without waiting: a FIFO
// would block the open until a writer comes, and a device or socket is no such file anyway.

// A descriptor open for reading on path when it names a regular file (symbolic links followed),
// close-on-exec; the caller closes it. -1 otherwise, with errno set: the open's error (ENOENT for
// a missing file), EISDIR for a folder, and EINVAL for anything else that is not a regular file.
// What is not a regular file when looked at is not opened at all: opening a device may do things.
int OpenRegularFile(const std::string& path);

// Words for the errno OpenRegularFile left: "not a regular file" for EINVAL, strerror's otherwise.
std::string RegularFileError(int error);
