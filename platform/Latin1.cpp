/*
 * Converts text between Latin-1 and UTF-8. Each Latin-1 byte is the code point of the same value,
 * so encoding takes one or two bytes. Decoding reads one sequence at a time.
 */
#include "platform/Latin1.h"

#include <cstdint>

namespace {

constexpr char kUnmappable = '?';

} // namespace

std::string Latin1ToUtf8(const std::string& latin1)
{
    std::string utf8;
    utf8.reserve(latin1.size());
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            // 0xE9 becomes 0xC3 (0xC0|3) then 0xA9 (0x80|0x29).
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

std::string Utf8ToLatin1(const std::string& utf8)
{
    std::string latin1;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The count of continuation bytes comes from the lead byte's pattern: 110xxxxx one,
        // 1110xxxx two, 11110xxx three; any other byte is -1.
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        ++i;
        if (extra < 0) {
            latin1 += kUnmappable;
            continue;
        }
        // 0x3F >> extra keeps the lead's 5, 4 or 3 payload bits.
        std::uint32_t code = lead & (extra == 0 ? 0x7F : (0x3F >> extra));
        bool broken = false;
        for (int k = 0; k < extra; ++k, ++i) {
            // i is not advanced past the byte that broke the sequence, so it is read again as a
            // new lead.
            if (i >= utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
                broken = true;
                break;
            }
            code = (code << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        }
        latin1 += broken || code > 0xFF ? kUnmappable : static_cast<char>(code);
    }
    return latin1;
}
