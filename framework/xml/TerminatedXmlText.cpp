#include "framework/xml/TerminatedXmlText.h"

#include <algorithm>
#include <cstring>

namespace {

// The longest step TinyXML takes from one byte: a UTF-8 character of four bytes.
constexpr std::size_t kLongestCharacter = 4;

} // namespace

TerminatedXmlText::TerminatedXmlText(const char* text)
    : m_original(text), m_length(text ? std::strlen(text) : 0)
{
    if (text)
        m_copy.assign(text, m_length);
    m_copy.append(kLongestCharacter, '\0');
}

const char* TerminatedXmlText::InOriginal(const char* inCopy) const
{
    if (!inCopy || !m_original)
        return nullptr;
    const auto offset = static_cast<std::size_t>(inCopy - m_copy.data());
    return m_original + std::min(offset, m_length);
}
