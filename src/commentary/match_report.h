#pragma once
// What a match report shows, found in one pass of the moment finder over the stored frames
// and one more over their positions: the teams' and players' numbers, possession over match
// time, the shots, a pass network and a heat map per team, and the moments with their
// cycles. Plain values without drawing; the report page draws them.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commentary/match_moments.h"
#include "corvane/match_clock.h"

class IFrameSource;

// Positions binned on a grid over the pitch (105 x 68 m): column 0 at the left goal line,
// row 0 at the top touch line (y -34). A position beyond a line falls in the cell at it.
struct HeatGrid {
  static constexpr int kColumns = 21;  // 5 m
  static constexpr int kRows = 14;     // about 4.9 m
  std::array<std::int32_t, kColumns * kRows> counts{};
  std::int32_t total = 0;

  void Add(double x, double y);
  std::int32_t At(int column, int row) const { return counts[static_cast<std::size_t>(row * kColumns + column)]; }
};

// A player's average position over the play-on frames in which his team had the ball.
struct PlayerPlace {
  std::int8_t unum = 0;
  double x = 0.0;
  double y = 0.0;
  std::int32_t frames = 0;
};

// Completed passes between two players of a team, in either direction (from < to).
struct PassLink {
  std::int8_t from = 0;
  std::int8_t to = 0;
  std::int32_t passes = 0;
};

struct TeamReport {
  std::vector<MatchEvent> shots;       // in match order
  std::vector<PlayerPlace> places;     // players with at least one frame, by number
  std::vector<PassLink> links;         // by from, then to
  HeatGrid heat;                       // every player of the team in every play-on frame
};

// The left team's share of possession over the minute of match before `cycle`; absent while
// nobody held the ball in that minute.
struct PossessionSample {
  std::int32_t cycle = 0;
  std::optional<double> leftShare;
};

enum class ReportMomentKind : std::uint8_t { Goal, Shot, YellowCard, RedCard };

struct ReportMoment {
  std::int32_t cycle = 0;
  ReportMomentKind kind = ReportMomentKind::Shot;
  std::int8_t side = 0;    // -1 left, +1 right
  std::int8_t player = 0;  // 0 where nobody is named (a goal without the shot that scored)
  bool onTarget = false;   // shots
};

struct MatchReportData {
  int frames = 0;
  std::int32_t firstCycle = 0;
  std::int32_t lastCycle = 0;
  std::int32_t scoreLeft = 0;
  std::int32_t scoreRight = 0;
  MatchNumbers numbers;
  TeamReport left;
  TeamReport right;
  std::vector<PossessionSample> possession;  // every kPossessionStep cycles
  std::vector<std::int32_t> halfTimes;       // cycles where a half ended
  MatchClock clock;                          // as the log's parameters set it at its end
  std::vector<ReportMoment> moments;         // goals, shots and cards in match order
  // The heat map of the player asked for (object index), when one was asked for.
  int heatPlayer = 0;
  HeatGrid playerHeat;

  const TeamReport& Team(int side) const { return side < 0 ? left : right; }
};

inline constexpr std::int32_t kPossessionStep = 100;    // ten seconds of match
inline constexpr std::int32_t kPossessionWindow = 600;  // a minute of match

struct ReportRequest {
  ServerParamsChoice serverParams;
  MomentCounting counting;  // its command log must outlive the call
  int heatPlayer = 0;       // object index 1..22 for a player's own heat map; 0 none
  // Called now and then with the frames analysed so far and all of them.
  std::function<void(int done, int total)> progress;
};

// The report of every frame frames holds, read on the caller's thread.
MatchReportData BuildMatchReport(IFrameSource& frames, const ReportRequest& request);

// Match time of a cycle as the board shows it ("12:34"), with the match's cycle length.
std::string MatchClockText(const MatchClock& clock, std::int32_t cycle);
