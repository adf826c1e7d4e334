#pragma once
// JSON text of the store's records as corvane-dump prints them.

#include <string>
#include <string_view>

#include "match/match_frame.h"

// A quoted JSON string; control characters and bytes outside ASCII are written as \u00XX
// so that any team name or text gives valid JSON.
std::string JsonString(std::string_view text);

// One frame as one JSON object on one line, every real as %.6f.
std::string FrameJson(int index, const MatchFrame& frame);
