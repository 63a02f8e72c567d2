/*
 * Copies text for printing on a terminal, byte by byte: backslashes are doubled, printable ASCII
 * and whole valid printable UTF-8 characters are kept, and every other byte becomes \xNN.
 */
#include "platform/PrintableText.h"

#include <glib.h>

#include <cstddef>

namespace {

constexpr const char* kHexDigits = "0123456789ABCDEF";
constexpr unsigned char kFirstNonAscii = 0x80;

void AppendEscaped(std::string& out, unsigned char byte)
{
    out += "\\x";
    // High nibble then low: byte 0x9B gives \x9B.
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

} // namespace

std::string PrintableText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '\\') {
            out += "\\\\";
            ++at;
            continue;
        }
        std::size_t length = 1;
        bool printable = false;
        if (byte < kFirstNonAscii) {
            printable = g_ascii_isprint(static_cast<char>(byte));
        } else {
            const gchar* start = text.data() + at;
            const gunichar character = g_utf8_get_char_validated(start, static_cast<gssize>(text.size() - at));
            // An invalid or cut-off sequence leaves length at 1, so only its lead byte is escaped
            // and the next byte is examined afresh.
            if (character != static_cast<gunichar>(-1) && character != static_cast<gunichar>(-2)) {
                length = static_cast<std::size_t>(g_utf8_next_char(start) - start);
                printable = g_unichar_isprint(character);
            }
        }
        if (printable) {
            out.append(text, at, length);
        } else {
            // A valid but unprintable character is escaped byte by byte; a two-byte C1 control
            // gives two \xNN.
            for (std::size_t i = 0; i < length; ++i)
                AppendEscaped(out, static_cast<unsigned char>(text[at + i]));
        }
        at += length;
    }
    return out;
}
