// The match events on short hand-built stretches of play, one for each way the server's own
// account of a match can differ from a naive reading of its frames: failed actions, tackles
// the referee punished, restarts inside a chain, half time inside a pass, and two players
// playing the ball in one cycle with and without the order of their commands.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "commentary/event_extractor.h"
#include "match/player_commands.h"
#include "match/player_state.h"

namespace {

constexpr std::int32_t kFoulChargeRight = 25;

constexpr int L(int unum) { return unum; }
constexpr int R(int unum) { return unum + 11; }

// One frame: its cycle and mode, the ball's height on the pitch's centre line (the ball
// moves across the pitch, never at a goal), and the players whose state word differs from
// standing.
struct SketchedFrame {
  int cycle;
  int mode;
  double ballY;
  std::vector<std::pair<int, std::int32_t>> states;
  bool placed = false;  // the referee put the ball down: it lies dead
};

struct Expected {
  MatchEventType type;
  int cycle;
  int side;
  int player;
  int to = 0;
  bool completed = false;
  bool foul = false;
  Card card = Card::None;
};

struct CauseCase {
  const char* name;
  std::vector<SketchedFrame> frames;
  std::vector<PlayerCommand> commands;  // empty: no text log
  std::vector<Expected> events;         // passes, shots, tackles and catches, as they end
};

PlayerCommand Kick(int cycle, int index) {
  return {cycle, static_cast<std::int8_t>(index > 11 ? 1 : -1), static_cast<std::int8_t>(index > 11 ? index - 11 : index),
          PlayerCommandKind::Kick, 50.0, 0.0};
}

std::vector<MatchFrame> Build(const std::vector<SketchedFrame>& sketches) {
  std::vector<MatchFrame> frames;
  for (const SketchedFrame& s : sketches) {
    MatchFrame f{};
    f.cycle = s.cycle;
    f.matchMode = s.mode;
    f.eventKind = frames.empty() ? EventFirstFrame : 0;
    f.objects[0].y = s.ballY;
    for (int i = 1; i < kObjectCount; ++i) {
      f.objects[i].x = i <= 11 ? -5.0 - i : 5.0 + (i - 11);
      f.objects[i].y = s.ballY;
      f.objects[i].modeFlags = kStateStand | (i == L(1) || i == R(1) ? kStateGoalie : 0);
    }
    for (const auto& [index, state] : s.states) f.objects[index].modeFlags |= state;
    frames.push_back(f);
  }
  // The ball's velocity in a frame: its way into it, slowed by the decay, as the server
  // writes it; a ball placed lies dead.
  for (std::size_t i = 1; i < frames.size(); ++i) {
    frames[i].objects[0].vy = sketches[i].placed ? 0.0 : 0.94 * (frames[i].objects[0].y - frames[i - 1].objects[0].y);
  }
  return frames;
}

// A pass from the left's 2 at cycle 100, then what the case adds from cycle 101 on.
std::vector<SketchedFrame> AfterAPass(std::vector<SketchedFrame> rest) {
  std::vector<SketchedFrame> frames = {{100, ModePlayOn, 0.0, {}}, {101, ModePlayOn, 0.5, {{L(2), kStateKick}}}};
  frames.insert(frames.end(), rest.begin(), rest.end());
  return frames;
}

// At cycle 104 the left's 3 and the right's 5 both kick; at 106 the right's 5 again.
const std::vector<SketchedFrame> kDuel = AfterAPass({{102, ModePlayOn, 1.0, {}},
                                                 {103, ModePlayOn, 1.5, {}},
                                                 {104, ModePlayOn, 2.0, {}},
                                                 {105, ModePlayOn, 2.2, {{L(3), kStateKick}, {R(5), kStateKick}}},
                                                 {106, ModePlayOn, 2.4, {}},
                                                 {107, ModePlayOn, 2.6, {{R(5), kStateKick}}},
                                                 {108, ModePlayOn, 2.8, {}}});

const CauseCase kCases[] = {
    {"a kick with its fault bit touched nothing",
     AfterAPass({{102, ModePlayOn, 1.0, {}},
                 {103, ModePlayOn, 1.5, {{L(3), kStateKick | kStateKickFault}}},
                 {104, ModePlayOn, 2.0, {}},
                 {105, ModePlayOn, 2.5, {{R(5), kStateKick}}},
                 {106, ModePlayOn, 3.0, {}}}),
     {},
     {{MatchEventType::Pass, 100, -1, 2, 5, false}}},
    {"a tackle with its fault bit touched nothing",
     AfterAPass({{102, ModePlayOn, 1.0, {}},
                 {103, ModePlayOn, 1.5, {{R(5), kStateTackle | kStateTackleFault}}},
                 {104, ModePlayOn, 2.0, {}},
                 {105, ModePlayOn, 2.5, {{L(3), kStateKick}}},
                 {106, ModePlayOn, 3.0, {}}}),
     {},
     {{MatchEventType::Pass, 100, -1, 2, 3, true}}},
    {"a catch with its fault bit touched nothing",
     AfterAPass({{102, ModePlayOn, 1.0, {}},
                 {103, ModePlayOn, 1.5, {{R(1), kStateCatch | kStateCatchFault}}},
                 {104, ModePlayOn, 2.0, {}},
                 {105, ModePlayOn, 2.5, {{L(3), kStateKick}}},
                 {106, ModePlayOn, 3.0, {}}}),
     {},
     {{MatchEventType::Pass, 100, -1, 2, 3, true}}},
    {"a tackle that drew a foul and a card is a tackle, and the pass goes on to the free kick",
     AfterAPass({{102, ModePlayOn, 1.0, {}},
                 {102, kFoulChargeRight, 1.0, {{R(5), kStateTackle | kStateYellowCard}}},
                 {102, kFoulChargeRight, 1.0, {{R(5), kStateYellowCard}}},
                 {103, ModeFreeKickLeft, 1.0, {{R(5), kStateYellowCard}}},
                 {104, ModeFreeKickLeft, 1.0, {{R(5), kStateYellowCard}}},
                 {105, ModePlayOn, 1.5, {{L(3), kStateKick}, {R(5), kStateYellowCard}}},
                 {106, ModePlayOn, 2.0, {{R(5), kStateYellowCard}}}}),
     {},
     {{MatchEventType::Tackle, 102, +1, 5, 0, false, true, Card::Yellow},
      {MatchEventType::Pass, 100, -1, 2, 3, true}}},
    {"a kick-in after an opponent's tackle ends the chain",
     AfterAPass({{102, ModePlayOn, 1.0, {}},
                 {103, ModePlayOn, 1.5, {{R(5), kStateTackle}}},
                 {104, ModePlayOn, 2.0, {}},
                 {105, ModeKickInLeft, 2.0, {}},
                 {106, ModeKickInLeft, 2.0, {}},
                 {107, ModePlayOn, 2.5, {{L(3), kStateKick}}},
                 {108, ModePlayOn, 3.0, {}}}),
     {},
     {{MatchEventType::Tackle, 102, +1, 5}, {MatchEventType::Pass, 100, -1, 2, 5, false}}},
    {"a drop ball that left no frame in its mode ends the pass",
     AfterAPass({{102, ModePlayOn, 1.0, {}},
                 {103, ModePlayOn, 1.5, {}},
                 {104, ModePlayOn, 1.2, {}, true},
                 {105, ModePlayOn, 1.5, {{R(5), kStateKick}}},
                 {106, ModePlayOn, 2.0, {}}}),
     {},
     {}},
    {"half time inside a pass ends it",
     {{2998, ModePlayOn, 0.0, {}},
      {2999, ModePlayOn, 0.5, {{L(2), kStateKick}}},
      {3001, ModeKickOffRight, 0.0, {}},
      {3002, ModePlayOn, 0.5, {{R(9), kStateKick}}},
      {3003, ModePlayOn, 1.0, {}}},
     {},
     {}},
    {"a duel, the text log has the opponent kick last: the pass was completed",
     kDuel,
     {Kick(100, L(2)), Kick(104, L(3)), Kick(104, R(5)), Kick(106, R(5))},
     {{MatchEventType::Pass, 100, -1, 2, 3, true}}},
    {"a duel, the text log has the teammate kick last: the pass was intercepted, and the duel's "
     "kicks, added up by the server, are no passes",
     kDuel,
     {Kick(100, L(2)), Kick(104, R(5)), Kick(104, L(3)), Kick(106, R(5))},
     {{MatchEventType::Pass, 100, -1, 2, 5, false}}},
    {"a duel without the text log: the pass it ended is not completed, and it leaves no pass",
     kDuel,
     {},
     {{MatchEventType::Pass, 100, -1, 2, 5, false}}},
};

std::string Describe(MatchEventType type, int cycle, int side, int player, int to, bool completed, bool foul,
                     Card card) {
  return std::string(MatchEventTypeName(type)) + " " + std::to_string(cycle) + (side < 0 ? " left " : " right ") +
         std::to_string(player) + " to " + std::to_string(to) + (completed ? " completed" : "") +
         (foul ? " foul" : "") + (card == Card::Yellow ? " yellow" : card == Card::Red ? " red" : "");
}

TEST(EventCauses, EventsAgreeWithTheServersAccount) {
  for (const CauseCase& c : kCases) {
    SCOPED_TRACE(c.name);
    CommandLog log{c.commands, 0};
    CEventExtractor extractor(EventPhysics{}, EventSources{true, c.commands.empty() ? nullptr : &log});
    for (const MatchFrame& f : Build(c.frames)) extractor.AddFrame(f);
    extractor.Finish();
    std::vector<std::string> found;
    for (const MatchEvent& e : extractor.Events()) {
      if (e.type == MatchEventType::Dribble || e.type == MatchEventType::Clearance ||
          e.type == MatchEventType::OutOfPlay)
        continue;
      const bool pass = e.type == MatchEventType::Pass;
      found.push_back(Describe(e.type, e.cycle, e.side, e.player, pass ? e.to : 0, pass && e.completed, e.foul, e.card));
    }
    std::vector<std::string> expected;
    for (const Expected& e : c.events) {
      expected.push_back(Describe(e.type, e.cycle, e.side, e.player, e.to, e.completed, e.foul, e.card));
    }
    EXPECT_EQ(found, expected);
  }
}

}  // namespace
