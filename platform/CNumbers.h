#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Numbers in XML, settings and logs are read and written in the C locale whatever the user's
// locale is, so "0.5" stays "0.5" under a German desktop.

// Parses the whole text as a number. Leading and trailing white space is refused, and so is any
// text left over, a value out of the type's range, or (for unsigned types) a minus sign.
bool ParseCNumber(std::string_view text, int& value);
bool ParseCNumber(std::string_view text, long& value);
bool ParseCNumber(std::string_view text, unsigned long& value);
bool ParseCNumber(std::string_view text, float& value);
bool ParseCNumber(std::string_view text, double& value);

// The C library's readers (atof, atoi, scanf's %f) in the C locale: leading white space is
// skipped and the longest number at the start of the text is read. Returns how many characters
// were used, 0 when no number starts there (value is then 0). An integer out of range is clamped.
std::size_t ReadCNumberPrefix(const char* text, double& value);
std::size_t ReadCNumberPrefix(const char* text, float& value);
std::size_t ReadCNumberPrefix(const char* text, int& value);

// The shortest text that reads back as the same value ("0.5", "440", "1e-07").
std::string FormatCNumber(double value);
std::string FormatCNumber(float value);

// printf-style formatting with the C locale's decimal point.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
