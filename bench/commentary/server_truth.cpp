/*
 * Builds reference events from a match's text log and frames, and scores another list of events
 * against them. ReadItems reduces the log to commands and referee calls in file order; CTruth then
 * walks them once, checks each command against the state flags of the following frame, and holds a
 * kick back until the next player's play or a referee call settles it. The items must therefore
 * stay in log order, while the resulting events need not be sorted by cycle. FromMatchEvents
 * brings the extractor's events into the same types, so that Compare can pair the two lists.
 */
#include "server_truth.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string_view>

#include "sources/gz_stream.h"
#include "sources/line_reader.h"

namespace server_truth {

// Indexed by Type, so the order must follow the enum.
const char* const kTypeNames[kTypes] = {"completed pass", "pass not completed", "shot", "goal",
                                        "tackle",         "catch",              "dribble"};

namespace {

constexpr double kDecay = 0.94;
constexpr double kGoalLine = 52.5;
constexpr double kGoalHalfWidth = 7.01;
constexpr double kNearPost = 2.0;
constexpr double kDribbleLength = 3.0;

// Object 0 is the ball, the left team's players start at 1 and the right team's follow them.
int Index(int side, int unum) { return side < 0 ? unum : unum + kPlayersPerTeam; }

class CTruth {
 public:
  explicit CTruth(const std::vector<MatchFrame>& frames) : m_frames(frames) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (!m_firstOfCycle.count(frames[i].cycle)) m_firstOfCycle[frames[i].cycle] = i;
    }
  }

