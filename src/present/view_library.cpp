/*
 * Binds the view library's functions at run time and drops them again. Load looks up each entry
 * point by name once the library is open, and callers then test a pointer for null before using
 * it, as SetGame does.
 */
#include "present/view_library.h"

#include <string>

#include "base/name_text.h"

namespace {

// The cast is unchecked: Fn must match the signature the library exports under that name.
template <typename Fn>
Fn Resolve(const CSharedLibrary& library, const char* name) {
  return reinterpret_cast<Fn>(library.Symbol(name));
}

// Every byte of a team's field may become four (\xNN): the text still fits the view's.
static_assert(4 * (sizeof TeamSnapshot::leftTeam - 1) < kGameTeamNameBytes);

}  // namespace

Expected<void> CViewLibrary::Load(const char* path) {
  Unload();
  // Unload has already run, so a failed load leaves every entry point null, even if another
  // library was loaded before.
  if (!m_library.Open(LocateLibrary(kViewLibraryName, path))) return Failure{m_library.Error()};
  gcInit = Resolve<GcInitFn>(m_library, "gcInit");
  gcSetGame = Resolve<GcSetGameFn>(m_library, "gcSetGame");
  gcCreatePlayField = Resolve<GcCreatePlayFieldFn>(m_library, "gcCreatePlayField");
  gcRenderScene = Resolve<GcRenderSceneFn>(m_library, "gcRenderScene");
  gcAddMessage = Resolve<GcAddMessageFn>(m_library, "gcAddMessage");
  gcSetCamera = Resolve<GcSetCameraFn>(m_library, "gcSetCamera");
  gcLocatingMode = Resolve<GcLocatingModeFn>(m_library, "gcLocatingMode");
  gcGetLocation = Resolve<GcGetLocationFn>(m_library, "gcGetLocation");
  gcSetTime = Resolve<GcSetTimeFn>(m_library, "gcSetTime");
  gcCaptureFrame = Resolve<GcCaptureFrameFn>(m_library, "gcCaptureFrame");
  gcSetOverlays = Resolve<GcSetOverlaysFn>(m_library, "gcSetOverlays");
  gcPickPlayer = Resolve<GcPickPlayerFn>(m_library, "gcPickPlayer");
  return {};
}

// The pointers are cleared along with the handle, so none is left pointing into code that closing
// may unmap.
void CViewLibrary::Unload() {
  gcInit = nullptr;
  gcSetGame = nullptr;
  gcCreatePlayField = nullptr;
  gcRenderScene = nullptr;
  gcAddMessage = nullptr;
  gcSetCamera = nullptr;
  gcLocatingMode = nullptr;
  gcGetLocation = nullptr;
  gcSetTime = nullptr;
  gcCaptureFrame = nullptr;
  gcSetOverlays = nullptr;
  gcPickPlayer = nullptr;
  m_library.Close();
}

void CViewLibrary::SetGame(const TeamSnapshot& teams) const {
  if (gcSetGame == nullptr) return;
  // Temporary name strings last only until this call returns.
  gcSetGame(PrintableName(teams.leftTeam).c_str(), PrintableName(teams.rightTeam).c_str(), teams.leftLogo,
            teams.rightLogo);
}
