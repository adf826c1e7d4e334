/*
 * Checks the text of the four actions that have one, and the empty text for none and for an
 * unknown kind such as 99. The cycle printed is the argument 1234, not the record's own, which
 * stays 0. A pass prints param2 as the team: its case has side -1 but reads "team 1".
 */
#include <gtest/gtest.h>

#include "commentary/action_text.h"

TEST(ActionText, TheFourTextsByteForByte) {
  struct Case {
    std::int32_t action, unum, side, param1, param2;
    const char* text;
  };
  const Case cases[] = {
      {ActionDribble, 7, -1, 0, 0, "Action dribble at cycle 1234:\r\nplayer 7, team -1"},
      {ActionPass, 3, -1, 16, 1, "Action pass at cycle 1234:\r\nplayer 3 to teammate 16, team 1"},
      {ActionShoot, 9, 1, 0, 0, "Action shoot at cycle 1234:\r\nplayer 9 ,team 1"},
      {ActionCatch, 1, 1, 0, 0, "Action catch at cycle 1234:\r\nplayer1, team 1"},
      {ActionNone, 1, 1, 0, 0, ""},
      {99, 1, 1, 0, 0, ""},
  };
  for (const Case& c : cases) {
    ActionReport r{};
    r.action = c.action;
    r.unum = c.unum;
    r.side = c.side;
    r.param1 = c.param1;
    r.param2 = c.param2;
    EXPECT_EQ(FormatActionText(r, 1234), c.text);
  }
}
