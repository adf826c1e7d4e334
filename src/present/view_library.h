#pragma once
// The view library's eight entry points and its optional later ones, resolved by name; each
// may be missing, and a missing one only skips its calls (gcInit is required by the view
// window).

#include "base/expected.h"
#include "match/match_frames.h"
#include "platform/shared_library.h"
#include "present/scene_record.h"

inline constexpr const char* kViewLibraryName = "libview.so";

class CViewLibrary {
 public:
  CViewLibrary() = default;
  ~CViewLibrary() { Unload(); }
  CViewLibrary(const CViewLibrary&) = delete;
  CViewLibrary& operator=(const CViewLibrary&) = delete;

  // Loads the library (beside the executable unless path names another file) and resolves
  // the entry points. Fails, with the loader's reason, when the file cannot be loaded.
  Expected<void> Load(const char* path = nullptr);
  void Unload();

  // Names the teams and their logos to the view (nothing without gcSetGame): the names as
  // text, decoded by the rule every window of the program shows them by (base/name_text.h).
  void SetGame(const TeamSnapshot& teams) const;

  GcInitFn gcInit = nullptr;
  GcSetGameFn gcSetGame = nullptr;
  GcCreatePlayFieldFn gcCreatePlayField = nullptr;
  GcRenderSceneFn gcRenderScene = nullptr;
  GcAddMessageFn gcAddMessage = nullptr;
  GcSetCameraFn gcSetCamera = nullptr;
  GcLocatingModeFn gcLocatingMode = nullptr;
  GcGetLocationFn gcGetLocation = nullptr;
  // Optional additions (present/scene_capture.h): null in a library without them.
  GcSetTimeFn gcSetTime = nullptr;
  GcCaptureFrameFn gcCaptureFrame = nullptr;
  // The analysis' additions: null in a library without them.
  GcSetOverlaysFn gcSetOverlays = nullptr;
  GcPickPlayerFn gcPickPlayer = nullptr;

 private:
  CSharedLibrary m_library;
};
