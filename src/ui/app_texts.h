#pragma once
// Fixed texts of the application shell, used byte for byte.

inline constexpr const char* kAppTitle = "Corvane II";
inline constexpr const char* kFrameTitle = "Corvane II ";  // the title before any source
inline constexpr const char* kOrganisation = "Ardenholt";
inline constexpr const char* kReadyText = "Ready";
inline constexpr const char* kIntegerMessage = "Please enter an integer.";
inline constexpr const char* kOpenFilter =
    "Log files (*.log);;Robocup Log Files (*.rcg);;Compressed Log Files (*.gz);;All Files (*)";
