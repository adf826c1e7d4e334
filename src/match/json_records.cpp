#include "match/json_records.h"

#include <simdjson.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "match/show_values.h"

namespace {

namespace dom = simdjson::dom;

constexpr std::int64_t kLargestCycle = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kLargestScore = 65535;

// Calls visit(key, value) for each member in order; false when visit refuses one.
template <typename Visit>
bool EachMember(dom::object object, Visit&& visit) {
  for (const dom::key_value_pair member : object) {
    if (!visit(member.key, member.value)) return false;
  }
  return true;
}

bool Number(dom::element value, double& out) {
  double read = 0;
  if (value.get_double().get(read) != simdjson::SUCCESS || !IsShowNumber(read)) return false;
  out = read;
  return true;
}

bool Integer(dom::element value, std::int64_t low, std::int64_t high, std::int64_t& out) {
  std::int64_t read = 0;
  if (value.get_int64().get(read) != simdjson::SUCCESS || read < low || read > high) {
    return false;
  }
  out = read;
  return true;
}

bool Text(dom::element value, std::string_view& out) {
  return value.get_string().get(out) == simdjson::SUCCESS;
}

bool Cycle(dom::element value, std::int32_t& out) {
  std::int64_t cycle = 0;
  if (!Integer(value, 0, kLargestCycle, cycle)) return false;
  out = static_cast<std::int32_t>(cycle);
  return true;
}

// {"name":NAME|null,"score":N,...}: a name as the text records take it ("null" and none
// leave the side unnamed).
bool ReadTeam(dom::element value, char (&name)[kTextTeamNameSize], std::int32_t& score) {
  dom::object team;
  if (value.get_object().get(team) != simdjson::SUCCESS) return false;
  char nextName[kTextTeamNameSize] = {};
  std::int64_t nextScore = 0;
  bool hasScore = false;
  const bool read = EachMember(team, [&](std::string_view key, dom::element v) {
    if (key == "name") {
      if (v.is_null()) return true;
      std::string_view text;
      if (!Text(v, text) || text.size() >= kTextTeamNameSize) return false;
      if (text != "null") std::memcpy(nextName, text.data(), text.size());
    } else if (key == "score") {
      hasScore = Integer(v, 0, kLargestScore, nextScore);
      return hasScore;
    }
    return true;
  });
  if (!read || !hasScore) return false;
  std::memcpy(name, nextName, sizeof nextName);
  score = static_cast<std::int32_t>(nextScore);
  return true;
}

// {"l":{...},"r":{...}} beside other members (time, stime).
bool ReadTeams(dom::object teams, TextMatchState& state) {
  TextMatchState next = state;
  bool left = false;
  bool right = false;
  const bool read = EachMember(teams, [&](std::string_view key, dom::element v) {
    if (key == "l") return left = ReadTeam(v, next.leftTeam, next.scoreLeft);
    if (key == "r") return right = ReadTeam(v, next.rightTeam, next.scoreRight);
    return true;
  });
  if (!read || !left || !right) return false;
  state = next;
  return true;
}

bool ReadBall(dom::element value, ObjectState& ball) {
  dom::object object;
  if (value.get_object().get(object) != simdjson::SUCCESS) return false;
  int seen = 0;
  const bool read = EachMember(object, [&](std::string_view key, dom::element v) {
    double* target = key == "x"    ? &ball.x
                     : key == "y"  ? &ball.y
                     : key == "vx" ? &ball.vx
                     : key == "vy" ? &ball.vy
                                   : nullptr;
    if (target == nullptr) return true;
    ++seen;
    return Number(v, *target);
  });
  return read && seen == 4;
}

// The counter a key names, -1 for none. Records list the counters in their order, so the
// search starts at from, the one after the last found (names are distinct: any start
// finds the same counter).
int CounterOf(std::string_view key, int from) {
  for (int step = 0; step < kPlayerCounterCount; ++step) {
    const int c = (from + step) % kPlayerCounterCount;
    if (key == kPlayerCounterNames[c]) return c;
  }
  return -1;
}

// What a player object said, before it is checked whole.
struct PlayerMembers {
  ObjectState o{};
  PlayerExtras e{};
  std::string_view side;
  std::string_view focusSide;
  std::int64_t unum = 0;
  std::int64_t focusUnum = 0;
  bool hasUnum = false;
  bool hasFocusUnum = false;
  bool hasType = false;
  bool hasState = false;
  int motion = 0;  // x, y, vx, vy, body and neck seen
  std::string_view quality;
  double width = 0;
  bool hasWidth = false;
  double stamina[3] = {};  // stamina, effort, recovery
  int staminaSeen = 0;
  int lastCounter = -1;
  int nextCounter = 0;  // where the search for the next counter's name starts

