/*
 * Forwards commentary records through function pointers looked up in a library loaded at run time.
 * Until Load succeeds the pointers are null and the forwarding calls do nothing.
 */
#include "commentary/speech_bridge.h"

#include <cstdlib>

namespace {
// Names a library file to load in place of the one beside the executable.
constexpr const char* kSpeechLibraryVariable = "CORVANE_SPEECH_LIBRARY";
}  // namespace

bool CSpeechBridge::Load(const char* path) {
  Unload();
  // An explicit path wins over the environment variable.
  const char* chosen = path != nullptr ? path : std::getenv(kSpeechLibraryVariable);
  if (!m_library.Open(LocateLibrary(kSpeechLibraryName, chosen))) return false;
  // An entry point left null only disables its own call; Load still returns true.
  m_matchInit = reinterpret_cast<MatchInitFn>(m_library.Symbol("MatchInit"));
  m_matchData = reinterpret_cast<MatchDataFn>(m_library.Symbol("MatchData"));
  m_createSound = reinterpret_cast<CreateSoundFn>(m_library.Symbol("CreateSound"));
  m_destroySound = reinterpret_cast<DestroySoundFn>(m_library.Symbol("DestroySound"));
  if (m_createSound != nullptr) m_createSound();
  return true;
}

void CSpeechBridge::Unload() {
  // Has to run before Close, while the library's code is still loaded. Clearing the pointers
  // afterwards makes a second Unload harmless.
  if (m_destroySound != nullptr) m_destroySound();
  m_matchInit = nullptr;
  m_matchData = nullptr;
  m_createSound = nullptr;
  m_destroySound = nullptr;
  m_library.Close();
}

void CSpeechBridge::MatchInit(const MatchStartRecord* record) {
  if (m_matchInit != nullptr) m_matchInit(record);
}

void CSpeechBridge::MatchData(const ActionReport* report) {
  if (m_matchData != nullptr) m_matchData(report);
}
