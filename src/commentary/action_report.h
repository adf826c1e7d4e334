#pragma once
// The records the analyzer hands to the speech library, as the library's contract defines
// them.

#include "corvane/speech_contract.h"
