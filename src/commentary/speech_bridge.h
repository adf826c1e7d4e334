#pragma once
// Loads the speech library and forwards the commentary records to it. Without the library
// everything else works and nothing is spoken.

#include "commentary/action_report.h"
#include "platform/shared_library.h"

inline constexpr const char* kSpeechLibraryName = "libspeech.so";

class CSpeechBridge {
 public:
  CSpeechBridge() = default;
  virtual ~CSpeechBridge() { Unload(); }
  CSpeechBridge(const CSpeechBridge&) = delete;
  CSpeechBridge& operator=(const CSpeechBridge&) = delete;

  // Loads the library (beside the executable unless path names another file), resolves
  // the entry points and calls CreateSound. False when the library cannot be loaded.
  bool Load(const char* path = nullptr);
  // Calls DestroySound, then releases the library.
  void Unload();

  // Virtual for the clip renderer's commentary on a time line (timed_speech.h).
  virtual void MatchInit(const MatchStartRecord* record);
  virtual void MatchData(const ActionReport* report);

 private:
  CSharedLibrary m_library;
  MatchInitFn m_matchInit = nullptr;
  MatchDataFn m_matchData = nullptr;
  CreateSoundFn m_createSound = nullptr;
  DestroySoundFn m_destroySound = nullptr;
};
