/*
 * Drives EditBox objects from the EditBoxes.xml document through a Scene, feeding clicks, pointer
 * moves, timer ticks and key codes, then reading back text, caret, anchor, clipboard, emitted
 * signals and drawn pixels. EditScene adds a recorder: Listen connects slots that turn each String
 * and EditBoxSignal into a line in `signals`, and Focus clears that list after its click, so
 * expectations start from the first key. Press writes each Keystroke's shift flag into the host
 * before sending its code. The clipboard lives on ScreenManager rather than on a scene, so tests
 * set it before reading it. Count tallies exact colours inside a box for the drawing tests.
 */
#include "framework/widgets/EditBox.h"

#include "framework/ScreenManager.h"
#include "framework/Signals.h"
#include "tests/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Orv::EditBox;
using widget_fixture::Opaque;
using widget_fixture::Scene;

namespace {

// The top bit sets the named movement keys apart from character codes: Char yields at most 255, so
// no typed character ever carries it.
constexpr std::uint32_t kVirtual = 0x80000000u;
// Opaque black, the colour of every pixel of an empty, unfocused box in the last test.
const std::uint32_t kBackground = Opaque(0, 0, 0);

// One key as the host window sends it, with or without Shift held.
struct Keystroke {
    std::uint32_t code;
    bool shift = false;
};

const Keystroke End{kVirtual | 35}, Home{kVirtual | 36}, Left{kVirtual | 37}, Up{kVirtual | 38}, Right{kVirtual | 39},
    Down{kVirtual | 40}, Del{kVirtual | 46};
const Keystroke BackSpace{8}, Enter{13}, Copy{3}, Cut{24}, Paste{22};

// Only the flag changes; Press is what turns it into a held Shift for that one key.
Keystroke Shift(Keystroke key) { return {key.code, true}; }
// Casting through unsigned char keeps a byte such as 0xE9 at 233; a plain char -23 would widen to
// 0xFFFFFFE9 and carry kVirtual, posing as a movement key.
Keystroke Char(char c) { return {static_cast<std::uint32_t>(static_cast<unsigned char>(c))}; }

struct EditScene : Scene {
    EditScene() : Scene("EditBoxes.xml") {}

    // Every String and EditBoxSignal the box emits, as "String <text>" or "Done <text>".
    EditBox* Listen(const std::string& name)
    {
        EditBox* box = Find<EditBox>(name);
        // Both slots capture this, so whatever the box emits is recorded into this scene's list;
        // the static_casts rely on each slot having been connected under its own signal id.
        box->ConnectSlot(
            Orv::Signal::GetId<Orv::Signal::String>(), nullptr,
            [this](Orv::Signal::Base* s, Orv::GuiObject*) {
                signals.push_back("String " + static_cast<Orv::Signal::String*>(s)->text);
            },
            nullptr);
        box->ConnectSlot(
            Orv::Signal::GetId<Orv::Signal::EditBoxSignal>(), nullptr,
            [this](Orv::Signal::Base* s, Orv::GuiObject*) {
                signals.push_back("Done " + static_cast<Orv::Signal::EditBoxSignal*>(s)->text);
            },
            nullptr);
        return box;
    }
    // A click into the box's left part: it takes the focus and selects all of its text.
    void Focus(EditBox* box)
    {
        // The point sits 4 pixels inside the left edge and halfway down the box, so it lands on
        // the box. Clearing afterwards keeps anything the focusing click emits out of every
        // expectation.
        Click(box->GetAbsoluteX() + 4, box->GetAbsoluteY() + box->GetHeight() / 2);
        signals.clear();
    }
    void Press(const std::vector<Keystroke>& keys)
    {
        for (const Keystroke& key : keys) {
            // Set per key, so in {Shift(Right), Right} the second Right arrives unshifted; the
            // reset after the loop keeps later Type and Click calls unshifted.
            host.shiftDown = key.shift;
            Key(key.code);
        }
        host.shiftDown = false;
    }
    void Type(const std::string& text)
    {
        // Sends raw character codes and leaves the Shift state as it is.
        for (char c : text)
            Key(Char(c).code);
    }

