#pragma once

#include <cstddef>
#include <string>

// A copy of a text for TinyXML to read. TinyXML steps over a whole UTF-8 character from its lead
// byte, over the terminator too when the text ends inside the character, and reads on from
// there. The copy is followed by enough terminators that every such step lands on one, so every
// read stays inside the copy and the text ends where its first terminator is. The original is
// not owned and must outlive this object.
class TerminatedXmlText {
public:
    explicit TerminatedXmlText(const char* text);

    const char* Get() const { return m_copy.c_str(); }
    // The place in the original that a place in the copy stands for; one past the text's end
    // stands for its terminator. Null stays null.
    const char* InOriginal(const char* inCopy) const;

private:
    const char* m_original;
    std::size_t m_length;  // bytes before the first terminator
    std::string m_copy;
};