  Truth Build(const std::vector<LogItem>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      const LogItem& item = items[i];
      if (item.referee) {
        OnReferee(item);
        continue;
      }
      const MatchFrame* after = FrameAfter(item.cycle);
      const MatchFrame* before = FrameOf(item.cycle);
      // Without a frame for the cycle and one after it there is no verdict to read, so the command
      // is dropped.
      if (after == nullptr || before == nullptr) continue;
      const std::int32_t state = after->objects[Index(item.side, item.unum)].modeFlags;
      const bool done = item.command == 'k'   ? (state & 0x2) && !(state & 0x4)
                        : item.command == 't' ? (state & 0x1000) && !(state & 0x2000)
                                              : (state & 0x10) && !(state & 0x20);
      if (!done) continue;
      Play play{item.cycle, item.side, item.unum, item.command, before->objects[0].x, before->objects[0].y,
                after->objects[0].x, after->objects[0].y, after->objects[0].vx, after->objects[0].vy};
      if (item.command == 't') {
        m_events.push_back({Tackle, item.side, item.unum, item.cycle});
        bool foul = false;
        const std::string charge = std::string("foul_charge_") + (item.side < 0 ? 'l' : 'r');
        // The charge is looked for only among later items of the same cycle, and it marks every
        // tackle of that side logged before it in the cycle.
        for (std::size_t j = i + 1; j < items.size() && items[j].cycle == item.cycle; ++j) {
          foul = foul || (items[j].referee && items[j].call == charge);
        }
        ++(foul ? m_fouls : m_cleanTackles);
        // A tackle that drew a foul never reaches OnPlay, so the kick before it stays pending.
        if (foul) continue;
      }
      if (item.command == 'c') m_events.push_back({Catch, item.side, item.unum, item.cycle});
      OnPlay(play);
    }
    EndChain();
    return Truth{m_events, m_fouls, m_cleanTackles};
  }

 private:
  struct Play {
    int cycle, side, unum;
    char kind;
    double x, y;          // the ball when played
    double nextX, nextY;  // and after the step that carried the play out
    double vx, vy;
  };

  // The frame of the step in which a command received in that cycle took effect: the next
  // frame after the cycle's first (a stoppage's frames share their cycle).
  const MatchFrame* FrameAfter(int cycle) const {
    const auto it = m_firstOfCycle.find(cycle);
    if (it == m_firstOfCycle.end() || it->second + 1 >= m_frames.size()) return nullptr;
    return &m_frames[it->second + 1];
  }
  const MatchFrame* FrameOf(int cycle) const {
    const auto it = m_firstOfCycle.find(cycle);
    return it == m_firstOfCycle.end() ? nullptr : &m_frames[it->second];
  }

  // The kick's line, with the decay, reaches the opponents' goal line near the goal.
  static bool ShotLine(const Play& k) {
    const double goalX = k.side < 0 ? kGoalLine : -kGoalLine;
    const double ahead = goalX - k.nextX;
    // The ball must move towards the goal line and not be past it; ruling out a zero vx also
    // protects the division below.
    if (k.vx == 0.0 || (ahead > 0.0) != (k.vx > 0.0)) return false;
    if (std::fabs(ahead) > std::fabs(k.vx) * kDecay / (1.0 - kDecay) + std::fabs(k.vx)) return false;
    // Decay slows both components alike, so the path is straight: from (42.5, 3) with velocity (2,
    // 1) the ball crosses at y = 3 + 1 * 10 / 2 = 8, inside the 9.01 limit.
    const double y = k.nextY + k.vy * ahead / k.vx;
    return std::fabs(y) <= kGoalHalfWidth + kNearPost;
  }

  // Settles the previous play before recording this one. A kick waits until a different player
  // plays in a later cycle, when it is known whether its own cycle was a duel; a further play by
  // the same player simply replaces it.
  void OnPlay(const Play& p) {
    if (m_haveLast && (m_last.side != p.side || m_last.unum != p.unum)) {
      CloseRun();
      // Players of both sides playing the ball in one cycle is a duel for it: the server adds
      // their kicks up, so no pass and no shot goes from any of them.
      if (m_last.kind == 'k' && m_last.cycle != p.cycle && !m_duelCycles.count(m_last.cycle)) ResolveKick(m_last, &p);
    }
    if (p.cycle != m_cycleNow) {
      m_cycleNow = p.cycle;
      m_sidesNow = 0;
    }
    m_sidesNow |= p.side < 0 ? 1 : 2;
    if (m_sidesNow == 3) m_duelCycles.insert(p.cycle);
    // A tackle or catch by the same player keeps his run open but adds no kick to it.
    if (!m_runOpen || m_runSide != p.side || m_runUnum != p.unum) {
      m_runOpen = true;
      m_runSide = p.side;
      m_runUnum = p.unum;
      m_runKicks = 0;
    }
    if (p.kind == 'k') {
      if (m_runKicks++ == 0) m_runFirst = p;
      m_runLast = p;
    }
    m_last = p;
    m_haveLast = true;
    if (p.kind != 'c') {
      m_lastPlayOf[p.side < 0 ? 0 : 1] = p;
      m_havePlayOf[p.side < 0 ? 0 : 1] = true;
    }
  }

  // With no next play, at the end of a chain, a kick can only become a shot. The line is tested
  // first, so a shot a teammate touches next is not also a pass.
  void ResolveKick(const Play& k, const Play* next) {
    if (ShotLine(k)) {
      m_events.push_back({Shot, k.side, k.unum, k.cycle});
    } else if (next != nullptr) {
      m_events.push_back({next->side == k.side ? CompletedPass : PassNotCompleted, k.side, k.unum, k.cycle});
    }
  }

  // Length is measured between the ball's places at the first and last kick: from (0, 0) to (3, 2)
  // is 3.6 m, a dribble dated to the first kick's cycle.
  void CloseRun() {
    if (m_runOpen && m_runKicks >= 2 &&
        std::hypot(m_runLast.x - m_runFirst.x, m_runLast.y - m_runFirst.y) >= kDribbleLength) {
      m_events.push_back({Dribble, m_runFirst.side, m_runFirst.unum, m_runFirst.cycle});
    }
    m_runOpen = false;
  }

  void EndChain() {
    CloseRun();
    if (m_haveLast && m_last.kind == 'k' && !m_duelCycles.count(m_last.cycle)) ResolveKick(m_last, nullptr);
    m_haveLast = false;
    m_havePlayOf[0] = m_havePlayOf[1] = false;
  }

  void OnReferee(const LogItem& item) {
    const std::string& c = item.call;
    auto starts = [&](const char* prefix) { return c.rfind(prefix, 0) == 0; };
    if (starts("goal_l") || starts("goal_r")) {
      // The letter after "goal_" names the scoring side. The scorer must be read before EndChain,
      // which forgets each side's last play.
      const int side = c[5] == 'l' ? 0 : 1;
      if (m_havePlayOf[side]) {
        const Play& k = m_lastPlayOf[side];
        m_events.push_back({Goal, k.side, k.unum, k.cycle});
        // A goal is a shot, whatever its line and whoever played the ball after it.
        bool shot = false;
        for (const Event& e : m_events) shot = shot || (e.type == Shot && e.cycle == k.cycle && e.unum == k.unum && e.side == k.side);
        // A scoring kick still pending here will be pushed as a shot by EndChain, so adding it now
        // would count it twice.
        const bool resolvesAsShot = m_haveLast && m_last.cycle == k.cycle && m_last.unum == k.unum &&
                                    m_last.side == k.side && k.kind == 'k' && ShotLine(k) &&
                                    !m_duelCycles.count(k.cycle);
        if (!shot && !resolvesAsShot) m_events.push_back({Shot, k.side, k.unum, k.cycle});
      }
      EndChain();
    } else if (starts("kick_in") || starts("corner_kick") || starts("goal_kick") || starts("kick_off") || starts("offside") ||
               starts("drop_ball") || starts("half_time") || starts("time_over") || starts("time_up") ||
               starts("back_pass") || starts("free_kick_fault")) {
      // free_kick_fault has to be caught in this branch, because the free_kick_ prefix below would
      // match it too.
      EndChain();
    } else if (starts("free_kick_") || starts("indirect_free_kick_")) {
      const int side = c.back() == 'l' ? -1 : +1;
      // A free kick for the side that played last leaves its kick pending, so a teammate's next
      // play can still complete the pass.
      if (m_haveLast && m_last.side != side) EndChain();
    }
  }

  // Held by reference and indexed through m_firstOfCycle, so the vector must outlive this object
  // unchanged.
  const std::vector<MatchFrame>& m_frames;
  std::map<int, std::size_t> m_firstOfCycle;
  std::vector<Event> m_events;
  bool m_haveLast = false;
  Play m_last{};
  bool m_havePlayOf[2] = {false, false};
  Play m_lastPlayOf[2] = {};  // each side's last kick or tackle since the last restart
  int m_cycleNow = -1;
  int m_sidesNow = 0;  // the sides that played the ball in m_cycleNow: bit 1 left, 2 right
  std::set<int> m_duelCycles;
  bool m_runOpen = false;
  int m_runSide = 0, m_runUnum = 0, m_runKicks = 0;
  Play m_runFirst{}, m_runLast{};
  int m_fouls = 0;
  int m_cleanTackles = 0;
};

}  // namespace