    std::vector<std::string> signals;
};

// Pixels of the box's area whose colour is exactly argb.
int Count(const Scene& scene, Orv::GuiObject* box, std::uint32_t argb)
{
    // Colours must match exactly, so antialiased shades are not counted; callers sum neighbouring
    // shades when they need them.
    int count = 0;
    for (int y = box->GetAbsoluteY(); y < box->GetAbsoluteY() + box->GetHeight(); ++y)
        for (int x = box->GetAbsoluteX(); x < box->GetAbsoluteX() + box->GetWidth(); ++x)
            if (scene.Pixel(x, y) == argb)
                ++count;
    return count;
}

} // namespace

// Each case starts from "12345" just focused by a click: caret 0, anchor 4, all selected.
TEST(EditBox, KeysMoveTheCaretAndEditTheText)
{
    struct Case {
        const char* what;
        std::vector<Keystroke> keys;
        std::string text;
        int caret;
        int anchor;
    };
    // The selection runs from the caret to the anchor, both ends included, and -1 means there is
    // none. After Home, Right, Right the caret is 2; Shift(Right) sets both to 2 and marks "3"; a
    // second one gives caret 3 and anchor 2, marking "34". "Shift+Home from 3" gives 0 and 2, so
    // BackSpace removes "123" and leaves "45".
    const Case cases[] = {
        {"the focusing press selects everything", {}, "12345", 0, 4},
        {"typing replaces the selection", {Char('5')}, "5", 1, -1},
        {"End", {End}, "12345", 5, -1},
        {"Home", {End, Home}, "12345", 0, -1},
        {"Left stops at the start", {Home, Left}, "12345", 0, -1},
        {"Right stops at the end", {End, Right}, "12345", 5, -1},
        {"Left and Right", {Home, Right, Right, Right, Left}, "12345", 2, -1},
        {"Up and Down are not the box's", {Home, Right, Up, Down}, "12345", 1, -1},
        {"Shift+Right first marks the character at the caret", {Home, Right, Right, Shift(Right)}, "12345", 2, 2},
        {"a second Shift+Right widens it", {Home, Right, Right, Shift(Right), Shift(Right)}, "12345", 3, 2},
        {"Shift+Right stops at the end", {End, Shift(Right), Shift(Right)}, "12345", 5, 5},
        {"Shift+Left", {Home, Right, Right, Shift(Left)}, "12345", 1, 1},
        {"Shift+Left twice", {Home, Right, Right, Shift(Left), Shift(Left)}, "12345", 0, 1},
        {"Shift+Left at the start", {Home, Shift(Left)}, "12345", 0, 0},
        {"Shift+Home from 3", {Home, Right, Right, Right, Shift(Home)}, "12345", 0, 2},
        {"Shift+Home from the start selects nothing", {Home, Shift(Home)}, "12345", 0, -1},
        {"Shift+End from 1", {Home, Right, Shift(End)}, "12345", 5, 1},
        {"a key without Shift drops the selection", {Home, Right, Shift(End), Left}, "12345", 4, -1},
        {"BackSpace at the end", {End, BackSpace}, "1234", 4, -1},
        {"BackSpace at the start", {Home, BackSpace}, "12345", 0, -1},
        {"BackSpace over a selection", {Home, Right, Right, Right, Shift(Home), BackSpace}, "45", 0, -1},
        {"Delete at the caret", {Home, Right, Del}, "1345", 1, -1},
        {"Delete at the end", {End, Del}, "12345", 5, -1},
        {"Delete over a selection", {Home, Right, Shift(End), Del}, "1", 1, -1},
        {"Delete over everything", {Del}, "", 0, -1},
        {"typing in the middle", {Home, Right, Char('a')}, "1a2345", 2, -1},
        {"typing over a marked character", {Home, Right, Right, Shift(Right), Char('x')}, "12x45", 3, -1},
        {"space, point and capitals", {End, Char(' '), Char('.'), Char('Z')}, "12345 .Z", 8, -1},
        {"other characters are not typed", {End, Char('-'), Char('!'), {9}, {27}, {0xE9}}, "12345", 5, -1},
    };
    // Each case builds a fresh scene, so no caret, text or focus carries over from the case
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditScene scene;
        EditBox* box = scene.Listen("Edit");
        // The text is set before the click, so the focusing press selects all of it: caret 0,
        // anchor 4 for five characters.
        box->SetText("12345");
        scene.Focus(box);
        scene.Press(c.keys);
        EXPECT_EQ(box->GetEditText(), c.text);
        EXPECT_EQ(box->GetText(), c.text);  // what the label draws
        EXPECT_EQ(box->GetCaret(), c.caret);
        EXPECT_EQ(box->GetAnchor(), c.anchor);
    }
}

