#pragma once
// A picture of the running program without a screenshot tool: after a delay the main
// window, the 3D view, both together and the whole screen go to PNG files beside a text
// file with the title, the status panes and the window places, and the program quits.
// Set CORVANE_SCREENSHOT_DIR (and optionally CORVANE_SCREENSHOT_DELAY_MS, default 4000).

class CMainFrame;

inline constexpr const char* kScreenshotDirVariable = "CORVANE_SCREENSHOT_DIR";
inline constexpr const char* kScreenshotDelayVariable = "CORVANE_SCREENSHOT_DELAY_MS";

// Arms the screenshot when the environment asks for one.
void ScheduleScreenshot(CMainFrame& frame);
