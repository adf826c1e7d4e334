#include "match/json_records.h"

#include <simdjson.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "match/compact_json_reader.h"
#include "match/show_values.h"

namespace {

namespace dom = simdjson::dom;

static_assert(kJsonRecordPadding >= simdjson::SIMDJSON_PADDING);
static_assert(kJsonRecordPadding >= CCompactJsonReader::kReadablePast);

constexpr std::int64_t kLargestCycle = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kLargestScore = 65535;

// Values of the library's tree, which holds any JSON record.

// Calls visit(key, value) for each member in order; false when value is no object or visit
// refuses a member.
template <typename Visit>
bool EachMember(dom::element value, Visit&& visit) {
  dom::object object;
  if (value.get_object().get(object) != simdjson::SUCCESS) return false;
  for (const dom::key_value_pair member : object) {
    if (!visit(member.key, member.value)) return false;
  }
  return true;
}

// Calls visit(key, index, value) for each member, index naming the member's place in order
// when a reader knows it, else -1 (the tree's names are not compared with order).
template <typename Visit>
bool EachMember(dom::element value, std::span<const CExpectedName>, Visit&& visit) {
  return EachMember(value, [&](std::string_view key, dom::element v) { return visit(key, -1, v); });
}

// Calls visit(element) for each element in order; false when value is no array or visit
// refuses an element.
template <typename Visit>
bool EachElement(dom::element value, Visit&& visit) {
  dom::array array;
  if (value.get_array().get(array) != simdjson::SUCCESS) return false;
  for (const dom::element element : array) {
    if (!visit(element)) return false;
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

bool IsNull(dom::element value) { return value.is_null(); }

// Values where the compact reader stands: a show as the server writes it, read without a
// tree. Reading one moves the reader past it; a value the reader gives up on leaves the
// record to the library (a false then says nothing of the record), any other false is the
// mapping's refusal, as with the tree. In a player read whole in the server's order
// (ordered) anything may follow a number: what follows is read as the next member expected
// there, the player being read again by name when it is not.
template <bool ordered>
struct ReaderValue {
  CCompactJsonReader* reader;
};
using CompactValue = ReaderValue<false>;
using OrderedValue = ReaderValue<true>;

// Calls visit(key, index, value) for each member in order, false when visit refuses one,
// as the tree's EachMember; index is the member's place in order, -1 for a name order lacks.
// Each name is first compared with the one of order expected after the last; a member visit
// passed over is still read past.
template <typename Visit>
bool EachMember(CompactValue value, std::span<const CExpectedName> order, Visit&& visit) {
  CCompactJsonReader& reader = *value.reader;
  if (!reader.Take('{')) return false;
  if (reader.TakeIf('}')) return true;
  std::size_t expected = 0;
  do {
    std::string_view key;
    int index = -1;
    if (!order.empty() && reader.KeyIs(order[expected], key)) {
      index = static_cast<int>(expected);
    } else {
      if (!reader.Key(key)) return false;
      for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i].Name() == key) {
          index = static_cast<int>(i);
          break;
        }
      }
    }
    expected = static_cast<std::size_t>(index + 1) < order.size() ? static_cast<std::size_t>(index + 1) : 0;
    const char* const before = reader.Position();
    if (!visit(key, index, value)) return false;
    if (reader.Position() == before && !reader.Skip()) return false;
  } while (reader.TakeIf(','));
  return reader.Take('}');
}

template <typename Visit>
bool EachMember(CompactValue value, Visit&& visit) {
  return EachMember(value, {}, [&](std::string_view key, int, CompactValue v) { return visit(key, v); });
}

template <typename Visit>
bool EachElement(CompactValue value, Visit&& visit) {
  CCompactJsonReader& reader = *value.reader;
  if (!reader.Take('[')) return false;
  if (reader.TakeIf(']')) return true;
  do {
    if (!visit(value)) return false;
  } while (reader.TakeIf(','));
  return reader.Take(']');
}

