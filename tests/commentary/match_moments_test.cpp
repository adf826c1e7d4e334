// The moments and statistics of the sample match against what the frames announce and what
// the analyzer reports when the match is replayed as the viewer plays it.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "commentary/match_moments.h"
#include "match/frame_store.h"
#include "sources/log_loader.h"
#include "match_replay.h"

namespace {

class SampleMoments : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::LoadMatch(m_store, CORVANE_SAMPLE_DATA "/sample-match.rcg.gz"));
    while (m_finder.FeedNext()) {
    }
    ASSERT_EQ(m_finder.FramesFed(), m_store.Frames().GetFrameCount());
  }

  // A set drops order and repeated frames, so two marks of one kind on the same frame count as one
  // in the comparisons.
  std::set<int> MarkedFrames(MomentKind kind) const {
    std::set<int> frames;
    for (const MomentMark& mark : m_finder.Marks())
      if (mark.kind == kind) frames.insert(mark.frame);
    return frames;
  }

  test::LoadedMatch m_store;
  const ServerParamsChoice m_conf = ServerParamsFromOption(CORVANE_SAMPLE_DATA "/server.conf");
  // The analyzer's counts and marks; those of the match events have tests of their own.
  CMomentFinder m_finder{&m_store.Frames(), m_conf, MomentCounting{false}};
};

TEST_F(SampleMoments, GoalsSetPiecesAndHalfTimeAreMarkedWhereTheFramesAnnounceThem) {
  std::map<MomentKind, std::set<int>> announced;
  MatchFrame frame;
  for (int i = 0; m_store.Frames().CopyFrame(i, frame); ++i) {
    switch (frame.eventKind) {
      case EventGoal: announced[MomentKind::Goal].insert(i); break;
      case EventHalfTime: announced[MomentKind::HalfTime].insert(i); break;
      case EventKickIn: case EventCornerKick: case EventFreeKick: case EventGoalKick:
      case EventOffside: announced[MomentKind::SetPiece].insert(i); break;
      default: break;
    }
  }
  // 3 - 3, one half time and 17 set pieces, as corvane-dump summary counts them.
  ASSERT_EQ(announced[MomentKind::Goal].size(), 6u);
  EXPECT_EQ(announced[MomentKind::HalfTime].size(), 1u);
  EXPECT_EQ(announced[MomentKind::SetPiece].size(), 17u);
  for (MomentKind kind : {MomentKind::Goal, MomentKind::HalfTime, MomentKind::SetPiece})
    EXPECT_EQ(MarkedFrames(kind), announced[kind]) << static_cast<int>(kind);
  for (const MomentMark& mark : m_finder.Marks()) {
    if (mark.kind != MomentKind::Goal) continue;
    EXPECT_EQ(mark.text, mark.side < 0 ? "Red Team GOAL" : "Yellow Team GOAL");
  }
}

TEST_F(SampleMoments, ShotsAndCatchesAreMarkedAtTheFirstFrameTheAnalyzerReportsThem) {
  std::map<MomentKind, std::set<int>> reported;
  std::set<std::pair<int, int>> seen;
  int index = 0;
  test::ReplayActions(m_store.Frames(), m_conf, [&](const ActionReport& r) {
    if ((r.action == ActionShoot || r.action == ActionCatch) && seen.insert({r.cycle, r.action}).second)
      reported[r.action == ActionShoot ? MomentKind::Shot : MomentKind::Catch].insert(index);
    ++index;
  });
  ASSERT_EQ(reported[MomentKind::Shot].size(), 13u);
  EXPECT_EQ(MarkedFrames(MomentKind::Shot), reported[MomentKind::Shot]);
  EXPECT_EQ(MarkedFrames(MomentKind::Catch), reported[MomentKind::Catch]);
  for (const MomentMark& mark : m_finder.Marks()) {
    if (mark.kind != MomentKind::Shot) continue;
    EXPECT_EQ(mark.text.rfind("Action shoot at cycle " + std::to_string(mark.cycle) + ": player ", 0), 0u)
        << mark.text;
  }
}

TEST_F(SampleMoments, StatisticsGrowFrameByFrameUpToTheWholeMatch) {
  const int last = m_finder.FramesFed() - 1;
  EXPECT_EQ(m_finder.StatisticsAt(-1), MatchStatistics{});
  EXPECT_EQ(m_finder.StatisticsAt(last), CountMatchStatistics(m_store.Frames(), m_conf, MomentCounting{false}));
  EXPECT_EQ(m_finder.StatisticsAt(last + 100), m_finder.StatisticsAt(last));
  const MatchStatistics end = m_finder.StatisticsAt(last);
  EXPECT_EQ(end.left.goals, 3);
  EXPECT_EQ(end.right.goals, 3);
  EXPECT_NEAR(end.PossessionShare(-1) + end.PossessionShare(+1), 1.0, 1e-9);
  // Half way the counts lie between nothing and the whole match.
  const MatchStatistics half = m_finder.StatisticsAt(last / 2);
  EXPECT_LT(half.left.passes + half.right.passes, end.left.passes + end.right.passes);
  EXPECT_GT(half.left.passes + half.right.passes, 0);
  EXPECT_LE(half.left.possessionFrames, end.left.possessionFrames);
}