bool ReadItems(const char* path, const std::string& leftTeam, std::vector<LogItem>& items) {
  CGzStream in;
  if (!in.Open(path)) return false;
  CLineReader lines(in);
  std::string_view line;
  while (lines.Next(line) == CLineReader::Line::Whole) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    // atoi stops at the first character that is not a digit, so "120,0" gives cycle 120.
    const int cycle = std::atoi(std::string(line.substr(0, tab)).c_str());
    const std::string_view rest = line.substr(tab + 1);
    if (rest.rfind("(referee ", 0) == 0) {
      const std::size_t end = rest.find(')');
      items.push_back({cycle, true, std::string(rest.substr(9, end - 9))});
      continue;
    }
    if (rest.rfind("Recv ", 0) != 0) continue;
    const std::size_t colon = rest.find(": ");
    // Searching backwards from the colon keeps underscores in team names: "Recv Blue_Team_7: "
    // gives team Blue_Team and number 7.
    const std::size_t underscore = rest.rfind('_', colon);
    if (colon == std::string_view::npos || underscore == std::string_view::npos) continue;
    const std::string team(rest.substr(5, underscore - 5));
    const int unum = std::atoi(std::string(rest.substr(underscore + 1, colon - underscore - 1)).c_str());
    // A suffix that is not a number reads as 0 and is dropped here, which also keeps Index within
    // the players.
    if (unum < 1 || unum > 11) continue;
    const std::string_view body = rest.substr(colon + 2);
    for (const char* name : {"(kick ", "(tackle ", "(catch "}) {
      // One line can hold several commands; they are added in the order kick, tackle, catch,
      // whatever their order in the line.
      if (body.find(name) != std::string_view::npos) {
        items.push_back({cycle, false, {}, team == leftTeam ? -1 : +1, unum, name[1]});
      }
    }
  }
  return true;
}

