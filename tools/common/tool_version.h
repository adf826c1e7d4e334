#pragma once
// The --version line every tool prints: its own name and the version of the project it was
// built with (CORVANE_VERSION, set by the build through the corvane_version target).

#include <cstdio>

inline int PrintToolVersion(const char* program) {
  std::printf("%s (Corvane II) %s\n", program, CORVANE_VERSION);
  return 0;
}
