#pragma once

#include <string>

// Where the composite displays keep their shown view between runs: one int per composite type
// name in the user's profile. GUI thread.
int ReadShownView(const std::string& key, int defaultIndex);
void WriteShownView(const std::string& key, int index);