  bool Take(std::string_view key, dom::element v) {
    // The counter expected next is tried first: it is most keys of a player.
    if (nextCounter < kPlayerCounterCount && key == kPlayerCounterNames[nextCounter]) {
      return TakeCounter(nextCounter, v);
    }
    if (key == "side") return Text(v, side);
    if (key == "unum") return hasUnum = Integer(v, 1, kPlayersPerTeam, unum);
    if (key == "type") {
      std::int64_t type = 0;
      hasType = Integer(v, -1, 1000, type);
      e.playerType = static_cast<std::int16_t>(type);
      return hasType;
    }
    if (key == "state") {
      std::int64_t state = 0;
      hasState = Integer(v, 0, std::numeric_limits<std::uint32_t>::max(), state);
      e.stateWord = static_cast<std::uint32_t>(state);
      return hasState;
    }
    if (double* target = Motion(key)) {
      ++motion;
      return Number(v, *target);
    }
    if (key == "vq") return Text(v, quality) && (quality == "h" || quality == "l");
    if (key == "vw") return hasWidth = Number(v, width);
    if (key == "stamina" || key == "effort" || key == "recovery") {
      ++staminaSeen;
      return Number(v, stamina[key == "stamina" ? 0 : key == "effort" ? 1 : 2]);
    }
    if (key == "capacity") {
      e.carried |= CarriedCapacity;
      double capacity = 0;
      if (!Number(v, capacity)) return false;
      e.capacity = StoredValue(capacity);
      return true;
    }
    if (key == "fside") return Text(v, focusSide) && (focusSide == "l" || focusSide == "r");
    if (key == "fnum") return hasFocusUnum = Integer(v, 1, kPlayersPerTeam, focusUnum);
    if (const int counter = CounterOf(key, nextCounter); counter >= 0) return TakeCounter(counter, v);
    return true;
  }

  bool TakeCounter(int counter, dom::element v) {
    nextCounter = counter + 1;
    std::int64_t count = 0;
    if (!Integer(v, 0, std::numeric_limits<std::uint32_t>::max(), count)) return false;
    e.counters[counter] = StoredCounter(static_cast<std::uint64_t>(count));
    if (counter > lastCounter) lastCounter = counter;
    return true;
  }

  double* Motion(std::string_view key) {
    if (key == "x") return &o.x;
    if (key == "y") return &o.y;
    if (key == "vx") return &o.vx;
    if (key == "vy") return &o.vy;
    if (key == "body") return &o.bodyAngle;
    if (key == "neck") return &o.headAngle;
    return nullptr;
  }

  // The frame's and the extras' values, once every member is read.
  bool Finish() {
    if ((side != "l" && side != "r") || !hasUnum || !hasType || !hasState || motion != 6) {
      return false;
    }
    if (!quality.empty() || hasWidth) {
      if (quality.empty() || !hasWidth || !SetView(quality == "h", width, o)) return false;
    }
    if (staminaSeen != 0) {
      if (staminaSeen != 3) return false;
      SetStamina(stamina[0], stamina[1], stamina[2], o);
      e.stamina = StoredValue(stamina[0]);
      e.effort = StoredValue(stamina[1]);
      e.recovery = StoredValue(stamina[2]);
      e.carried |= CarriedStamina;
    } else if (e.carried & CarriedCapacity) {
      return false;  // as the text show: capacity only with stamina
    }
    if (!focusSide.empty() && hasFocusUnum) {
      e.focusSide = static_cast<std::int8_t>(focusSide == "l" ? -1 : +1);
      e.focusUnum = static_cast<std::int8_t>(focusUnum);
      e.carried |= CarriedFocus;
    }
    if (lastCounter >= 0) {
      e.counterCount = static_cast<std::uint8_t>(lastCounter + 1);
      e.carried |= CarriedCounters;
    }
    e.carried |= CarriedType | CarriedState;
    o.modeFlags = static_cast<std::int32_t>(e.stateWord);
    o.speed = std::sqrt(o.vx * o.vx + o.vy * o.vy);
    return true;
  }

