#pragma once

#include <tinyxml.h>

// How deep TinyXML will nest the elements of text when it parses it with encoding: the longest
// run of open elements its parse reaches (the root element is 1), counted without recursion and
// without building the tree. Counting ends as soon as the depth passes stopAbove, so the work is
// bounded by the text's length. It reads the text exactly as TinyXML does, with TinyXML's own
// lexical helpers and its own parsers for everything but elements: markup that TinyXML passes
// over (comments, quoted values, entities, the bytes of a character) is passed over here too,
// and what TinyXML ends on (an error, a mismatched end tag) ends the count. The text ends at its
// terminator, even where TinyXML would step over it inside a character.
int XmlNestingDepth(const char* text, int stopAbove, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
