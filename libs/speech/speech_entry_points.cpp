// The speech library's four C entry points. Every call returns at once; speaking happens
// on the commentator's worker thread.

#include <memory>
#include <mutex>

#include "corvane/speech_contract.h"
#include "commentator.h"

namespace {
std::mutex g_commentatorMutex;
std::unique_ptr<CCommentator> g_commentator;
}  // namespace

#define SPEECH_EXPORT extern "C" __attribute__((visibility("default")))

SPEECH_EXPORT void CreateSound() {
  std::lock_guard<std::mutex> lock(g_commentatorMutex);
  if (!g_commentator)
    g_commentator = std::make_unique<CCommentator>(CommentatorSettings::FromEnvironment());
}

SPEECH_EXPORT void DestroySound() {
  std::lock_guard<std::mutex> lock(g_commentatorMutex);
  g_commentator.reset();
}

SPEECH_EXPORT void MatchInit(const MatchStartRecord*) {
  std::lock_guard<std::mutex> lock(g_commentatorMutex);
  if (g_commentator) g_commentator->MatchInit();
}

SPEECH_EXPORT void MatchData(const ActionReport* report) {
  std::lock_guard<std::mutex> lock(g_commentatorMutex);
  if (g_commentator && report != nullptr) g_commentator->MatchData(*report);
}
