#pragma once
// Reports the commentary tests feed in: a left goal, and a left pass to a team mate.

#include "corvane/match_numbers.h"
#include "corvane/speech_contract.h"

namespace speech_reports {

inline ActionReport Goal(int cycle) {
  ActionReport r{};
  r.cycle = cycle;
  r.matchMode = ModeGoalLeft;
  r.scoreLeft = 1;
  r.eventKind = EventGoal;
  r.eventSide = -1;
  return r;
}

inline ActionReport Pass(int cycle, int unum, int receiver = 5) {
  ActionReport r{};
  r.cycle = cycle;
  r.matchMode = ModePlayOn;
  r.action = ActionPass;
  r.unum = unum;
  r.side = -1;
  r.param1 = receiver;
  r.param2 = -1;
  return r;
}

}  // namespace speech_reports
