#pragma once

// Font style bits as XML names them: "Regular", "Bold", "Italic", "Underline", "Strikeout".
enum FontStyle : int {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};
