#pragma once

#include <string>

// The program keeps text as Latin-1, one byte a character, which its documents and fonts assume;
// the desktop speaks UTF-8. Characters Latin-1 lacks, and broken UTF-8, become '?'.
std::string Latin1ToUtf8(const std::string& latin1);
std::string Utf8ToLatin1(const std::string& utf8);
