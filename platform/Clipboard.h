#pragma once

#include <string>

// The system clipboard's text, as the framework's text entries use it. The native host window
// installs the desktop's clipboard; until then (and in tests) an in-process one serves. GUI thread
// only.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // False when the clipboard holds no text or cannot be reached.
    virtual bool GetText(std::string& out) = 0;
    // False when the clipboard cannot be reached; the text is then not stored.
    virtual bool SetText(const std::string& text) = 0;
};

// Keeps the text in this process; never fails once text has been set.
class InProcessClipboard : public Clipboard {
public:
    bool GetText(std::string& out) override;
    bool SetText(const std::string& text) override;

private:
    std::string m_text;
    bool m_hasText = false;
};

// The clipboard in use; an InProcessClipboard until one is installed.
Clipboard& CurrentClipboard();
// Installs clipboard (not owned; it must outlive its use) and returns the previous one; null puts
// the in-process clipboard back.
Clipboard* InstallClipboard(Clipboard* clipboard);
