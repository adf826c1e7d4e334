#pragma once
// Test-side API of the recording speech library (libspeech-recorder.so): the four speech
// entry points, recording what they receive and speaking nothing.

#include "commentary/action_report.h"

extern "C" {
int recorderMatchInitCount();
MatchStartRecord recorderLastMatchStart();
int recorderMatchDataCount();
// Copy of the n-th report received since the last reset (0 = first), or null.
const ActionReport* recorderReport(int n);
// "I" for MatchInit and "D" for MatchData, in the order of the calls.
const char* recorderSequence();
void recorderReset();
}
