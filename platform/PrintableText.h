#pragma once

#include <string>

// Text from files or the environment made safe to print on a terminal: a damaged file must not
// be able to send escape sequences, move the cursor or fake a line of its own.

// text with every byte that is not part of a printable UTF-8 character (controls, C1 controls,
// bidirectional and other format characters, bytes that are not UTF-8) written as \xNN, two upper
// case hex digits, and every backslash doubled, so that what is printed reads back unambiguously.
// Printable characters, spaces and letters beyond ASCII among them, stay as they are.
std::string PrintableText(const std::string& text);