  int Index() const { return static_cast<int>(unum) + (side == "r" ? kPlayersPerTeam : 0); }
};

bool ReadPlayer(dom::element value, MatchFrame& frame, FrameExtras& extras,
                bool (&seen)[kObjectCount]) {
  dom::object object;
  if (value.get_object().get(object) != simdjson::SUCCESS) return false;
  PlayerMembers player;
  if (!EachMember(object, [&](std::string_view key, dom::element v) { return player.Take(key, v); }) ||
      !player.Finish()) {
    return false;
  }
  const int index = player.Index();
  if (seen[index]) return false;
  seen[index] = true;
  frame.objects[index] = player.o;
  extras.players[index - 1] = player.e;
  return true;
}

bool ReadShow(dom::object show, TextMatchState& state, MatchFrame& frame, FrameExtras& extras) {
  MatchFrame next{};
  FrameExtras nextExtras{};
  TextMatchState after = state;
  bool seen[kObjectCount] = {};
  bool hasTime = false;
  const bool read = EachMember(show, [&](std::string_view key, dom::element v) {
    if (key == "time") return hasTime = Cycle(v, next.cycle);
    if (key == "mode") {
      std::string_view name;
      if (!Text(v, name)) return false;
      if (const int mode = PlayModeFromName(name); mode >= 0) after.playMode = mode;
      return true;
    }
    if (key == "team") {
      dom::object teams;
      return v.get_object().get(teams) == simdjson::SUCCESS && ReadTeams(teams, after);
    }
    if (key == "ball") {
      if (seen[0] || !ReadBall(v, next.objects[0])) return false;
      return seen[0] = true;
    }
    if (key == "players") {
      dom::array players;
      if (v.get_array().get(players) != simdjson::SUCCESS) return false;
      for (const dom::element player : players) {
        if (!ReadPlayer(player, next, nextExtras, seen)) return false;
      }
    }
    return true;
  });
  if (!read || !hasTime || !seen[0]) return false;
  next.matchMode = after.playMode;
  next.scoreLeft = after.scoreLeft;
  next.scoreRight = after.scoreRight;
  state = after;
  frame = next;
  extras = nextExtras;
  return true;
}

bool ReadPlayMode(dom::object record, TextMatchState& state) {
  bool hasTime = false;
  std::string_view name;
  const bool read = EachMember(record, [&](std::string_view key, dom::element v) {
    std::int32_t cycle = 0;
    if (key == "time") return hasTime = Cycle(v, cycle);
    if (key == "mode") return Text(v, name);
    return true;
  });
  if (!read || !hasTime || name.empty()) return false;
  if (const int mode = PlayModeFromName(name); mode >= 0) state.playMode = mode;
  return true;
}

bool ReadServerParams(dom::object record, TextServerValues& values) {
  TextServerValues next = values;
  const bool read = EachMember(record, [&](std::string_view key, dom::element v) {
    if (key == "ball_speed_max") return next.hasBallSpeedMax = Number(v, next.ballSpeedMax);
    if (key == "kickable_margin") {
      return next.hasKickableMargin = Number(v, next.kickableMargin);
    }
    return true;
  });
  if (!read) return false;
  values = next;
  return true;
}

// A record is an object of one member: its kind, and as its value the record's body.
TextRecordKind DecodeRecord(dom::element document, TextMatchState& state, MatchFrame& frame,
                            FrameExtras& extras) {
  dom::object record;
  if (document.get_object().get(record) != simdjson::SUCCESS) return TextRecordKind::Damaged;
  TextMatchState next = state;
  MatchFrame shown;
  FrameExtras shownExtras;
  TextRecordKind kind = TextRecordKind::Damaged;
  int members = 0;
  const bool read = EachMember(record, [&](std::string_view key, dom::element v) {
    if (++members > 1) return false;
    if (key == "version" || key == "timestamp" || key == "player_param" ||
        key == "player_type" || key == "msg") {
      kind = TextRecordKind::Skipped;
      return true;
    }
    dom::object body;
    if (v.get_object().get(body) != simdjson::SUCCESS) return false;
    if (key == "show") {
      kind = TextRecordKind::Show;
      return ReadShow(body, next, shown, shownExtras);
    }
    if (key == "playmode") {
      kind = TextRecordKind::PlayMode;
      return ReadPlayMode(body, next);
    }
    if (key == "team") {
      kind = TextRecordKind::Team;
      return ReadTeams(body, next);
    }
    if (key == "server_param") {
      kind = TextRecordKind::ServerParam;
      return ReadServerParams(body, next.serverValues);
    }
    return false;
  });
  if (!read || members != 1) return TextRecordKind::Damaged;
  state = next;
  if (kind == TextRecordKind::Show) {
    frame = shown;
    extras = shownExtras;
  }
  return kind;
}

}  // namespace

struct CJsonRecordDecoder::Parser {
  // The library's parser picks the fastest kernel the processor has.
  dom::parser parser;
  // The parser reads a few bytes past the record's end: records are copied here first.
  std::string padded;
};

CJsonRecordDecoder::CJsonRecordDecoder() : m_parser(std::make_unique<Parser>()) {}

CJsonRecordDecoder::~CJsonRecordDecoder() = default;

TextRecordKind CJsonRecordDecoder::Decode(std::string_view text, TextMatchState& state,
                                          MatchFrame& frame, FrameExtras& extras) {
  std::string& padded = m_parser->padded;
  padded.reserve(text.size() + simdjson::SIMDJSON_PADDING);
  padded.assign(text.data(), text.size());
  dom::element document;
  if (m_parser->parser.parse(padded.data(), padded.size(), false).get(document) !=
      simdjson::SUCCESS) {
    return TextRecordKind::Damaged;
  }
  return DecodeRecord(document, state, frame, extras);
}

bool LooksLikeJson(std::string_view text) {
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    return c == '{' || c == '[';
  }
  return false;
}

std::string_view JsonLogRecord(std::string_view line, bool& closes) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  const auto trimEnd = [&] {
    while (!line.empty() && (space(line.back()) || line.back() == ',')) line.remove_suffix(1);
  };
  while (!line.empty() && space(line.front())) line.remove_prefix(1);
  if (!line.empty() && line.front() == '[') line.remove_prefix(1);
  trimEnd();
  closes = !line.empty() && line.back() == ']';
  if (closes) line.remove_suffix(1);
  trimEnd();
  return line;
}
