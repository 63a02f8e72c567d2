/*
 * Converts numbers to and from text in the C locale, whatever locale the process runs under.
 * Whole-text parsing and shortest formatting use from_chars and to_chars, which ignore locales.
 * Prefix reading passes one shared C locale object to the _l variants of the C readers.
 * printf-style formatting switches the calling thread to the C locale for the length of the call
 * through CLocaleScope.
 */
#include "platform/CNumbers.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <system_error>
#include <vector>

namespace {

template <typename T>
bool ParseWhole(std::string_view text, T& value)
{
    // from_chars skips no white space, so " 5" fails here, and text must be consumed to its end:
    // "12x" stops at 'x' and is refused.
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes no '+' sign; the C library's readers did, so accept it too.
    if (first != last && *first == '+')
        ++first;
    // A lone "+" becomes empty here and is refused.
    if (first == last)
        return false;
    T parsed{};
    const auto [end, error] = std::from_chars(first, last, parsed);
    // An out-of-range value gives result_out_of_range; on any failure value keeps what it held,
    // since it is written only below.
    if (error != std::errc() || end != last)
        return false;
    value = parsed;
    return true;
}

template <typename T>
std::string FormatShortest(T value)
{
    char buffer[64];
    // With no format argument to_chars writes the shortest text that reads back to the same value;
    // 64 characters hold any float or double this way, and on failure the result is the empty
    // string.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

locale_t CLocale()
{
    // Made once on the first call, thread-safely as a function-local static, and kept for the life
    // of the process.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// The C locale for this thread, for as long as the object lives. Without a C locale object
// (newlocale failed) uselocale only reports the current one, which is then kept.
class CLocaleScope {
public:
    // uselocale sets the calling thread's locale and returns the one it replaces, which the
    // destructor puts back.
    CLocaleScope() : m_previous(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous;
};

} // namespace

bool ParseCNumber(std::string_view text, int& value) { return ParseWhole(text, value); }
bool ParseCNumber(std::string_view text, long& value) { return ParseWhole(text, value); }
bool ParseCNumber(std::string_view text, float& value) { return ParseWhole(text, value); }
bool ParseCNumber(std::string_view text, double& value) { return ParseWhole(text, value); }

bool ParseCNumber(std::string_view text, unsigned long& value)
{
    // from_chars refuses '-' for unsigned types, unlike strtoul, which wraps it around.
    return ParseWhole(text, value);
}

std::size_t ReadCNumberPrefix(const char* text, double& value)
{
    char* end = nullptr;
    // end points past the last character used, skipped leading white space included: "  0.5abc"
    // gives 0.5 and returns 5.
    value = strtod_l(text, &end, CLocale());
    if (end == text)
        value = 0;
    return static_cast<std::size_t>(end - text);
}

std::size_t ReadCNumberPrefix(const char* text, float& value)
{
    char* end = nullptr;
    value = strtof_l(text, &end, CLocale());
    if (end == text)
        value = 0;
    return static_cast<std::size_t>(end - text);
}

std::size_t ReadCNumberPrefix(const char* text, int& value)
{
    char* end = nullptr;
    // strtol saturates at long's limits; the clamp then brings the value into int's range, so
    // "3000000000" gives INT_MAX wherever long is 64 bits wide.
    const long parsed = strtol_l(text, &end, 10, CLocale());
    value = static_cast<int>(std::clamp<long>(parsed, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (end == text)
        value = 0;
    return static_cast<std::size_t>(end - text);
}

std::string FormatCNumber(double value) { return FormatShortest(value); }
std::string FormatCNumber(float value) { return FormatShortest(value); }

std::string FormatC(const char* format, ...)
{
    CLocaleScope cLocale;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures. A va_list cannot be used again once vsnprintf has read it, so
    // this pass reads a copy and args stays fresh for the second.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // An empty result or a formatting error (a negative length) leaves text empty.
    if (length > 0) {
        // One byte more than the length, for the terminator vsnprintf always writes.
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(args);
    return text;
}
