#pragma once
// For measuring the program while it stands still: CORVANE_STOP_AFTER_MS=N stops playback
// N milliseconds after start-up, as the Stop command does (bench/view/cpu_use.sh uses it).

class CMainFrame;

inline constexpr const char* kStopAfterVariable = "CORVANE_STOP_AFTER_MS";

// Arms the stop when the environment asks for one.
void ScheduleStop(CMainFrame& frame);