// Counting from the match events, the analyzer only follows the holder: possession grows
// frame by frame exactly as it does with every action analysed.
TEST_F(SampleMoments, PossessionIsTheAnalyzersWhicheverCountsTheRest) {
  CMomentFinder fromEvents{&m_store.Frames(), m_conf, MomentCounting{true}};
  while (fromEvents.FeedNext()) {
  }
  ASSERT_EQ(fromEvents.FramesFed(), m_finder.FramesFed());
  int differing = 0;
  for (int i = 0; i < m_finder.FramesFed(); ++i) {
    const MatchStatistics events = fromEvents.StatisticsAt(i);
    const MatchStatistics actions = m_finder.StatisticsAt(i);
    differing += events.left.possessionFrames != actions.left.possessionFrames ||
                 events.right.possessionFrames != actions.right.possessionFrames;
  }
  EXPECT_EQ(differing, 0);
  const MatchStatistics end = fromEvents.StatisticsAt(fromEvents.FramesFed() - 1);
  EXPECT_GT(end.left.possessionFrames, 0);
  EXPECT_GT(end.right.possessionFrames, 0);
}

// Without a reader of each player's numbers the players' motion is not followed: the team
// statistics stay the same frame by frame, and the players keep their event counts.
TEST_F(SampleMoments, PlayersNotAskedForChangeNoTeamNumber) {
  CMomentFinder with{&m_store.Frames(), m_conf, MomentCounting{true}};
  CMomentFinder without{&m_store.Frames(), m_conf, MomentCounting{true, nullptr, false}};
  while (with.FeedNext() && without.FeedNext()) {
  }
  ASSERT_EQ(with.FramesFed(), m_finder.FramesFed());
  ASSERT_EQ(without.FramesFed(), m_finder.FramesFed());
  with.Finish();
  without.Finish();
  int differing = 0;
  for (int i = 0; i < with.FramesFed(); ++i) differing += !(with.StatisticsAt(i) == without.StatisticsAt(i));
  EXPECT_EQ(differing, 0);
  const int last = with.FramesFed() - 1;
  const PlayerTable all = with.PlayersAt(last);
  const PlayerTable events = without.PlayersAt(last);
  for (std::size_t i = 0; i < all.players.size(); ++i) {
    SCOPED_TRACE(i);
    PlayerStatistics expected = all.players[i];
    expected.tookPart = false;
    expected.distance = expected.topSpeed = expected.meanStamina = 0.0;
    expected.yellowCards = expected.redCards = 0;
    EXPECT_EQ(events.players[i], expected);
  }
  EXPECT_GT(all.players[8].distance, 0.0);
}

// Read once front to back into a store that keeps only its latest frames, the match gives
// every frame as the whole store holds it, and a finder that keeps only its latest
// statistics, fed as the frames arrive, ends with the whole match's statistics.
class WindowFeed final : public IFrameSink {
 public:
  WindowFeed(IMatchFrames& whole, const ServerParamsChoice& conf, MomentCounting counting)
      : m_whole(whole), m_finder(&m_window, conf, counting, FrameHistory::Latest) {}

  bool OnDisplayRecord(DisplayProtocol protocol, const std::uint8_t* record) override {
    const bool room = m_window.OnDisplayRecord(protocol, record);
    Take();
    return room;
  }
  bool OnDecodedFrame(const MatchFrame& frame, const char* left, const char* right,
                      const FrameExtras* extras) override {
    const bool room = m_window.OnDecodedFrame(frame, left, right, extras);
    Take();
    return room;
  }
  void OnServerParams(const ServerParams& params) override { m_window.OnServerParams(params); }
  bool OnSourceEnd() override {
    const bool room = m_window.OnSourceEnd();
    Take();
    return room;
  }

  CFrameStore m_window{CLogoTable{}, kNoFrameLimit, kKept};
  IMatchFrames& m_whole;
  CMomentFinder m_finder;
  int m_differing = 0;
  int m_heldTooLong = 0;  // frames still held once more than kKept came after them

 private:
  static constexpr std::size_t kKept = 16;
  void Take() {
    const int count = m_window.GetFrameCount();
    MatchFrame kept{};
    MatchFrame held{};
    if (count > 0 && m_window.CopyFrame(count - 1, kept) && m_whole.CopyFrame(count - 1, held) &&
        std::memcmp(&kept, &held, sizeof kept) != 0) {
      ++m_differing;
    }
    if (count > static_cast<int>(kKept) && m_window.CopyFrame(count - 1 - static_cast<int>(kKept), kept)) {
      ++m_heldTooLong;
    }
    while (m_finder.FeedNext()) {
    }
  }
};

TEST_F(SampleMoments, AWindowOfFramesReadOnceGivesTheWholeMatchsStatistics) {
  for (const MomentCounting counting : {MomentCounting{false}, MomentCounting{true}}) {
    WindowFeed feed(m_store.Frames(), m_conf, counting);
    CLogLoader loader(feed);
    ASSERT_TRUE(loader.Run(CORVANE_SAMPLE_DATA "/sample-match.rcg.gz"));
    EXPECT_EQ(feed.m_window.GetFrameCount(), m_store.Frames().GetFrameCount());
    EXPECT_EQ(feed.m_differing, 0);
    EXPECT_EQ(feed.m_heldTooLong, 0);
    feed.m_finder.Finish();
    EXPECT_EQ(feed.m_finder.FramesFed(), m_store.Frames().GetFrameCount());
    EXPECT_TRUE(feed.m_finder.Marks().empty());
    const MatchNumbers whole = CountMatchNumbers(m_store.Frames(), m_conf, counting);
    const int last = feed.m_finder.FramesFed() - 1;
    EXPECT_EQ(feed.m_finder.StatisticsAt(last), whole.teams) << counting.fromEvents;
    EXPECT_TRUE(feed.m_finder.PlayersAt(last).players == whole.players.players) << counting.fromEvents;
  }
}

}  // namespace