TEST(EditBox, EveryEditingKeyEmitsTheWholeText)
{
    EditScene scene;
    EditBox* box = scene.Listen("Edit");
    box->SetText("440");
    EXPECT_TRUE(scene.signals.empty());  // SetText is silent
    scene.Focus(box);
    // Trace: '5' replaces the whole selection ("5"), '1' gives "51", BackSpace gives "5"; End and
    // Left only move the caret to 0 and emit nothing; Del empties the text ("String "); Home and
    // Right on an empty text emit nothing. That makes four signals.
    scene.Press({Char('5'), Char('1'), BackSpace, End, Left, Del, Home, Right});
    EXPECT_EQ(scene.signals, (std::vector<std::string>{"String 5", "String 51", "String 5", "String "}));
}

// The tuner rewrites its frequency while the user edits; the next key once erased past the end.
TEST(EditBox, ATextSetWhileEditingKeepsCaretAndSelectionInsideIt)
{
    struct Case {
        const char* what;
        std::vector<Keystroke> before;
        std::string newText;
        std::vector<Keystroke> after;
        std::string text;
        int caret;
        int anchor;
        std::string clipboard;
    };
    const Case cases[] = {
        {"BackSpace at the old end", {End}, "44", {BackSpace}, "4", 1, -1, "old"},
        {"Delete at the old end", {End}, "44", {Del}, "44", 2, -1, "old"},
        {"typing at the old end", {End}, "44", {Char('7')}, "447", 3, -1, "old"},
        {"Delete over an old selection", {Home, Right, Right, Right, Shift(End)}, "44", {Del}, "44", 2, -1, "old"},
        {"BackSpace over an old selection", {Home, Right, Shift(End)}, "440", {BackSpace}, "4", 1, -1, "old"},
        {"copy of an old selection", {Home, Right, Right, Right, Shift(End)}, "44", {Copy}, "44", 2, 2, ""},
        {"cut of an old selection", {Home, Right, Right, Shift(End)}, "440", {Cut}, "44", 2, -1, "0"},
        {"Shift+Left from the old end", {End}, "44", {Shift(Left)}, "44", 1, 1, "old"},
        {"an empty text", {End}, "", {BackSpace, Del, Left, Shift(End)}, "", 0, 0, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditScene scene;
        EditBox* box = scene.Listen("Edit");
        box->SetText("12345");
        scene.Focus(box);
        scene.Press(c.before);
        // Set after the `before` keys and just before the new text, so "old" in an expectation
        // shows the `after` keys left the clipboard alone, while "" or "0" can only come from Copy
        // or Cut.
        Orv::ScreenManager::SetClipboardText("old");
        box->SetText(c.newText);
        // Caret and anchor must already fit the new text before any key arrives, not only once the
        // next key reads them.
        EXPECT_LE(box->GetCaret(), static_cast<int>(c.newText.size()));
        EXPECT_LE(box->GetAnchor(), static_cast<int>(c.newText.size()));
        scene.Press(c.after);
        // Drawing with the clamped caret and selection runs the draw path over the shortened text
        // as well.
        scene.Draw();
        EXPECT_EQ(box->GetEditText(), c.text);
        EXPECT_EQ(box->GetCaret(), c.caret);
        EXPECT_EQ(box->GetAnchor(), c.anchor);
        std::string clipboard;
        EXPECT_TRUE(Orv::ScreenManager::GetClipboardText(clipboard));
        EXPECT_EQ(clipboard, c.clipboard);
    }
}

TEST(EditBox, CopyCutAndPasteGoThroughTheClipboard)
{
    EditScene scene;
    EditBox* box = scene.Listen("Edit");
    box->SetText("12345");
    scene.Focus(box);
    // Caret 3 and anchor 2 mark "34", the inclusive range 2..3.
    scene.Press({Home, Right, Right, Shift(Right), Shift(Right), Copy});
    std::string clipboard;
    ASSERT_TRUE(Orv::ScreenManager::GetClipboardText(clipboard));
    EXPECT_EQ(clipboard, "34");
    EXPECT_EQ(box->GetEditText(), "12345");
    // Cut removes "34", leaving "125" with the caret at the start of the removed range, 2.
    scene.Press({Cut});
    ASSERT_TRUE(Orv::ScreenManager::GetClipboardText(clipboard));
    EXPECT_EQ(clipboard, "34");
    EXPECT_EQ(box->GetEditText(), "125");
    EXPECT_EQ(box->GetCaret(), 2);
    // End puts the caret at 3, so the paste appends "34" and leaves the caret after it, at 5.
    scene.Press({End, Paste});
    EXPECT_EQ(box->GetEditText(), "12534");
    EXPECT_EQ(box->GetCaret(), 5);
    scene.Press({Copy});  // nothing selected
    ASSERT_TRUE(Orv::ScreenManager::GetClipboardText(clipboard));
    EXPECT_EQ(clipboard, "");
    // A cut without a selection takes nothing from the text that it did not put on the clipboard.
    scene.signals.clear();
    scene.Press({Home, Cut});
    ASSERT_TRUE(Orv::ScreenManager::GetClipboardText(clipboard));
    EXPECT_EQ(clipboard, "");
    EXPECT_EQ(box->GetEditText(), "12534");
    EXPECT_TRUE(scene.signals.empty());
}

// Pasted characters skip the typing filter but never bring control characters with them.
TEST(EditBox, ValidatorsJudgeTypedAndPastedInput)
{
    struct Case {
        const char* what;
        const char* box;
        std::string start;
        std::vector<Keystroke> keys;
        std::string pasted;  // put on the clipboard before the keys
        std::string text;
        int strings;  // String signals the keys emit
    };
    // A paste emits one String per printable character, whether the validator keeps it or not:
    // "-4x2" keeps "42" and emits four. Control characters emit nothing: "1\t2\r\n3\x7f\x01" is
    // eight characters but gives three signals, one for each digit. Typed keys emit even when
    // refused, as "Int refuses letters" shows with four keys and four signals.
    const Case cases[] = {
        {"Int takes digits", "Digits", "", {Char('1'), Char('2')}, "", "12", 2},
        {"Int refuses letters and points, and still reports", "Digits", "", {Char('1'), Char('a'), Char('.'), Char('2')},
         "", "12", 4},
        {"Int refuses a pasted minus sign", "Digits", "", {Paste}, "-4x2", "42", 4},
        {"Float takes one point", "Decimal", "", {Char('1'), Char('.'), Char('5')}, "", "1.5", 3},
        {"Float refuses a second point", "Decimal", "", {Char('1'), Char('.'), Char('5'), Char('.')}, "", "1.5", 4},
        {"Float refuses a point before another one", "Decimal", "1.2", {End, Home, Char('.')}, "", "1.2", 1},
        {"Float takes a point in place of the selected one", "Decimal", "1.2",
         {Home, Right, Shift(Right), Char('.')}, "", "1.2", 1},
        {"Float takes a point in place of all of it", "Decimal", "1.2", {Char('.')}, "", ".", 1},
        {"Float over a pasted text", "Decimal", "", {Paste}, "2.5.1", "2.51", 5},
        {"Float refuses pasted minus signs", "Decimal", "", {Paste}, "--5", "5", 3},
        {"no validator: paste takes any printable character", "Edit", "", {Paste}, "a-b!", "a-b!", 4},
        {"no validator: paste leaves control characters out", "Edit", "", {Paste}, "1\t2\r\n3\x7f\x01", "123", 3},
        {"an empty clipboard", "Edit", "9", {End, Paste}, "", "9", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditScene scene;
        EditBox* box = scene.Listen(c.box);
        box->SetText(c.start);
        scene.Focus(box);
        // Set after Focus and before the keys; the cases that send no Paste never read it.
        Orv::ScreenManager::SetClipboardText(c.pasted);
        scene.Press(c.keys);
        EXPECT_EQ(box->GetEditText(), c.text);
        EXPECT_EQ(static_cast<int>(scene.signals.size()), c.strings);
        if (!scene.signals.empty()) {
            // The last signal carries the whole final text, not just the last character.
            EXPECT_EQ(scene.signals.back(), "String " + c.text);
        }
    }
}

// A paste of 100,000 digits went in one key at a time, each copying and measuring the whole text:
// the window stopped answering for minutes. The box keeps its longest length; a paste stops there.
TEST(EditBox, TheTextStopsAtItsLongestLength)
{
    constexpr int longest = EditBox::kLongestText;
    // "0123456789" repeated: 100,000 digits, far past any likely longest length.
    const std::string digits = [] {
        std::string text;
        for (int i = 0; i < 100000; ++i)
            text += static_cast<char>('0' + i % 10);
        return text;
    }();
    struct Case {
        const char* what;
        const char* box;
        std::string start;
        std::string typed;
        std::string pasted;
        std::string text;
        int strings;  // String signals the keys emit
    };
    // Typed keys emit a signal each even once the box is full, so 100 keys give 100 signals. A
    // paste stops emitting at the limit: in "refused characters take no room" the 'x' and '-' are
    // refused yet emit, and then `longest` digits fill the box, giving longest + 2. In a full box
    // that is all selected by the focusing click, a key or a paste replaces the selection, so the
    // whole length is free again.
    const Case cases[] = {
        {"typing past the end", "Edit", "", digits.substr(0, 100), "", digits.substr(0, longest), 100},
        {"typing over a full box's selection", "Edit", digits.substr(0, longest), "7", "", "7", 1},
        {"pasting 100,000 digits", "Edit", "", "", digits, digits.substr(0, longest), longest},
        {"pasting over a full box's selection", "Decimal", std::string(longest, '9'), "", digits,
         digits.substr(0, longest), longest},
        {"refused characters take no room", "Digits", "", "", "x-" + digits, digits.substr(0, longest), longest + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditScene scene;
        EditBox* box = scene.Listen(c.box);
        box->SetText(c.start);
        scene.Focus(box);
        scene.Type(c.typed);
        if (!c.pasted.empty()) {
            Orv::ScreenManager::SetClipboardText(c.pasted);
            scene.Press({Paste});
        }
        EXPECT_EQ(box->GetEditText(), c.text);
        EXPECT_EQ(static_cast<int>(scene.signals.size()), c.strings);
        // Drawing a text at the full length makes sure the draw path copes with it too.
        scene.Draw();
    }
    // A key of several characters that would not fit is refused whole.
    EditScene scene;
    EditBox* box = scene.Listen("Edit");
    box->SetText(std::string(longest - 1, '1'));
    scene.Focus(box);
    scene.Press({End});
    // With room for one character, "23" is refused whole rather than cut down to "2"; a single "2"
    // still fits afterwards.
    box->InsertKey("23");
    EXPECT_EQ(box->GetEditText(), std::string(longest - 1, '1'));
    box->InsertKey("2");
    EXPECT_EQ(box->GetEditText(), std::string(longest - 1, '1') + "2");
}

TEST(EditBox, EnterEndsTheEdit)
{
    EditScene scene;
    EditBox* box = scene.Listen("Digits");
    box->SetText("440");
    scene.Focus(box);
    EXPECT_EQ(scene.manager.GetFocusedObject(), box);
    scene.Type("442");
    // Type emitted a String per digit; clearing leaves only what Enter emits.
    scene.signals.clear();
    scene.Press({Enter});
    EXPECT_EQ(scene.signals, std::vector<std::string>{"Done 442"});
    EXPECT_EQ(scene.manager.GetFocusedObject(), nullptr);
    EXPECT_EQ(box->GetCaret(), -1);
    EXPECT_EQ(box->GetAnchor(), -1);
    EXPECT_FALSE(box->IsCaretShown());
}

TEST(EditBox, ThePointerPlacesTheCaretAndSelects)
{
    EditScene scene;
    EditBox* box = scene.Find<EditBox>("Edit");
    box->SetText("12345");
    scene.Focus(box);
    scene.Draw();  // the offsets come from drawing
    const int x0 = box->GetAbsoluteX();
    const int y = box->GetAbsoluteY() + box->GetHeight() / 2;
    // The start and end index 2, 2 measure the third character; onThird is its horizontal centre
    // in absolute coordinates: box origin, plus the drawn scroll offset, plus the character's
    // position within the text.
    const GdiplusGfxLayer::Rect third = box->GetFont()->MeasureRange("12345", 2, 2, -1);
    const GdiplusGfxLayer::Rect fifth = box->GetFont()->MeasureRange("12345", 4, 4, -1);
    const int onThird = x0 + box->GetXOffset() + third.x + third.width / 2;
    const int onFifth = x0 + box->GetXOffset() + fifth.x + fifth.width / 2;

    // The focusing press kept everything selected; the next one places the caret.
    scene.Click(onThird, y);
    EXPECT_EQ(box->GetCaret(), 2);
    EXPECT_EQ(box->GetAnchor(), -1);
    // A point 3 pixels inside the right edge lies past the last character, so the caret goes to
    // the end, 5.
    scene.Click(x0 + box->GetWidth() - 3, y);
    EXPECT_EQ(box->GetCaret(), 5);

    // A drag selects from the press to the character under the pointer, both included.
    scene.Hover(onThird, y);
    scene.Down(onThird, y);
    scene.Move(onFifth, y);
    // The caret stays at the pressed index 2 and the anchor follows the pointer to 4; the
    // inclusive range 2..4 is "345", which the Copy below confirms.
    scene.Up(onFifth, y);
    EXPECT_EQ(box->GetCaret(), 2);
    EXPECT_EQ(box->GetAnchor(), 4);
    scene.Press({Copy});
    std::string clipboard;
    ASSERT_TRUE(Orv::ScreenManager::GetClipboardText(clipboard));
    EXPECT_EQ(clipboard, "345");

    // A double click selects the whole text however the caret stood before.
    scene.manager.OnLeftButtonDblClk(onThird, y);
    EXPECT_EQ(box->GetCaret(), 0);
    EXPECT_EQ(box->GetAnchor(), 4);

    // A press elsewhere takes the focus away, caret and selection with it.
    scene.Click(190, 95);
    EXPECT_EQ(scene.manager.GetFocusedObject(), nullptr);
    EXPECT_EQ(box->GetCaret(), -1);
    EXPECT_EQ(box->GetAnchor(), -1);
}

TEST(EditBox, TheCaretBlinksEveryHalfSecond)
{
    EditScene scene;
    EditBox* box = scene.Find<EditBox>("Edit");
    scene.Focus(box);
    scene.Press({End});  // restarts the blink
    const struct {
        int advanceMs;
        bool shown;
    } steps[] = {{499, true}, {1, false}, {499, false}, {1, true}};
    for (const auto& step : steps) {
        scene.clock.Advance(step.advanceMs);
        scene.manager.OnTimer();
        EXPECT_EQ(box->IsCaretShown(), step.shown);
    }
}

TEST(EditBox, TheCaretAndTheSelectionAreDrawn)
{
    EditScene scene;
    EditBox* box = scene.Find<EditBox>("Edit");
    box->SetText("12345");
    scene.Focus(box);
    scene.Draw();
    // The selection lies in the box's selected colour (0, 160, 0) at 120 of 255 over the black
    // background, not in a colour of its own.
    const std::uint32_t selection = Opaque(0, 160 * 120 / 255, 0);
    const std::uint32_t white = Opaque(255, 255, 255);
    int highlighted = 0;
    // 160 * 120 / 255 is 75 in integers, but blending can round to either side, so the shades 74
    // to 76 are counted together.
    for (std::uint32_t green = 74; green <= 76; ++green)
        highlighted += Count(scene, box, Opaque(0, static_cast<int>(green), 0));
    EXPECT_GT(highlighted, 50);
    EXPECT_EQ(Count(scene, box, Opaque(0, 0, 200)), 0) << "a system blue";
    // White pixels here are the drawn characters of "12345".
    EXPECT_GT(Count(scene, box, white), 5);

    // At the end, the caret: a full-height bar, 2 pixels wide, in the selected colour (the pointer is on the box).
    scene.Press({End});
    scene.Draw();
    // End drops the selection, so no pixel is left in the blended selection colour.
    EXPECT_EQ(Count(scene, box, selection), 0);
    const std::uint32_t caretColour = Opaque(0, 160, 0);
    const GdiplusGfxLayer::Rect last = box->GetFont()->MeasureRange("12345", 4, 4, -1);
    // The 2 is the inner margin that AWideTextScrollsToKeepTheCaretInView also uses (inner width =
    // width - 4); the caret starts where the last character ends.
    const int caretX = box->GetAbsoluteX() + 2 + box->GetXOffset() + last.x + last.width;
    const int caretY = box->GetAbsoluteY() + 2 + box->GetYOffset() + last.y;
    for (int y = caretY; y < caretY + last.height; ++y) {
        EXPECT_EQ(scene.Pixel(caretX, y), caretColour) << y;
        EXPECT_EQ(scene.Pixel(caretX + 1, y), caretColour) << y;
    }

    // The blink hides it; so does the loss of the focus.
    scene.clock.Advance(500);
    scene.manager.OnTimer();
    scene.Draw();
    EXPECT_NE(scene.Pixel(caretX, caretY + last.height / 2), caretColour);
}

TEST(EditBox, AWideTextScrollsToKeepTheCaretInView)
{
    EditScene scene;
    EditBox* box = scene.Find<EditBox>("Narrow");
    box->SetText("123456789");
    scene.Focus(box);
    scene.Press({End});
    scene.Draw();
    // The text area leaves 2 pixels on each side.
    const int inner = box->GetWidth() - 4;
    const GdiplusGfxLayer::Rect all = box->GetFont()->MeasureRange("123456789", -1, -1, -1);
    ASSERT_GT(all.width, inner);
    // The end of the text and the caret end at the right inner edge.
    EXPECT_EQ(box->GetXOffset(), inner - (all.x + all.width + 2));

    scene.Press({Home});
    scene.Draw();
    const GdiplusGfxLayer::Rect first = box->GetFont()->MeasureRange("123456789", 0, 0, -1);
    // At Home the offset cancels the first character's own position, so it starts right at the
    // inner left edge.
    EXPECT_EQ(box->GetXOffset() + first.x, 0);  // the caret at the left inner edge
    const int left = box->GetAbsoluteX() + 2;
    const int y = box->GetAbsoluteY() + box->GetHeight() / 2;
    EXPECT_EQ(scene.Pixel(left, y), Opaque(0, 160, 0));
    EXPECT_EQ(scene.Pixel(left + 1, y), Opaque(0, 160, 0));
    EXPECT_EQ(scene.Pixel(left - 1, y), kBackground);  // nothing drawn outside the inner rectangle
}

TEST(EditBox, AnEmptyCentredBoxShowsItsCaretInTheMiddle)
{
    EditScene scene;
    EditBox* box = scene.Find<EditBox>("Centred");
    scene.Focus(box);
    scene.Draw();
    const std::uint32_t caretColour = Opaque(0, 160, 0);
    const int y = box->GetAbsoluteY() + box->GetHeight() / 2;
    int leftmost = -1;
    for (int x = box->GetAbsoluteX(); x < box->GetAbsoluteX() + box->GetWidth(); ++x)
        if (scene.Pixel(x, y) == caretColour && leftmost < 0)
            leftmost = x;
    const int middle = box->GetAbsoluteX() + box->GetWidth() / 2;
    ASSERT_GE(leftmost, 0);
    // The caret is 2 pixels wide, so leftmost + 1 is its right column, and it may sit up to 2
    // pixels from the box's middle.
    EXPECT_LE(std::abs(leftmost + 1 - middle), 2);
}

TEST(EditBox, TheLabelTextOfTheDocumentIsNotShown)
{
    EditScene scene;
    EditBox* box = scene.Find<EditBox>("Edit");
    EXPECT_EQ(box->GetEditText(), "");
    EXPECT_EQ(box->GetText(), "");
    // Every pixel is background: the document's text is not drawn, and no caret shows without
    // focus.
    EXPECT_EQ(Count(scene, box, kBackground), box->GetWidth() * box->GetHeight());
}
