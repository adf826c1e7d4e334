// A stand-in speech library that writes each call it receives to the file named by
// CORVANE_PROBE_LOG, so that tests can see what the bridge forwards.

#include <cstdio>
#include <cstdlib>

#include "commentary/action_report.h"

namespace {
void Note(const char* format, int a = 0, int b = 0) {
  const char* path = std::getenv("CORVANE_PROBE_LOG");
  if (path == nullptr) return;
  if (std::FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, format, a, b);
    std::fputc('\n', f);
    std::fclose(f);
  }
}
}  // namespace

extern "C" __attribute__((visibility("default"))) void CreateSound() { Note("CreateSound"); }
extern "C" __attribute__((visibility("default"))) void DestroySound() { Note("DestroySound"); }
extern "C" __attribute__((visibility("default"))) void MatchInit(const MatchStartRecord* r) {
  Note("MatchInit %d %d", r->first, r->second);
}
extern "C" __attribute__((visibility("default"))) void MatchData(const ActionReport* r) {
  Note("MatchData %d %d", r->cycle, r->action);
}
