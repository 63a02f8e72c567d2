/*
 * Implements the one-line entry on top of the Text label. Key, mouse, focus and timer signals that
 * the box connects to itself change m_editText, the caret and the anchor, and ShowEditText copies
 * the edit string into the label. Keys go from OnChar to InsertKey or HandleNavigationKey;
 * InsertKey builds the text a key would make, lets validators judge it through
 * TextValidate::Validate and emits Signal::String. Drawing goes from Draw to LayoutText, which
 * sets the offsets that CharIndexAt and GetCaretRect read later, so hit tests follow the last
 * paint.
 */
#include "framework/widgets/EditBox.h"

#include "framework/ScreenManager.h"
#include "framework/Signals.h"
#include "platform/Clock.h"

#include <algorithm>

namespace Orv {

namespace {

// KeyPress marks virtual-key codes with the top bit; OnChar strips it before HandleNavigationKey.
constexpr std::uint32_t kVirtualKeyBit = 0x80000000u;
// Windows virtual-key codes of End, Home, Left, Right and Delete.
constexpr std::uint32_t kVkEnd = 35, kVkHome = 36, kVkLeft = 37, kVkRight = 39, kVkDelete = 46;
// Control codes Ctrl+C, Ctrl+X and Ctrl+V, then backspace and carriage return.
constexpr std::uint32_t kCopy = 3, kCut = 24, kPaste = 22, kBackSpace = 8, kEnter = 13;
constexpr std::int64_t kBlinkMs = 500;
constexpr int kInset = 2;  // pixels between the box's edge and its text
constexpr int kSelectionAlpha = 120;  // of the highlight behind selected characters
constexpr int kWholeText = -1;
constexpr float kNoWrap = -1;
// Key names InsertKey treats as commands. A typed key is a single character, so it can never match
// one of them.
const char* const kBackSpaceKey = "BackSpace";
const char* const kDeleteKey = "DEL";
const char* const kEnterKey = "<EN>";

// Only these characters reach InsertKey from the keyboard; any other typed code is ignored. Paste
// does not use this filter.
bool IsTypedCharacter(std::uint32_t code)
{
    return code == ' ' || code == '.' || (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') ||
           (code >= 'A' && code <= 'Z');
}

// Cast first so bytes above 127 are not negative and are not taken as control characters.
bool IsControlCharacter(char c)
{
    const auto code = static_cast<unsigned char>(c);
    return code < 32 || code == 127;
}

} // namespace

// The empty edit string replaces the label's own text. The box connects its handlers to its own
// signals, so it reacts to its own input.
EditBox::EditBox(TiXmlElement* element) : Text(element), m_blinkTime(NowMs())
{
    SetDrawOnTop(true);
    Text::SetText(m_editText);
    SetNotSelectable(0);
    ConnectSignal<Signal::Timer>(this, &EditBox::OnTimer, this, nullptr);
    ConnectSignal<Signal::KeyPress>(this, &EditBox::OnChar, this, nullptr);
    ConnectSignal<Signal::LeftButtonDown>(this, &EditBox::EditOnLeftButtonDown, this, nullptr);
    ConnectSignal<Signal::MouseMove>(this, &EditBox::OnMouseMove, this, nullptr);
    ConnectSignal<Signal::FocusChange>(this, &EditBox::OnFocusChange, this, nullptr);
    ConnectSignal<Signal::LeftButtonDblClk>(this, &EditBox::OnLeftButtonDblClk, this, nullptr);
    SetTakesFocus(true);
}

EditBox::~EditBox() = default;

// GetHostWnd throws while the box is in no hosted window. That case becomes null, and every caller
// checks for it.
ScreenManager* EditBox::Manager()
{
    try {
        return GetHostWnd();
    } catch (const ScreenManagerNotReady&) {
        return nullptr;
    }
}

void EditBox::ShowEditText()
{
    Text::SetText(m_editText);
    if (GuiObject* parent = GetParent())
        parent->Redraw();
}

// For example, caret 9 in a new text "123.45" becomes 6, the end of the text.
void EditBox::SetText(const std::string& text)
{
    m_editText = text;
    // The tuner rewrites its frequency while the user may be editing at the end of a longer one.
    ClampToText();
    ShowEditText();
}

// A caret or anchor of -1 stays -1, because std::min keeps it and the anchor is tested explicitly.
void EditBox::ClampToText()
{
    m_caret = std::min(m_caret, Length());
    m_anchor = m_anchor < 0 ? -1 : std::min(m_anchor, Length());
}

void EditBox::RestartBlink()
{
    m_caretShown = true;
    m_blinkTime = NowMs();
}

// The range is inclusive and its top is clamped to the last character. In "abcde", anchor 2 and
// caret 5 give "cde". Anchor and caret both at the length give lo 5 and hi 4, so the result is
// empty.
std::string EditBox::GetSelectedText() const
{
    if (!HasSelection())
        return "";
    const int lo = std::min(m_anchor, m_caret);
    const int hi = std::min(std::max(m_anchor, m_caret), Length() - 1);
    if (lo > hi)
        return "";
    return m_editText.substr(static_cast<std::size_t>(lo), static_cast<std::size_t>(hi - lo + 1));
}

// Answers lo as the new caret even when nothing was erased.
int EditBox::EraseSelection(std::string& text) const
{
    const int lo = std::min(m_anchor, m_caret);
    const int hi = std::min(std::max(m_anchor, m_caret), static_cast<int>(text.size()) - 1);
    if (lo <= hi)
        text.erase(static_cast<std::size_t>(lo), static_cast<std::size_t>(hi - lo + 1));
    return lo;
}

// Backspace and delete emit Signal::String even when nothing changed, for example backspace with
// the caret at 0.
void EditBox::InsertKey(const std::string& key)
{
    ClampToText();
    if (key == kBackSpaceKey || key == kDeleteKey) {
        if (HasSelection()) {
            m_caret = EraseSelection(m_editText);
        } else if (key == kBackSpaceKey) {
            if (m_caret > 0) {
                m_editText.erase(static_cast<std::size_t>(m_caret - 1), 1);
                --m_caret;
            }
        } else if (m_caret >= 0 && m_caret < Length()) {
            m_editText.erase(static_cast<std::size_t>(m_caret), 1);
        }
        m_anchor = -1;
    } else if (key == kEnterKey) {
        m_caretShown = false;
        if (ScreenManager* manager = Manager())
            manager->SetFocusedObject(nullptr);
        ShowEditText();
        Signal::EditBoxSignal done(m_editText);
        Emit(done);
        return;
    } else {
        // Validators judge the whole text the key would make, selection replaced.
        std::string result = m_editText;
        int caret = m_caret;
        if (HasSelection())
            caret = EraseSelection(result);
        // A caret of -1 (not editing) appends at the end. Otherwise the key goes in at the caret:
        // "1234" with caret 2 and key "5" gives "12534" with caret 3.
        if (caret >= 0) {
            result.insert(static_cast<std::size_t>(caret), key);
            caret += static_cast<int>(key.size());
        } else {
            result += key;
            caret = static_cast<int>(result.size());
        }
        TextValidate::Validate validate(key, m_editText, true);
        validate.result = result;
        Emit(validate);
        // A refused key leaves the text, caret and anchor as they were, but still redraws and
        // emits Signal::String.
        if (validate.valid && static_cast<int>(result.size()) <= kLongestText) {
            m_editText = result;
            m_caret = caret;
            m_anchor = -1;
        }
    }
    ShowEditText();
    Signal::String changed(m_editText);
    Emit(changed);
}

// Without a manager, Shift counts as up. Moves without Shift drop the selection and restart the
// blink, so the caret shows at once.
bool EditBox::HandleNavigationKey(std::uint32_t key)
{
    ClampToText();
    ScreenManager* manager = Manager();
    const bool shift = manager && manager->IsShiftDown();
    switch (key) {
    case kVkEnd:
        if (shift) {
            if (m_anchor == -1)
                m_anchor = m_caret;
            m_caret = Length();
        } else {
            m_caret = Length();
            m_anchor = -1;
            RestartBlink();
        }
        return true;
    case kVkHome:
        // With the caret at 4 and no anchor, Shift+Home gives anchor 3 and caret 0, which selects
        // characters 0 to 3.
        if (shift) {
            if (m_anchor == -1) {
                m_caret = m_caret - 1;
                m_anchor = m_caret;
            }
            m_caret = 0;
        } else {
            m_caret = 0;
            m_anchor = -1;
            RestartBlink();
        }
        // From a caret before the start there is nothing to select.
        m_anchor = std::max(m_anchor, -1);
        return true;
    case kVkLeft:
        // With the caret at 3 and no anchor, Shift+Left gives anchor 2 and caret 2, which selects
        // character 2. A further press moves the caret to 1.
        if (shift) {
            m_caret = m_caret - 1;
            if (m_anchor == -1)
                m_anchor = m_caret;
            m_caret = std::max(m_caret, 0);
            m_anchor = std::max(m_anchor, 0);
        } else {
            m_caret = std::max(m_caret - 1, 0);
            m_anchor = -1;
            RestartBlink();
        }
        return true;
    case kVkRight:
        // The first Shift+Right anchors at the caret without moving it, which selects the
        // character under the caret. Later presses extend the selection by one.
        if (shift) {
            if (m_anchor == -1)
                m_anchor = m_caret;
            else
                m_caret = m_caret + 1;
            m_caret = std::min(m_caret, Length());
        } else {
            m_caret = std::min(m_caret + 1, Length());
            m_anchor = -1;
            RestartBlink();
        }
        return true;
    case kVkDelete:
        InsertKey(kDeleteKey);
        return true;
    default:
        return false;
    }
}

void EditBox::Paste()
{
    std::string text;
    if (!ScreenManager::GetClipboardText(text))
        return;
    // Copied text often ends in a line break, and a tab or line break in a one-line box would be
    // invisible yet kept: control characters are left out of what is pasted.
    // Once the box is full, every further character would be refused.
    for (char c : text) {
        if (Length() >= kLongestText && !HasSelection())
            break;
        if (!IsControlCharacter(c))
            InsertKey(std::string(1, c));
    }
}

void EditBox::OnChar(Signal::Base* signal, GuiObject*)
{
    ClampToText();
    const std::uint32_t code = static_cast<Signal::KeyPress*>(signal)->key;
    // The clipboard codes are tested before the virtual-key bit. Copy without a selection puts an
    // empty string on the clipboard.
    if (code == kCopy) {
        ScreenManager::SetClipboardText(GetSelectedText());
    } else if (code == kCut) {
        ScreenManager::SetClipboardText(GetSelectedText());
        // Without a selection nothing went to the clipboard, so nothing may leave the text.
        if (HasSelection())
            InsertKey(kDeleteKey);
    } else if (code == kPaste) {
        Paste();
    } else if (code & kVirtualKeyBit) {
        HandleNavigationKey(code & ~kVirtualKeyBit);
    } else if (code == kBackSpace) {
        InsertKey(kBackSpaceKey);
    } else if (code == kEnter) {
        InsertKey(kEnterKey);
    } else if (IsTypedCharacter(code)) {
        InsertKey(std::string(1, static_cast<char>(code)));
    }
    // Redraws after every key, including ignored ones.
    Redraw();
}

// The caret toggles every 500 ms whether or not the box has the focus, but only a focused box
// redraws.
void EditBox::OnTimer(Signal::Base*, GuiObject*)
{
    if (NowMs() - m_blinkTime < kBlinkMs)
        return;
    m_caretShown = !m_caretShown;
    m_blinkTime = NowMs();
    ScreenManager* manager = Manager();
    if (manager && manager->HasFocus(this))
        if (GuiObject* parent = GetParent())
            parent->Redraw();
}

// Losing the focus ends editing with caret -1. Gaining it selects the whole text; an empty text
// gives anchor -1, so nothing is selected.
void EditBox::OnFocusChange(Signal::Base* signal, GuiObject*)
{
    if (static_cast<Signal::FocusChange*>(signal)->lost) {
        m_caret = -1;
        m_anchor = -1;
    } else {
        m_focusJustGained = true;
        m_caret = 0;
        m_anchor = Length() - 1;
    }
    Redraw();
}

void EditBox::EditOnLeftButtonDown(Signal::Base* signal, GuiObject*)
{
    // The press that gave the focus is skipped, so it does not undo the whole-text selection made
    // by OnFocusChange.
    if (!m_focusJustGained) {
        m_anchor = -1;
        const auto* press = static_cast<Signal::Positional*>(signal);
        Point point{press->x, press->y};
        ToLocal(point);
        RestartBlink();
        m_caret = CharIndexAt(point.x, point.y);
    }
    m_focusJustGained = false;
}

// Dragging with the focus moves the anchor to the pointer, clamped to the last character, while
// the caret stays at the press.
void EditBox::OnMouseMove(Signal::Base* signal, GuiObject*)
{
    ScreenManager* manager = Manager();
    if (!manager || !manager->IsLeftButtonDown() || !manager->HasFocus(this))
        return;
    const auto* move = static_cast<Signal::Positional*>(signal);
    Point point{move->x, move->y};
    ToLocal(point);
    m_anchor = std::min(CharIndexAt(point.x, point.y), Length() - 1);
    Redraw();
}

void EditBox::OnLeftButtonDblClk(Signal::Base*, GuiObject*)
{
    m_caret = 0;
    m_anchor = Length() - 1;
    Redraw();
}

// Measures one character at a time with the offsets from the last draw, so it costs up to
// kLongestText measurements. A point left of the first character gives 0. A point in no character
// box, such as right of the text or above or below it, gives the length.
int EditBox::CharIndexAt(int x, int y)
{
    const boost::shared_ptr<GdiplusGfxLayer::Font> font = GetFont();
    if (!font)
        return Length();
    for (int i = 0; i < Length(); ++i) {
        GdiplusGfxLayer::Rect box = font->MeasureRange(m_editText, i, i, kNoWrap);
        box.x += m_xOffset;
        box.y += m_yOffset;
        if (i == 0 && x < box.x)
            return 0;
        if (x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height)
            return i;
    }
    return Length();
}

// Besides setting the offsets, this draws the text. When the text and caret overflow, the end is
// pinned to the right edge: width 100, text 130 and caret 2 give end 132 and m_xOffset -32. When
// centred and fitting, width 100 with text 40 gives 50 - 21 = 29.
bool EditBox::LayoutText(GdiplusGfxLayer& g, const GdiplusGfxLayer::Rect& inner)
{
    RefreshFont();
    const boost::shared_ptr<GdiplusGfxLayer::Font> font = GetFont();
    if (!font || inner.width <= 0 || inner.height <= 0)
        return false;
    const bool centred = GetAlignment() == Centered;
    GdiplusGfxLayer::Rect measured;
    if (!m_editText.empty()) {
        measured = font->MeasureRange(m_editText, kWholeText, kWholeText, kNoWrap);
        const int end = measured.x + measured.width + m_caretWidth;
        if (end > inner.width)
            m_xOffset = inner.width - end;  // keep the end of the text and the caret in view
        else
            m_xOffset = centred ? inner.width / 2 - (measured.width + m_caretWidth) / 2 : 0;
    } else {
        measured = font->MeasureString("|");
        m_xOffset = centred ? (inner.width + m_caretWidth) / 2 : 0;
    }
    m_yOffset = inner.height / 2 - measured.height / 2;
    // A caret inside a text scrolled to the left stays in view.
    const GdiplusGfxLayer::Rect caret = GetCaretRect(inner);
    if (caret.x < inner.x)
        m_xOffset += inner.x - caret.x;
    const GdiplusGfxLayer::Color& colour = IsSelected() ? GetSelectedColor() : GetColor();
    g.DrawString(*font, m_editText, colour, static_cast<float>(inner.x + m_xOffset),
                 static_cast<float>(inner.y + m_yOffset));
    return true;
}

// The caret takes the left edge of the character at the caret, or the right edge of the last
// character when the caret is at the end. Both callers reach this only after LayoutText has found
// a font.
GdiplusGfxLayer::Rect EditBox::GetCaretRect(const GdiplusGfxLayer::Rect& inner)
{
    const boost::shared_ptr<GdiplusGfxLayer::Font> font = GetFont();
    GdiplusGfxLayer::Rect box;
    int left = 0;
    if (m_editText.empty()) {
        box = font->MeasureRange("|", 0, 0, kNoWrap);
        left = box.x;
    } else if (m_caret < Length()) {
        box = font->MeasureRange(m_editText, std::max(m_caret, 0), std::max(m_caret, 0), kNoWrap);
        left = box.x;
    } else {
        box = font->MeasureRange(m_editText, Length() - 1, Length() - 1, kNoWrap);
        left = box.x + box.width;
    }
    return {left + m_xOffset + inner.x, box.y + m_yOffset + inner.y, m_caretWidth, box.height};
}

// The text sits 2 pixels inside each edge, and everything is clipped to that inner rectangle.
bool EditBox::Draw(GdiplusGfxLayer& g)
{
    const GdiplusGfxLayer::Rect inner{GetX() + kInset, GetY() + kInset, GetWidth() - 2 * kInset,
                                      GetHeight() - 2 * kInset};
    GdiplusGfxLayer::ClipScope clip(g, RectF{static_cast<float>(inner.x), static_cast<float>(inner.y),
                                             static_cast<float>(inner.width), static_cast<float>(inner.height)});
    if (!LayoutText(g, inner))
        return true;
    const boost::shared_ptr<GdiplusGfxLayer::Font> font = GetFont();
    // While a selection exists, no caret is drawn.
    if (std::max(m_anchor, m_caret) >= 0 && m_anchor >= 0) {
        const int lo = std::max(std::min(m_anchor, m_caret), 0);
        const int hi = std::min(std::max(m_anchor, m_caret), Length() - 1);
        if (lo <= hi) {
            GdiplusGfxLayer::Rect box = font->MeasureRange(m_editText, lo, hi, kNoWrap);
            box.x += m_xOffset + inner.x;
            box.y += m_yOffset + inner.y;
            // In the box's own highlight colour, half covering, not a system blue foreign to the skin.
            const GdiplusGfxLayer::Color& highlight = GetSelectedColor();
            g.FillRect(box, GdiplusGfxLayer::Color(kSelectionAlpha, highlight.red, highlight.green, highlight.blue));
            // Drawing the string again in white, clipped to the highlight, makes only the selected
            // characters white.
            GdiplusGfxLayer::ClipScope selected(g, RectF{static_cast<float>(box.x), static_cast<float>(box.y),
                                                         static_cast<float>(box.width),
                                                         static_cast<float>(box.height)});
            g.DrawString(*font, m_editText, GdiplusGfxLayer::Color(255, 255, 255, 255),
                         static_cast<float>(inner.x + m_xOffset), static_cast<float>(inner.y + m_yOffset));
        }
        return true;
    }
    ScreenManager* manager = Manager();
    // The caret is drawn only while it is in its shown phase and the box has the focus.
    if (m_caretShown && manager && manager->HasFocus(this))
        g.FillRect(GetCaretRect(inner), IsSelected() ? GetSelectedColor() : GetColor());
    return true;
}

} // namespace Orv
