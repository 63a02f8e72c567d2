/*
 * Tests that TextFont measures text in pixels for the pinned family. Widths add up character by
 * character and scale with the pixel size. Style flags change width only where bold asks for it.
 * MeasureRange places a character range inside a layout that wraps at a given width. Most checks
 * compare one measurement with another rather than with fixed numbers, so they hold whatever the
 * renderer's small rounding.
 */
#include "platform/TextFont.h"

#include <gtest/gtest.h>

// The tests pin DejaVu Sans, which the project installs, so sizes are the same on every machine.
namespace {
const char* const kFamily = "DejaVu Sans";
}

TEST(TextFont, WidthGrowsWithTheTextAndScalesWithThePixelSize)
{
    const TextFont small(kFamily, 20, TextFont::Regular);
    const TextFont large(kFamily, 40, TextFont::Regular);
    EXPECT_FLOAT_EQ(small.Measure("").width, 0);
    // At 20 px this is about 19.78 px, which the metric check below confirms.
    const float w1 = small.Measure("W").width;
    // Advances add up with no extra space between the characters: four W's measure four times one,
    // within 0.01 px.
    EXPECT_NEAR(small.Measure("WWWW").width, 4 * w1, 0.01);
    // Doubling the pixel size doubles the width, with 0.5 px allowed.
    EXPECT_NEAR(large.Measure("WWWW").width, 2 * small.Measure("WWWW").width, 0.5);
    // DejaVu Sans: 'W' advances 2025/2048 em; the line is about 1.16 em high.
    EXPECT_NEAR(w1, 20 * 2025.0 / 2048.0, 0.1);
    // Worked: 20 * 1.164 is about 23.3 px for one line.
    EXPECT_NEAR(small.Measure("W").height, 20 * 1.164, 0.5);
}

TEST(TextFont, BoldIsWiderAndUnderlineChangesNothingInWidth)
{
    const TextFont regular(kFamily, 20, TextFont::Regular);
    const TextFont bold(kFamily, 20, TextFont::Bold);
    // The flags combine by bitwise OR; neither line decoration may add to the width.
    const TextFont underlined(kFamily, 20, TextFont::Underline | TextFont::Strikeout);
    EXPECT_GT(bold.Measure("Hello").width, regular.Measure("Hello").width);
    EXPECT_FLOAT_EQ(underlined.Measure("Hello").width, regular.Measure("Hello").width);
}

TEST(TextFont, RangesMeasureTheirOwnCharacters)
{
    const TextFont font(kFamily, 20, TextFont::Regular);
    // With -1, -1 the whole string is measured; a layout width of 10000 is wide enough that
    // nothing wraps.
    const RectF whole = font.MeasureRange("abc", -1, -1, 10000);
    EXPECT_NEAR(whole.width, font.Measure("abc").width, 0.01);
    // The range 1..1 is inclusive and covers only 'b', so its x is the width of "a" before it.
    const RectF middle = font.MeasureRange("abc", 1, 1, 10000);
    EXPECT_NEAR(middle.x, font.Measure("a").width, 0.01);
    EXPECT_NEAR(middle.width, font.Measure("b").width, 0.01);
    // An empty string measures zero width even when the whole range is asked for.
    EXPECT_FLOAT_EQ(font.MeasureRange("", -1, -1, 10000).width, 0);
}

TEST(TextFont, RangesWrapAtTheLayoutWidth)
{
    const TextFont font(kFamily, 20, TextFont::Regular);
    // The layout is 2 px wider than "aaaa ", so "bbbb" (characters 5 to 8) wraps and starts at x
    // 0, one line height down.
    const RectF second = font.MeasureRange("aaaa bbbb", 5, 8, font.Measure("aaaa ").width + 2);
    EXPECT_NEAR(second.x, 0, 0.01);
    EXPECT_NEAR(second.y, font.Measure("a").height, 0.5);
}

TEST(TextFont, HighBytesReadAsLatin1Characters)
{
    const TextFont font(kFamily, 20, TextFont::Regular);
    // 0xE9 is e-acute: one character, as wide as the real one.
    EXPECT_NEAR(font.MeasureRange("a\xE9z", 2, 2, 10000).x, font.Measure("a\xE9").width, 0.01);
    // A lone high byte still measures as a visible character.
    EXPECT_GT(font.Measure("\xE9").width, 0);
}