Truth Build(const std::vector<MatchFrame>& frames, const std::vector<LogItem>& items) {
  return CTruth(frames).Build(items);
}

std::vector<Event> FromMatchEvents(const std::vector<MatchEvent>& events) {
  std::vector<Event> out;
  for (const MatchEvent& e : events) {
    switch (e.type) {
      case MatchEventType::Pass:
        out.push_back({e.completed ? CompletedPass : PassNotCompleted, e.side, e.player, e.cycle});
        break;
      case MatchEventType::Shot:
        out.push_back({Shot, e.side, e.player, e.cycle});
        if (e.goal) out.push_back({Goal, e.side, e.player, e.cycle});
        break;
      case MatchEventType::Tackle: out.push_back({Tackle, e.side, e.player, e.cycle}); break;
      case MatchEventType::Catch: out.push_back({Catch, e.side, e.player, e.cycle}); break;
      case MatchEventType::Dribble: out.push_back({Dribble, e.side, e.player, e.cycle}); break;
      // The truth has no such types, so these are left out rather than counted as extra.
      case MatchEventType::Clearance:
      case MatchEventType::OutOfPlay: break;
    }
  }
  return out;
}

void Compare(const std::vector<Event>& truth, const std::vector<Event>& found, Score (&scores)[kTypes],
             std::vector<Event>* missed, std::vector<Event>* extra) {
  std::vector<bool> used(found.size(), false);
  std::vector<bool> matchedTruth(truth.size(), false);
  // Exact cycles are paired first, then those 1 and 2 apart. With truth at 100 and 102 and one
  // event found at 102, the event goes to 102 and 100 is missed; taking the first within reach
  // would pair it with 100.
  for (int distance = 0; distance <= 2; ++distance) {
    for (std::size_t t = 0; t < truth.size(); ++t) {
      if (matchedTruth[t]) continue;
      for (std::size_t f = 0; f < found.size(); ++f) {
        const Event& a = truth[t];
        const Event& b = found[f];
        if (used[f] || a.type != b.type || a.side != b.side || a.unum != b.unum ||
            std::abs(a.cycle - b.cycle) != distance)
          continue;
        used[f] = matchedTruth[t] = true;
        break;
      }
    }
  }
  for (std::size_t t = 0; t < truth.size(); ++t) {
    // Counts are added to what scores already holds, so the caller starts from zeroed ones.
    ++scores[truth[t].type].truth;
    if (matchedTruth[t]) ++scores[truth[t].type].matched;
    else if (missed != nullptr) missed->push_back(truth[t]);
  }
  for (std::size_t f = 0; f < found.size(); ++f) {
    ++scores[found[f].type].found;
    if (!used[f] && extra != nullptr) extra->push_back(found[f]);
  }
}

}  // namespace server_truth
