/*
 * Checks that PrintableText leaves nothing a terminal acts on: control bytes, DEL, C1 controls, a
 * right-to-left override and bytes that are not valid UTF-8 come out as backslash-x with two
 * uppercase hex digits. Printable ASCII and valid UTF-8 letters and quotes pass unchanged, and
 * backslashes are doubled.
 */
#include "platform/PrintableText.h"

#include <gtest/gtest.h>

#include <string>

TEST(PrintableText, EscapesEveryByteThatIsNotAPrintableCharacterAndDoublesBackslashes)
{
    struct Case {
        const char* name;
        std::string text;
        std::string printed;
    };
    const Case cases[] = {
        {"plain", "Bpm=90 [Tuner Settings]", "Bpm=90 [Tuner Settings]"},
        {"letters and quotes beyond ASCII", "Stimmgerät “A4”", "Stimmgerät “A4”"},
        {"colour escape", "\x1b[31mred", "\\x1B[31mred"},
        {"title escape ended by a bell", "\x1b]0;owned\a", "\\x1B]0;owned\\x07"},
        {"line breaks and tabs", "a\nb\r\tc", "a\\x0Ab\\x0D\\x09c"},
        {"nul and delete", std::string("a\0b\x7f", 4), "a\\x00b\\x7F"},
        {"backslash", "C:\\x41", "C:\\\\x41"},
        {"C1 control sequence introducer", "\xc2\x9b" "31m", "\\xC2\\x9B31m"},
        {"right-to-left override", "a\xe2\x80\xae" "b", "a\\xE2\\x80\\xAEb"},
        {"bytes that are not UTF-8", "\xff\x80z", "\\xFF\\x80z"},
        {"a character cut short", "ab\xc3", "ab\\xC3"},
        {"an overlong slash", "\xc0\xaf", "\\xC0\\xAF"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrintableText(c.text), c.printed);
    }
}

// Whatever the bytes, nothing a terminal acts on gets through: every byte 0..255 alone and in
// pairs leaves no control byte and no C1 control.
TEST(PrintableText, NoByteSequenceLeavesAControl)
{
    // All 65536 two-byte inputs are tried. No output byte may be below 0x20 or be 0x7F, and no
    // 0xC2 may be followed by a byte below 0xA0, which is how UTF-8 writes the C1 controls 0x80 to
    // 0x9F.
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const std::string text{static_cast<char>(first), static_cast<char>(second)};
            const std::string printed = PrintableText(text);
            for (std::size_t i = 0; i < printed.size(); ++i) {
                const auto byte = static_cast<unsigned char>(printed[i]);
                ASSERT_TRUE(byte >= 0x20 && byte != 0x7f) << first << " " << second;
                ASSERT_FALSE(byte == 0xc2 && i + 1 < printed.size() &&
                             static_cast<unsigned char>(printed[i + 1]) < 0xa0)
                    << first << " " << second;
            }
        }
    }
}
