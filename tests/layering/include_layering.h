#pragma once
// Reads the #include lines of a source tree laid out in areas (root/AREA/FILE: src/, and
// tools/ whose areas are the tools) and finds
// those that run against the layering: an area including one it may not use, the core
// including Qt, or headers including each other in a cycle.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// For each area, the areas it may include. An area missing here may include nothing.
using AreaRules = std::map<std::string, std::set<std::string>>;

// The project's own layering.
const AreaRules& ProjectLayering();
// Areas that must not include Qt.
const std::set<std::string>& QtFreeAreas();

// One line per fault: "FILE:LINE: TEXT OF THE LINE (why)", cycles as "a.h -> b.h -> a.h".
std::vector<std::string> FindLayeringFaults(const std::filesystem::path& root,
                                            const AreaRules& rules,
                                            const std::set<std::string>& qtFree);
