#pragma once
// JSON text of a match's frames as corvane-dump prints them.

#include <string>
#include <string_view>

#include "match/match_frame.h"
#include "match/match_frames.h"

// A quoted JSON string in UTF-8: the text read as a name is (valid UTF-8 as such, other
// bytes as Latin-1), control characters written as \u00XX, so that any team name, file
// name or text gives valid JSON.
std::string JsonString(std::string_view text);

// One frame as one JSON object on one line, every real as %.6f.
std::string FrameJson(int index, const MatchFrame& frame);

// Writes FrameJson and a line feed to stdout.
void PrintFrameLine(int index, const MatchFrame& frame);
// Writes the closing summary line of a frames listing to stdout; false when stdout failed.
bool PrintSummaryLine(int frames, const TeamSnapshot& teams);
