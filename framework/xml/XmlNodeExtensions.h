#pragma once

#include <tinyxml.h>

#include <cstdio>
#include <ostream>
#include <string>

// The framework's additions to TinyXML's nodes and attributes, and the operations that honour
// them. Code outside framework/xml never clones, inserts or prints TinyXML nodes directly: it
// goes through these, so the additions are kept (or left out) consistently. GUI thread only.

// Sets an attribute. A run-time attribute is never written out; a run-time override of a file
// attribute remembers the file value for printing. Unless runtime or quiet is set, a change made
// through a linked copy also lands on its source element. The run-time flag of an existing
// attribute never changes, and a remembered file value is never replaced.
void SetXmlAttribute(TiXmlElement* element, const std::string& name, const std::string& value, bool runtime,
                     bool quiet = false);

bool IsRuntimeAttribute(const TiXmlAttribute* attribute);
bool HasFileValue(const TiXmlAttribute* attribute);
std::string FileValue(const TiXmlAttribute* attribute); // "" when there is none

// A linked copy is a node copied from a referring document into a base document; it is never
// written out, and it remembers the node it came from (null once that document is gone).
bool IsLinkedCopy(const TiXmlNode* node);
TiXmlNode* LinkedSource(const TiXmlNode* node);

// Appends a deep copy of node to parent and returns the copy. Attributes keep their name, value
// and run-time flag but no file value; linked copies stay linked to the same source.
TiXmlNode* AppendCopy(TiXmlNode* parent, const TiXmlNode& node);

// As AppendCopy, and marks the copy as a linked copy of node.
TiXmlNode* AppendLinkedCopy(TiXmlNode* parent, TiXmlNode& node);

// Appends a new node to parent, which takes ownership; returns node.
TiXmlNode* AppendNewChild(TiXmlNode* parent, TiXmlNode* node);

// Text forms without run-time attributes and linked copies. The file form writes remembered
// file values in place of current ones and is indented; the stream form writes current values,
// compactly.
void PrintXml(const TiXmlNode& node, std::FILE* file);
void WriteXml(const TiXmlNode& node, std::ostream& out);