template <bool ordered>
[[gnu::always_inline]] inline bool ReadNumber(ReaderValue<ordered> value, bool& integral,
                                              std::int64_t& whole, double& real) {
  if constexpr (ordered) {
    return value.reader->NumberBeforeAny(integral, whole, real);
  } else {
    return value.reader->Number(integral, whole, real);
  }
}

template <bool ordered>
[[gnu::always_inline]] inline bool Number(ReaderValue<ordered> value, double& out) {
  bool integral = false;
  std::int64_t whole = 0;
  double real = 0;
  if (!ReadNumber(value, integral, whole, real)) return false;
  const double read = integral ? static_cast<double>(whole) : real;
  if (!IsShowNumber(read)) return false;
  out = read;
  return true;
}

template <bool ordered>
[[gnu::always_inline]] inline bool Integer(ReaderValue<ordered> value, std::int64_t low,
                                           std::int64_t high, std::int64_t& out) {
  bool integral = false;
  std::int64_t whole = 0;
  double real = 0;
  if (!ReadNumber(value, integral, whole, real)) return false;
  // A fraction is no integer; the library's parser says so.
  if (!integral) return value.reader->GiveUp();
  if (whole < low || whole > high) return false;
  out = whole;
  return true;
}

template <bool ordered>
[[gnu::always_inline]] inline bool Text(ReaderValue<ordered> value, std::string_view& out) {
  return value.reader->String(out);
}

[[gnu::always_inline]] inline bool IsNull(CompactValue value) {
  CCompactJsonReader& reader = *value.reader;
  if (!reader.Peek('n')) return false;
  reader.Null();  // gives up on any other word
  return true;
}

// The records' mapping, the same whichever reader gives the values.

template <typename Value>
bool Cycle(Value value, std::int32_t& out) {
  std::int64_t cycle = 0;
  if (!Integer(value, 0, kLargestCycle, cycle)) return false;
  out = static_cast<std::int32_t>(cycle);
  return true;
}

