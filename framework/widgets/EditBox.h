#pragma once

#include "framework/GdiplusGfxLayer.h"
#include "framework/widgets/Text.h"

#include <cstdint>
#include <string>

class TiXmlElement;

namespace Orv {

class ScreenManager;

// A one-line text entry: a label that keeps its own edit string with a caret and a selection,
// takes the keyboard focus when pressed, and takes typed, pasted and deleted characters, each of
// which the validators connected to its TextValidate::Validate signal may refuse. Every change
// emits Signal::String with the whole text; Enter drops the focus and emits Signal::EditBoxSignal.
//
// The caret is an index into the edit string, -1 while the box is not being edited; the selection
// runs from the anchor to the caret, both included (-1: none), an end equal to the length standing
// for the last character. Both are clamped to the string whenever it may have changed under them.
// The caret blinks every 0.5 s on the Timer signal. GUI thread only.
//
// The edit string holds at most kLongestText characters: a key that would make it longer is
// refused like one a validator refuses, and a paste ends once the box is full.
class EditBox : public Text {
public:
    // Far more than a frequency or a tempo needs; the text is measured character by character,
    // so this also bounds the work of every key and every draw.
    static constexpr int kLongestText = 64;

    // The label's attributes; the label's own "Text" is not shown (the box starts empty).
    explicit EditBox(TiXmlElement* element);
    ~EditBox() override;

    bool Draw(GdiplusGfxLayer& g) override;

    // Replaces the text without a signal; caret and anchor stay where they are, within the text.
    // Hides Text::SetText, which would change only the label and not the edit string.
    void SetText(const std::string& text);
    // Applies one key to the edit string: "BackSpace", "DEL", "<EN>" or text to insert.
    void InsertKey(const std::string& key);
    std::string GetSelectedText() const;  // empty without a selection
    // Virtual-key code without its top bit; false for a key the box does not handle.
    bool HandleNavigationKey(std::uint32_t key);
    // The index of the character at (x, y) in the box's own coordinates; the length when none.
    int CharIndexAt(int x, int y);

    // Handlers of the box's own signals. EditOnLeftButtonDown is named apart from GuiObject's
    // built-in OnLeftButtonDown (focus and press), which runs first and which it must not replace.
    void OnTimer(Signal::Base* signal, GuiObject* sender);
    void OnChar(Signal::Base* signal, GuiObject* sender);
    void EditOnLeftButtonDown(Signal::Base* signal, GuiObject* sender);
    void OnMouseMove(Signal::Base* signal, GuiObject* sender);
    void OnFocusChange(Signal::Base* signal, GuiObject* sender);
    void OnLeftButtonDblClk(Signal::Base* signal, GuiObject* sender);

    const std::string& GetEditText() const { return m_editText; }
    int GetCaret() const { return m_caret; }
    int GetAnchor() const { return m_anchor; }
    bool IsCaretShown() const { return m_caretShown; }
    int GetXOffset() const { return m_xOffset; }
    int GetYOffset() const { return m_yOffset; }

private:
    int Length() const { return static_cast<int>(m_editText.size()); }
    // Keeps caret and anchor inside the string: the text may have been replaced since they were set.
    void ClampToText();
    bool HasSelection() const { return m_anchor >= 0 && m_caret >= 0; }
    // Erases the selected characters into text and answers where the caret goes.
    int EraseSelection(std::string& text) const;
    void RestartBlink();
    void Paste();
    void ShowEditText();
    ScreenManager* Manager();  // null while the box is in no hosted window
    // Works out the text offsets for the inner rectangle; false when it has no area.
    bool LayoutText(GdiplusGfxLayer& g, const GdiplusGfxLayer::Rect& inner);
    GdiplusGfxLayer::Rect GetCaretRect(const GdiplusGfxLayer::Rect& inner);

    int m_caret = -1;
    int m_anchor = -1;
    std::string m_editText;
    std::int64_t m_blinkTime;  // NowMs() when the caret last blinked
    bool m_caretShown = true;
    bool m_focusJustGained = false;
    int m_caretWidth = 2;  // pixels
    int m_xOffset = 0;     // where the text starts in the inner rectangle, from the last draw
    int m_yOffset = 0;
};

} // namespace Orv
