/*
 * Tests that the in-process clipboard has no text until some is set, counting an empty string as
 * text. It also tests that InstallClipboard swaps the current clipboard and returns the previous
 * one, with nullptr putting the built-in one back.
 */
#include "platform/Clipboard.h"

#include <gtest/gtest.h>

TEST(InProcessClipboard, HoldsNoTextUntilSomeIsSet)
{
    InProcessClipboard clipboard;
    std::string text = "untouched";
    // A failed GetText leaves the string as it was.
    EXPECT_FALSE(clipboard.GetText(text));
    EXPECT_EQ(text, "untouched");
    EXPECT_TRUE(clipboard.SetText(""));
    EXPECT_TRUE(clipboard.GetText(text));
    EXPECT_EQ(text, "");
}

TEST(CurrentClipboard, IsTheInstalledOneUntilNullPutsTheInProcessOneBack)
{
    InProcessClipboard installed;
    Clipboard* builtIn = &CurrentClipboard();
    EXPECT_EQ(InstallClipboard(&installed), builtIn);
    EXPECT_EQ(&CurrentClipboard(), &installed);
    EXPECT_EQ(InstallClipboard(nullptr), &installed);
    EXPECT_EQ(&CurrentClipboard(), builtIn);
}