// {"name":NAME|null,"score":N,...}: a name as the text records take it ("null" and none
// leave the side unnamed).
template <typename Value>
bool ReadTeam(Value value, char (&name)[kTextTeamNameSize], std::int32_t& score) {
  char nextName[kTextTeamNameSize] = {};
  std::int64_t nextScore = 0;
  bool hasScore = false;
  const bool read = EachMember(value, [&](std::string_view key, Value v) {
    if (key == "name") {
      if (IsNull(v)) return true;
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
template <typename Value>
bool ReadTeams(Value teams, TextMatchState& state) {
  TextMatchState next = state;
  bool left = false;
  bool right = false;
  const bool read = EachMember(teams, [&](std::string_view key, Value v) {
    if (key == "l") return left = ReadTeam(v, next.leftTeam, next.scoreLeft);
    if (key == "r") return right = ReadTeam(v, next.rightTeam, next.scoreRight);
    return true;
  });
  if (!read || !left || !right) return false;
  state = next;
  return true;
}

// The ball's members in the order the server writes them.
constexpr std::array kBallOrder = {CExpectedName("x"), CExpectedName("y"), CExpectedName("vx"),
                                   CExpectedName("vy")};

template <typename Value>
bool ReadBall(Value value, ObjectState& ball) {
  int seen = 0;
  const bool read = EachMember(value, kBallOrder, [&](std::string_view key, int, Value v) {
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

// The members of a player object.
enum class PlayerKey {
  Side, Unum, Type, State, X, Y, Vx, Vy, Body, Neck, Quality, Width, Stamina, Effort,
  Recovery, Capacity, FocusSide, FocusUnum, Counter, Other
};

// What a member's name says, and for a counter which one. Told apart by length first: the
// comparisons are then of known sizes, and a player has thirty-odd members.
constexpr PlayerKey PlayerKeyOf(std::string_view key, int& counter) {
  const auto is = [&](std::string_view name) { return key == name; };
  const auto counterIf = [&](PlayerCounter which, std::string_view name) {
    counter = which;
    return is(name) ? PlayerKey::Counter : PlayerKey::Other;
  };
  switch (key.size()) {
    case 1:
      return is("x") ? PlayerKey::X : is("y") ? PlayerKey::Y : PlayerKey::Other;
    case 2:
      if (key[0] == 'v') {
        switch (key[1]) {
          case 'x': return PlayerKey::Vx;
          case 'y': return PlayerKey::Vy;
          case 'q': return PlayerKey::Quality;
          case 'w': return PlayerKey::Width;
          default: return PlayerKey::Other;
        }
      }
      return PlayerKey::Other;
    case 3:
      return counterIf(CounterSay, "say");
    case 4:
      switch (key[0]) {
        case 's': return is("side") ? PlayerKey::Side : PlayerKey::Other;
        case 'u': return is("unum") ? PlayerKey::Unum : PlayerKey::Other;
        case 't': return is("type") ? PlayerKey::Type : counterIf(CounterTurn, "turn");
        case 'b': return is("body") ? PlayerKey::Body : PlayerKey::Other;
        case 'n': return is("neck") ? PlayerKey::Neck : PlayerKey::Other;
        case 'f': return is("fnum") ? PlayerKey::FocusUnum : PlayerKey::Other;
        case 'k': return counterIf(CounterKick, "kick");
        case 'd': return counterIf(CounterDash, "dash");
        case 'm': return counterIf(CounterMove, "move");
        default: return PlayerKey::Other;
      }
    case 5:
      return is("state")   ? PlayerKey::State
             : is("fside") ? PlayerKey::FocusSide
                           : counterIf(CounterCatch, "catch");
    case 6:
      return is("effort") ? PlayerKey::Effort : counterIf(CounterTackle, "tackle");
    case 7:
      return is("stamina") ? PlayerKey::Stamina : counterIf(CounterPointTo, "pointto");
    case 8:
      return is("recovery") ? PlayerKey::Recovery : is("capacity") ? PlayerKey::Capacity : PlayerKey::Other;
    case 9:
      return counterIf(CounterTurnNeck, "turn_neck");
    case 11:
      return is("change_view") ? (counter = CounterChangeView, PlayerKey::Counter)
                               : counterIf(CounterAttentionTo, "attentionto");
    case 12:
      return counterIf(CounterChangeFocus, "change_focus");
    default:
      return PlayerKey::Other;
  }
}

// A player's members in the order the server writes them (the log leaves out the focus
// point's distance and direction, which the viewer passes over, and the monitor protocol
// the counters).
constexpr std::string_view kPlayerMemberNames[] = {
    "side",    "unum",  "type",     "state",     "x",           "y",     "vx",     "vy",
    "body",    "neck",  "vq",       "vw",        "fdist",       "fdir",  "stamina", "effort",
    "recovery", "capacity", "fside", "fnum",     "kick",        "dash",  "turn",   "catch",
    "move",    "turn_neck", "change_view", "say", "tackle",     "pointto", "attentionto",
    "change_focus"};
constexpr std::size_t kPlayerMembers = std::size(kPlayerMemberNames);

// The names as expected where the reader stands, alone (kPlayerOrder) and with what comes
// before each in a player written whole in that order (kPlayerSequence): the object's brace
// before the first, a comma before the others.
template <std::size_t... Places>
constexpr std::array<CExpectedName, sizeof...(Places)> PlayerNames(bool inSequence,
                                                                   std::index_sequence<Places...>) {
  return {CExpectedName(kPlayerMemberNames[Places], !inSequence ? '\0' : Places == 0 ? '{' : ',')...};
}
constexpr auto kPlayerOrder = PlayerNames(false, std::make_index_sequence<kPlayerMembers>{});
constexpr auto kPlayerSequence = PlayerNames(true, std::make_index_sequence<kPlayerMembers>{});

// What the names of kPlayerOrder say, place by place.
struct PlayerName {
  PlayerKey key = PlayerKey::Other;
  int counter = 0;
};
constexpr auto kPlayerNames = [] {
  std::array<PlayerName, kPlayerOrder.size()> names{};
  for (std::size_t i = 0; i < names.size(); ++i) {
    names[i].key = PlayerKeyOf(kPlayerOrder[i].Name(), names[i].counter);
  }
  return names;
}();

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

  // index: the member's place in kPlayerOrder, -1 when not known.
  template <typename Value>
  bool Take(std::string_view key, int index, Value v) {
    PlayerName name;
    if (index >= 0) {
      name = kPlayerNames[static_cast<std::size_t>(index)];
    } else {
      name.key = PlayerKeyOf(key, name.counter);
    }
    return Take(name, v);
  }

  template <typename Value>
  [[gnu::always_inline]] bool Take(PlayerName name, Value v) {
    const int counter = name.counter;
    switch (name.key) {
      case PlayerKey::Side: return Text(v, side);
      case PlayerKey::Unum: return hasUnum = Integer(v, 1, kPlayersPerTeam, unum);
      case PlayerKey::Type: {
        std::int64_t type = 0;
        hasType = Integer(v, -1, 1000, type);
        e.playerType = static_cast<std::int16_t>(type);
        return hasType;
      }
      case PlayerKey::State: {
        std::int64_t state = 0;
        hasState = Integer(v, 0, std::numeric_limits<std::uint32_t>::max(), state);
        e.stateWord = static_cast<std::uint32_t>(state);
        return hasState;
      }
      case PlayerKey::X: return Motion(v, o.x);
      case PlayerKey::Y: return Motion(v, o.y);
      case PlayerKey::Vx: return Motion(v, o.vx);
      case PlayerKey::Vy: return Motion(v, o.vy);
      case PlayerKey::Body: return Motion(v, o.bodyAngle);
      case PlayerKey::Neck: return Motion(v, o.headAngle);
      case PlayerKey::Quality: return Text(v, quality) && (quality == "h" || quality == "l");
      case PlayerKey::Width: return hasWidth = Number(v, width);
      case PlayerKey::Stamina: return StaminaValue(v, stamina[0]);
      case PlayerKey::Effort: return StaminaValue(v, stamina[1]);
      case PlayerKey::Recovery: return StaminaValue(v, stamina[2]);
      case PlayerKey::Capacity: {
        e.carried |= CarriedCapacity;
        double capacity = 0;
        if (!Number(v, capacity)) return false;
        e.capacity = StoredValue(capacity);
        return true;
      }
      case PlayerKey::FocusSide:
        return Text(v, focusSide) && (focusSide == "l" || focusSide == "r");
      case PlayerKey::FocusUnum: return hasFocusUnum = Integer(v, 1, kPlayersPerTeam, focusUnum);
      case PlayerKey::Counter: return TakeCounter(counter, v);
      case PlayerKey::Other: break;
    }
    return true;
  }

  template <typename Value>
  [[gnu::always_inline]] bool Motion(Value v, double& out) {
    ++motion;
    return Number(v, out);
  }

  template <typename Value>
  [[gnu::always_inline]] bool StaminaValue(Value v, double& out) {
    ++staminaSeen;
    return Number(v, out);
  }

  template <typename Value>
  [[gnu::always_inline]] bool TakeCounter(int counter, Value v) {
    std::int64_t count = 0;
    if (!Integer(v, 0, std::numeric_limits<std::uint32_t>::max(), count)) return false;
    e.counters[counter] = StoredCounter(static_cast<std::uint64_t>(count));
    if (counter > lastCounter) lastCounter = counter;
    return true;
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

template <typename Value>
bool ReadPlayerMembers(Value value, PlayerMembers& player) {
  return EachMember(value, kPlayerOrder, [&](std::string_view key, int index, Value v) {
    return player.Take(key, index, v);
  });
}

// Reads the member of place Place when it comes next; false when it cannot be read so.
template <std::size_t Place>
[[gnu::always_inline]] inline bool ReadMemberAt(CCompactJsonReader& reader, PlayerMembers& player) {
  // A copy known when compiling: the name's bytes are compared as constants.
  constexpr CExpectedName kName = kPlayerSequence[Place];
  std::string_view key;
  if (!reader.KeyIs(kName, key)) return true;  // left out
  if constexpr (kPlayerNames[Place].key == PlayerKey::Other) {
    return reader.Skip();
  } else {
    return player.Take(kPlayerNames[Place], OrderedValue{&reader});
  }
}

// Reads a player written whole as the server writes it, the reader at its brace: its
// members in kPlayerOrder's order (any of them left out) from the brace to the brace that
// closes it, each value in the form the server writes and taken by the mapping. Then the
// reader stands at the closing brace; false, the reader where it was, for anything else.
// The members are read by a copy of the reader that stays in registers.
template <std::size_t... Places>
[[gnu::flatten]] bool ReadInServerOrder(CCompactJsonReader& reader, PlayerMembers& player,
                                        std::index_sequence<Places...>) {
  CCompactJsonReader ahead = reader;
  if (!(ReadMemberAt<Places>(ahead, player) && ...) || !ahead.Peek('}')) return false;
  reader.Follow(ahead);
  return true;
}

// A player as the server writes it is read member after member, each name compared with
// the one expected there; any other is read again from its brace by name, to the same
// values and the same damage.
bool ReadPlayerMembers(CompactValue value, PlayerMembers& player) {
  CCompactJsonReader& reader = *value.reader;
  if (ReadInServerOrder(reader, player, std::make_index_sequence<kPlayerMembers>{})) {
    return reader.Take('}');
  }
  player = PlayerMembers{};
  return EachMember(value, kPlayerOrder, [&](std::string_view key, int index, CompactValue v) {
    return player.Take(key, index, v);
  });
}

template <typename Value>
bool ReadPlayer(Value value, MatchFrame& frame, FrameExtras& extras, bool (&seen)[kObjectCount]) {
  PlayerMembers player;
  if (!ReadPlayerMembers(value, player) || !player.Finish()) return false;
  const int index = player.Index();
  if (seen[index]) return false;
  seen[index] = true;
  frame.objects[index] = player.o;
  extras.players[index - 1] = player.e;
  return true;
}

// A show's body. state, frame and extras are the caller's scratch copies, kept only when
// the whole record reads.
template <typename Value>
bool ReadShow(Value show, TextMatchState& state, MatchFrame& frame, FrameExtras& extras) {
  frame = MatchFrame{};
  extras = FrameExtras{};
  bool seen[kObjectCount] = {};
  bool hasTime = false;
  const bool read = EachMember(show, [&](std::string_view key, Value v) {
    if (key == "time") return hasTime = Cycle(v, frame.cycle);
    if (key == "mode") {
      std::string_view name;
      if (!Text(v, name)) return false;
      if (const int mode = PlayModeFromName(name); mode >= 0) state.playMode = mode;
      return true;
    }
    if (key == "team") return ReadTeams(v, state);
    if (key == "ball") {
      if (seen[0] || !ReadBall(v, frame.objects[0])) return false;
      return seen[0] = true;
    }
    if (key == "players") {
      return EachElement(v, [&](Value player) { return ReadPlayer(player, frame, extras, seen); });
    }
    return true;
  });
  if (!read || !hasTime || !seen[0]) return false;
  frame.matchMode = state.playMode;
  frame.scoreLeft = state.scoreLeft;
  frame.scoreRight = state.scoreRight;
  return true;
}

bool ReadPlayMode(dom::element record, TextMatchState& state) {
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

bool ReadServerParams(dom::element record, TextServerValues& values) {
  TextServerValues next = values;
  const bool read = EachMember(record, [&](std::string_view key, dom::element v) {
    if (key == "ball_speed_max") return next.hasBallSpeedMax = Number(v, next.ballSpeedMax);
    if (key == "kickable_margin") {
      return next.hasKickableMargin = Number(v, next.kickableMargin);
    }
    if (key == "ball_decay") return next.hasBallDecay = Number(v, next.ballDecay);
    if (key == "half_time") return next.hasHalfTime = Number(v, next.halfTime);
    if (key == "simulator_step") return next.hasSimulatorStep = Number(v, next.simulatorStep);
    return true;
  });
  if (!read) return false;
  values = next;
  return true;
}

// A record is an object of one member: its kind, and as its value the record's body.
// state, frame and extras are scratch copies, as for ReadShow.
TextRecordKind DecodeRecord(dom::element document, TextMatchState& state, MatchFrame& frame,
                            FrameExtras& extras) {
  TextRecordKind kind = TextRecordKind::Damaged;
  int members = 0;
  const bool read = EachMember(document, [&](std::string_view key, dom::element v) {
    if (++members > 1) return false;
    if (key == "version" || key == "timestamp" || key == "player_param" ||
        key == "player_type" || key == "msg") {
      kind = TextRecordKind::Skipped;
      return true;
    }
    if (!v.is_object()) return false;
    if (key == "show") {
      kind = TextRecordKind::Show;
      return ReadShow(v, state, frame, extras);
    }
    if (key == "playmode") {
      kind = TextRecordKind::PlayMode;
      return ReadPlayMode(v, state);
    }
    if (key == "team") {
      kind = TextRecordKind::Team;
      return ReadTeams(v, state);
    }
    if (key == "server_param") {
      kind = TextRecordKind::ServerParam;
      return ReadServerParams(v, state.serverValues);
    }
    return false;
  });
  return read && members == 1 ? kind : TextRecordKind::Damaged;
}

// Shows, most of a log, are read where they stand when they are written as the server
// writes them; the rest, and any show the compact reader gives up on, by the library.
constexpr std::string_view kShowStart = R"({"show":)";

}  // namespace

struct CJsonRecordDecoder::Parser {
  // The library's parser picks the fastest kernel the processor has.
  dom::parser parser;
  // Records given without room behind them are copied here first.
  std::string padded;
  // A record is read into these, and handed out only when the whole record reads.
  TextMatchState state;
  MatchFrame frame{};
  FrameExtras extras{};

  // room: the bytes readable from text on, at least its size.
  TextRecordKind Read(std::string_view text, std::size_t room, TextMatchState& outState,
                      MatchFrame& outFrame, FrameExtras& outExtras) {
    // Both readers read a few bytes past the record's end.
    if (room < text.size() + kJsonRecordPadding) {
      padded.reserve(text.size() + kJsonRecordPadding);
      padded.assign(text.data(), text.size());
      text = padded;
    }
    state = outState;
    std::optional<TextRecordKind> compact = ReadCompactShow(text);
    if (!compact) state = outState;
    const TextRecordKind kind = compact ? *compact : ReadAny(text);
    if (kind == TextRecordKind::Damaged) return kind;
    outState = state;
    if (kind == TextRecordKind::Show) {
      outFrame = frame;
      outExtras = extras;
    }
    return kind;
  }

  // Show or Damaged; none when the record is no show written as the server writes it.
  std::optional<TextRecordKind> ReadCompactShow(std::string_view text) {
    if (!text.starts_with(kShowStart)) return std::nullopt;
    CCompactJsonReader show(text.substr(kShowStart.size()));
    const bool read =
        ReadShow(CompactValue{&show}, state, frame, extras) && show.Take('}') && show.AtEnd();
    if (show.GaveUp()) return std::nullopt;
    return read ? TextRecordKind::Show : TextRecordKind::Damaged;
  }

  TextRecordKind ReadAny(std::string_view text) {
    dom::element document;
    if (parser.parse(text.data(), text.size(), false).get(document) != simdjson::SUCCESS) {
      return TextRecordKind::Damaged;
    }
    return DecodeRecord(document, state, frame, extras);
  }
};

CJsonRecordDecoder::CJsonRecordDecoder() : m_parser(std::make_unique<Parser>()) {}

CJsonRecordDecoder::~CJsonRecordDecoder() = default;

TextRecordKind CJsonRecordDecoder::Decode(std::string_view text, TextMatchState& state,
                                          MatchFrame& frame, FrameExtras& extras) {
  return m_parser->Read(text, text.size(), state, frame, extras);
}

TextRecordKind CJsonRecordDecoder::DecodeInPlace(std::string_view text, TextMatchState& state,
                                                 MatchFrame& frame, FrameExtras& extras) {
  return m_parser->Read(text, text.size() + kJsonRecordPadding, state, frame, extras);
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
