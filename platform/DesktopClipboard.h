#pragma once

#include "platform/Clipboard.h"

// The desktop's clipboard through SDL: UTF-8 on the desktop, Latin-1 inside the program. Installed
// when the video starts. GUI thread only.
class DesktopClipboard : public Clipboard {
public:
    bool GetText(std::string& out) override;
    bool SetText(const std::string& text) override;
};
