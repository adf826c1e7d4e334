#pragma once
// The numbers of each player up to a frame: what the match events say he did, and how he
// moved. Plain values; the statistics panel and `corvane-dump stats --players` show them.
// Every count here sums, over a team's players, to the team's count of the same events.

#include <array>
#include <cstdint>
#include <vector>

#include "commentary/match_event.h"
#include "match/match_frame.h"

struct PlayerStatistics {
  std::int8_t side = 0;  // -1 left, +1 right
  std::int8_t unum = 0;  // 1..11
  bool tookPart = false; // in the match in at least one frame
  std::int32_t touches = 0;          // kicks, tackles and catches the server carried out
  std::int32_t passes = 0;
  std::int32_t passesCompleted = 0;
  std::int32_t passesReceived = 0;   // completed passes to him
  std::int32_t passesLost = 0;       // his passes the other side intercepted
  std::int32_t shots = 0;
  std::int32_t shotsOnTarget = 0;
  std::int32_t goals = 0;
  std::int32_t dribbles = 0;
  std::int32_t tackles = 0;
  std::int32_t fouls = 0;            // tackles of his that the referee punished
  std::int32_t yellowCards = 0;
  std::int32_t redCards = 0;
  std::int32_t catches = 0;
  double distance = 0.0;     // metres covered
  double topSpeed = 0.0;     // metres per second, the fastest step
  double meanStamina = 0.0;  // over the frames he was in the match

  bool operator==(const PlayerStatistics&) const = default;
};

// Index 0..10 the left team's players 1..11, 11..21 the right team's.
struct PlayerTable {
  std::array<PlayerStatistics, 2 * kPlayersPerTeam> players;

  PlayerTable();
  PlayerStatistics& Of(int side, int unum) { return players[Slot(side, unum)]; }
  const PlayerStatistics& Of(int side, int unum) const { return players[Slot(side, unum)]; }
  // Adds an event's counts to the players it names; a side or player out of range is skipped.
  void Count(const MatchEvent& event);
  void Count(const BallTouch& touch);

 private:
  static std::size_t Slot(int side, int unum) {
    return static_cast<std::size_t>((side < 0 ? 0 : kPlayersPerTeam) + unum - 1);
  }
};

// What is kept of the frames fed to a count: the numbers after every frame, or after the
// latest only (memory that does not grow with the match).
enum class FrameHistory { Whole, Latest };

// How every player moved, frame by frame: distance, the fastest step, stamina, the cards his
// state word shows. Frames are added in store order; the numbers up to any frame added stay
// available (up to the latest only, keeping the latest). Steps longer than a player can run
// (a player placed by the referee or for a kick-off) are no running.
class CPlayerMotion {
 public:
  explicit CPlayerMotion(FrameHistory history = FrameHistory::Whole) : m_history(history) {}
  void AddFrame(const MatchFrame& frame);
  void Reset();
  int FramesAdded() const { return m_added; }
  // Writes the motion numbers, cards and who took part up to frame index (clamped to the
  // frames added) into table.
  void At(int index, PlayerTable& table) const;

 private:
  static constexpr std::size_t kPlayers = 2 * kPlayersPerTeam;
  struct Running {
    std::array<float, kPlayers> distance{};
    std::array<float, kPlayers> topSpeed{};
    std::array<double, kPlayers> staminaSum{};
    std::array<std::int32_t, kPlayers> framesIn{};
  };
  static constexpr int kNever = -1;

  // Of the frame before, what a step is measured from.
  struct Place {
    double x;
    double y;
    bool inMatch;
  };

  const FrameHistory m_history;
  int m_added = 0;
  std::vector<Running> m_steps;  // after each frame, or the latest alone
  bool m_havePrevious = false;
  std::int32_t m_previousCycle = 0;
  std::array<Place, kPlayers> m_previous{};
  std::array<int, kPlayers> m_yellowAt{};  // the frame his first yellow card showed; kNever
  std::array<int, kPlayers> m_redAt{};
};
