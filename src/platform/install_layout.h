#pragma once
// Where an installed program finds its data: bin/corvane next to share/corvane/. A program
// run from the build tree has no such folder.

#include <string>

// The file name in the installed data folder, or "" when that file does not exist there.
std::string InstalledDataFile(const char* name);
