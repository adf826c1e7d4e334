#pragma once
// Start-up settings from the environment for benchmarks, picture tests and the docs'
// screenshots, which cannot click: CORVANE_VIEW_SIZE=WxH gives both view windows that size
// (16 to 8192 pixels a side) and CORVANE_SELECT="left 7" (or "right 1") selects that player.
// A value that does not read so is ignored.

class CMainFrame;

inline constexpr const char* kViewSizeVariable = "CORVANE_VIEW_SIZE";
inline constexpr const char* kSelectVariable = "CORVANE_SELECT";

void ApplyViewHooks(CMainFrame& frame);
