/*
 * Chooses a format by action kind, prints it into a stack buffer and returns a copy, keeping no
 * state between calls.
 */
#include "commentary/action_text.h"

#include <cstdio>

std::string FormatActionText(const ActionReport& report, int cycle) {
  char text[160];
  // Stays -1 for kinds without a text, the same sign snprintf gives on failure, so both return an
  // empty string.
  int n = -1;
  switch (report.action) {
    case ActionDribble:
      n = std::snprintf(text, sizeof text, "Action dribble at cycle %d:\r\nplayer %d, team %d",
                        cycle, report.unum, report.side);
      break;
    case ActionPass:
      // The team comes from param2 here, while the other kinds read side.
      n = std::snprintf(text, sizeof text,
                        "Action pass at cycle %d:\r\nplayer %d to teammate %d, team %d", cycle,
                        report.unum, report.param1, report.param2);
      break;
    case ActionShoot:
      n = std::snprintf(text, sizeof text, "Action shoot at cycle %d:\r\nplayer %d ,team %d",
                        cycle, report.unum, report.side);
      break;
    case ActionCatch:
      n = std::snprintf(text, sizeof text, "Action catch at cycle %d:\r\nplayer%d, team %d",
                        cycle, report.unum, report.side);
      break;
    default:
      break;
  }
  // n counts the characters without the terminator; even with four 11-character numbers the pass
  // text needs 95, so n stays inside the buffer.
  return n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
}
