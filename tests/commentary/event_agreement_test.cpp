// A stretch of a real match (two fouls, a goal, duels for the ball) against the truth built
// from the server's own account of it: its text log and the state flags it wrote.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commentary/event_extractor.h"
#include "match_replay.h"
#include "server_truth.h"
#include "sources/command_log_reader.h"
#include "sources/match_store.h"

namespace {

std::string Describe(const std::vector<server_truth::Event>& events) {
  std::string out;
  for (const server_truth::Event& e : events) {
    out += std::string(server_truth::kTypeNames[e.type]) + " " + std::to_string(e.cycle) +
           (e.side < 0 ? " left " : " right ") + std::to_string(e.unum) + "\n";
  }
  return out;
}

TEST(EventAgreement, AStretchOfAMatchAgreesWithTheServersAccount) {
  const std::string base = CORVANE_TEST_DATA "/v6-fouls-duels";
  test::LoadedMatch store;
  ASSERT_TRUE(test::LoadMatch(store, base + ".rcg.gz"));
  TeamSnapshot teams{};
  store.Frames().GetTeams(teams);
  std::vector<MatchFrame> frames(static_cast<std::size_t>(store.Frames().GetFrameCount()));
  for (std::size_t i = 0; i < frames.size(); ++i) store.Frames().CopyFrame(static_cast<int>(i), frames[i]);
  std::vector<server_truth::LogItem> items;
  CommandLog commands;
  ASSERT_TRUE(server_truth::ReadItems((base + ".rcl.gz").c_str(), teams.leftTeam, items));
  ASSERT_EQ(ReadCommandLogFile(base + ".rcl.gz", teams.leftTeam, teams.rightTeam, commands), CommandLogResult::Read);
  const server_truth::Truth truth = server_truth::Build(frames, items);
  ASSERT_GT(truth.fouls, 0);

  for (const bool withTextLog : {true, false}) {
    SCOPED_TRACE(withTextLog ? "with the text log" : "without it");
    CEventExtractor extractor(EventPhysics{}, EventSources{true, withTextLog ? &commands : nullptr});
    for (const MatchFrame& f : frames) extractor.AddFrame(f);
    extractor.Finish();
    server_truth::Score scores[server_truth::kTypes];
    std::vector<server_truth::Event> missed, extra;
    server_truth::Compare(truth.events, server_truth::FromMatchEvents(extractor.Events()), scores, &missed, &extra);
    if (withTextLog) {
      EXPECT_EQ(Describe(missed), "");
      EXPECT_EQ(Describe(extra), "");
    } else {
      // Without the order of the commands a duel may cost a pass not completed; nothing else.
      for (const server_truth::Event& e : missed) EXPECT_EQ(e.type, server_truth::PassNotCompleted) << Describe({e});
      for (const server_truth::Event& e : extra) EXPECT_EQ(e.type, server_truth::PassNotCompleted) << Describe({e});
      EXPECT_LE(missed.size() + extra.size(), 1u);
    }
  }
}

}  // namespace
