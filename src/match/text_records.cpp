#include "match/text_records.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "match/show_values.h"

namespace {

constexpr std::string_view kPlayModeNames[kPlayModeCount] = {
    "",
    "before_kick_off",
    "time_over",
    "play_on",
    "kick_off_l",
    "kick_off_r",
    "kick_in_l",
    "kick_in_r",
    "free_kick_l",
    "free_kick_r",
    "corner_kick_l",
    "corner_kick_r",
    "goal_kick_l",
    "goal_kick_r",
    "goal_l",
    "goal_r",
    "drop_ball",
    "offside_l",
    "offside_r",
    "penalty_kick_l",
    "penalty_kick_r",
    "first_half_over",
    "pause",
    "human_judge",
    "foul_charge_l",
    "foul_charge_r",
    "foul_push_l",
    "foul_push_r",
    "foul_multiple_attack_l",
    "foul_multiple_attack_r",
    "foul_ballout_l",
    "foul_ballout_r",
    "back_pass_l",
    "back_pass_r",
    "free_kick_fault_l",
    "free_kick_fault_r",
    "catch_fault_l",
    "catch_fault_r",
    "indirect_free_kick_l",
    "indirect_free_kick_r",
    "penalty_setup_l",
    "penalty_setup_r",
    "penalty_ready_l",
    "penalty_ready_r",
    "penalty_taken_l",
    "penalty_taken_r",
    "penalty_miss_l",
    "penalty_miss_r",
    "penalty_score_l",
    "penalty_score_r",
    "illegal_defense_l",
    "illegal_defense_r",
};

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kShortDecimalDigits = 15;

// What a byte is to the reader, looked up once per byte.
enum ByteClass : std::uint8_t { Plain = 0, Space = 1, Delimiter = 2 };

constexpr std::array<std::uint8_t, 256> kByteClasses = [] {
  std::array<std::uint8_t, 256> table{};
  for (const char c : {' ', '\t', '\r', '\n'}) table[static_cast<unsigned char>(c)] = Space;
  for (const char c : {'(', ')', '"'}) table[static_cast<unsigned char>(c)] = Delimiter;
  return table;
}();

inline std::uint8_t ClassOf(char c) { return kByteClasses[static_cast<unsigned char>(c)]; }

constexpr int kShortIntegerDigits = 18;

// The value of a hexadecimal digit, -1 for any other byte.
constexpr std::array<std::int8_t, 256> kHexDigits = [] {
  std::array<std::int8_t, 256> table{};
  table.fill(-1);
  for (int d = 0; d < 10; ++d) table['0' + d] = static_cast<std::int8_t>(d);
  for (int d = 0; d < 6; ++d) {
    table['a' + d] = static_cast<std::int8_t>(10 + d);
    table['A' + d] = static_cast<std::int8_t>(10 + d);
  }
  return table;
}();

// One player's values as the server writes them, read before any is taken. Left
// uninitialised: ServerPlayerFields gives every field a value on its way to success (clearing
// the whole record for every player cost more than a tenth of a show's reading).
struct ServerPlayer {
  bool right;
  std::int64_t unum;
  std::int64_t type;
  std::uint32_t state;
  double x;
  double y;
  double vx;
  double vy;
  double body;
  double neck;
  bool highQuality;
  double viewWidth;
  double stamina;
  double effort;
  double recovery;
  double capacity;  // 0 without one, as the extras keep it
  bool hasCapacity;
  bool hasFocus;
  bool focusRight;
  std::int64_t focusUnum;
  std::uint16_t counters[kPlayerCounterCount];  // 0 past counterCount
  int counterCount;
};

// Reads a record left to right. A read takes its token and the spaces after it, so the next
// read starts at a token; after a failed read the record is abandoned, so no read needs to
// undo. kClosed: the record's last byte is ')', so every run of digits, letters or spaces
// ends before the last byte and the loops over one need not check for the end.
template <bool kClosed>
class Cursor {
 public:
  static constexpr bool kClosedRecord = kClosed;

  explicit Cursor(std::string_view text) : m_at(text.data()), m_end(text.data() + text.size()) {
    SkipSpace();
  }

  bool Open() { return Take('('); }
  bool Close() { return Take(')'); }
  bool AtClose() const { return m_at < m_end && *m_at == ')'; }
  bool AtOpen() const { return m_at < m_end && *m_at == '('; }
  bool AtEnd() const { return m_at >= m_end; }
  // Whether the next two non-space bytes are "((" (an object group).
  bool AtNestedOpen() const {
    if (!AtOpen()) return false;
    const char* next = m_at + 1;
    while (next < m_end && ClassOf(*next) == Space) ++next;
    return next < m_end && *next == '(';
  }

  // A run of bytes up to a space, a parenthesis or a quote; empty when there is none.
  std::string_view Atom() {
    if (m_at >= m_end) return {};
    const char* begin = m_at;
    while (InRun(m_at) && ClassOf(*m_at) == Plain) ++m_at;
    const std::string_view atom(begin, static_cast<std::size_t>(m_at - begin));
    SkipSpaceAfterRun();
    return atom;
  }

  bool Real(double& out) {
    double value = 0;
    if (!ShortDecimal(value)) {
      const std::string_view atom = Atom();
      if (atom.empty()) return false;
      const auto [end, error] = std::from_chars(atom.data(), atom.data() + atom.size(), value);
      if (error != std::errc() || end != atom.data() + atom.size()) return false;
    }
    if (!IsShowNumber(value)) return false;
    out = value;
    return true;
  }

  bool Integer(std::int64_t low, std::int64_t high, std::int64_t& out) {
    std::int64_t value = 0;
    if (!ShortInteger(value)) {
      const std::string_view atom = Atom();
      const auto [end, error] = std::from_chars(atom.data(), atom.data() + atom.size(), value);
      if (atom.empty() || error != std::errc() || end != atom.data() + atom.size()) return false;
    }
    if (value < low || value > high) return false;
    out = value;
    return true;
  }

  // A 32-bit word written in hexadecimal with a "0x" prefix, or in decimal.
  bool Word(std::uint32_t& out) {
    if (ShortHexWord(out)) return true;
    std::string_view atom = Atom();
    int base = 10;
    if (atom.size() > 2 && atom[0] == '0' && (atom[1] == 'x' || atom[1] == 'X')) {
      atom.remove_prefix(2);
      base = 16;
    }
    std::uint32_t value = 0;
    const auto [end, error] =
        std::from_chars(atom.data(), atom.data() + atom.size(), value, base);
    if (atom.empty() || error != std::errc() || end != atom.data() + atom.size()) return false;
    out = value;
    return true;
  }

  // A player group in the one form the server writes, "((l 1) 0 0x9 X Y VX VY BODY NECK
  // (v h 180) [(fp 0 0) ](s S E R [C]) [(f l 8) ](c K D ...))", with one space between its
  // tokens and every number in its short form: read in one pass with a fixed order of
  // expectations, no search for tags and no skipping of spaces. On anything else it leaves
  // the cursor alone and nothing is taken, for the general reading to read the group as it
  // would otherwise, to the same values. Only in a closed record, whose runs end before its end.
  bool ServerPlayerGroup(ServerPlayer& out) {
    static_assert(kClosed);
    const char* const start = m_at;
    if (ServerPlayerFields(out)) return true;
    m_at = start;
    return false;
  }

  // Skips to the parenthesis that closes a group already opened, over nested groups and
  // quoted texts.
  bool SkipRest() {
    std::size_t depth = 1;
    while (m_at < m_end) {
      const char c = *m_at;
      if (ClassOf(c) != Delimiter) {
        ++m_at;
        continue;
      }
      if (c == '"') {
        if (!Quoted()) return false;
        continue;
      }
      ++m_at;
      if (c == '(') {
        ++depth;
      } else if (--depth == 0) {
        SkipSpace();
        return true;
      }
    }
    return false;
  }

 private:
  // Whether p may be read in a run the cursor is in.
  bool InRun(const char* p) const { return kClosed || p < m_end; }

  void SkipSpace() {
    // Tokens are mostly one space apart: that case costs no loop.
    if (m_at < m_end && *m_at == ' ') ++m_at;
    while (m_at < m_end && ClassOf(*m_at) == Space) ++m_at;
  }
  // After a run of digits or letters the cursor is at a byte of the record; in a closed
  // record so is every byte of the spaces after it.
  void SkipSpaceAfterRun() {
    if constexpr (kClosed) {
      if (*m_at == ' ') ++m_at;
      while (ClassOf(*m_at) == Space) ++m_at;
    } else {
      SkipSpace();
    }
  }
  bool Take(char c) {
    if (m_at >= m_end || *m_at != c) return false;
    ++m_at;
    SkipSpace();
    return true;
  }

  // A double-quoted text at the cursor; a backslash keeps the byte after it. Spaces after it
  // are left to the caller's scan.
  bool Quoted() {
    ++m_at;
    while (m_at < m_end) {
      const char c = *m_at++;
      if (c == '"') return true;
      if (c == '\\' && m_at < m_end) ++m_at;
    }
    return false;
  }

  // The server writes numbers like "-49.1588": up to 15 digits, no exponent. Both the digits
  // and the power of ten are exact doubles, so one division rounds as a full conversion
  // would. Leaves the cursor alone for any other form, which the full conversion reads.
  bool ShortDecimal(double& out) {
    if (m_at >= m_end) return false;
    const char* p = m_at;
    const bool negative = *p == '-';
    if (negative) ++p;
    const char* const first = p;
    std::uint64_t digits = 0;
    while (InRun(p) && IsDigit(*p)) digits = digits * 10 + static_cast<std::uint64_t>(*p++ - '0');
    const char* const point = p;
    if (InRun(p) && *p == '.') {
      ++p;
      while (InRun(p) && IsDigit(*p)) digits = digits * 10 + static_cast<std::uint64_t>(*p++ - '0');
    }
    const long fraction = p > point ? p - point - 1 : 0;
    const long count = (point - first) + fraction;
    if (count == 0 || count > kShortDecimalDigits) return false;
    if (InRun(p) && ClassOf(*p) == Plain) return false;
    const double value = static_cast<double>(digits) / kPowersOfTen[fraction];
    out = negative ? -value : value;
    m_at = p;
    SkipSpaceAfterRun();
    return true;
  }

  // Integers as the server writes them: an optional minus and up to 18 digits, so the value
  // cannot overflow. Leaves the cursor alone for any other form, which the full conversion
  // reads (or rejects).
  bool ShortInteger(std::int64_t& out) {
    if (m_at >= m_end) return false;
    const char* p = m_at;
    const bool negative = *p == '-';
    if (negative) ++p;
    const char* const first = p;
    // Unsigned, so that more digits than the short form takes wrap harmlessly before the
    // count turns them down.
    std::uint64_t digits = 0;
    if constexpr (kClosed) {
      while (IsDigit(*p)) digits = digits * 10 + static_cast<std::uint64_t>(*p++ - '0');
      if (p - first > kShortIntegerDigits) return false;
    } else {
      while (p < m_end && p - first < kShortIntegerDigits && IsDigit(*p)) {
        digits = digits * 10 + static_cast<std::uint64_t>(*p++ - '0');
      }
    }
    if (p == first || (InRun(p) && ClassOf(*p) == Plain)) return false;
    const auto value = static_cast<std::int64_t>(digits);
    out = negative ? -value : value;
    m_at = p;
    SkipSpaceAfterRun();
    return true;
  }

  // A state word as the server writes it: "0x" and one to eight hexadecimal digits. Leaves
  // the cursor alone for any other form.
  bool ShortHexWord(std::uint32_t& out) {
    const char* p = m_at;
    if (m_end - p < 3 || p[0] != '0' || (p[1] != 'x' && p[1] != 'X')) return false;
    p += 2;
    const char* const first = p;
    std::uint32_t value = 0;
    if constexpr (kClosed) {
      // Wraps past eight digits, which the count then turns down.
      for (int digit = kHexDigits[static_cast<unsigned char>(*p)]; digit >= 0;
           digit = kHexDigits[static_cast<unsigned char>(*++p)]) {
        value = value << 4 | static_cast<std::uint32_t>(digit);
      }
      if (p - first > 8) return false;
    } else {
      while (p < m_end && p - first < 8) {
        const int digit = kHexDigits[static_cast<unsigned char>(*p)];
        if (digit < 0) break;
        value = value << 4 | static_cast<std::uint32_t>(digit);
        ++p;
      }
    }
    if (p == first || (InRun(p) && ClassOf(*p) == Plain)) return false;
    out = value;
    m_at = p;
    SkipSpaceAfterRun();
    return true;
  }

  bool ServerPlayerFields(ServerPlayer& out) {
    if (m_end - m_at < 4 || m_at[0] != '(' || m_at[1] != '(' || m_at[3] != ' ' ||
        (m_at[2] != 'l' && m_at[2] != 'r')) {
      return false;
    }
    out.right = m_at[2] == 'r';
    out.capacity = 0;
    out.focusRight = false;
    out.focusUnum = 0;
    std::fill(std::begin(out.counters), std::end(out.counters), std::uint16_t{0});
    out.counterCount = 0;
    m_at += 4;
    if (!ServerCount<')'>(out.unum) || out.unum < 1 || out.unum > kPlayersPerTeam ||
        !Literal(" ") || !ServerCount<' '>(out.type) || out.type > kHighestPlayerType ||
        !ServerHex(out.state) || !ServerDecimal<' '>(out.x) ||
        !ServerDecimal<' '>(out.y) || !ServerDecimal<' '>(out.vx) ||
        !ServerDecimal<' '>(out.vy) || !ServerDecimal<' '>(out.body) ||
        !ServerDecimal<' '>(out.neck) || !Literal("(v ")) {
      return false;
    }
    if (m_end - m_at < 2 || (m_at[0] != 'h' && m_at[0] != 'l') || m_at[1] != ' ') return false;
    out.highQuality = m_at[0] == 'h';
    m_at += 2;
    if (!ServerDecimal<')'>(out.viewWidth) || !Literal(" (")) return false;
    Literal("fp 0 0) (");
    const char* end = nullptr;
    if (!Literal("s ") || !ServerDecimal<' '>(out.stamina) ||
        !ServerDecimal<' '>(out.effort) || !ServerDecimalAt(out.recovery, end) ||
        (*end != ' ' && *end != ')')) {
      return false;
    }
    m_at = end + 1;
    out.hasCapacity = *end == ' ';
    if (out.hasCapacity && !ServerDecimal<')'>(out.capacity)) return false;
    if (!Literal(" (")) return false;
    out.hasFocus = Literal("f ");
    if (out.hasFocus) {
      if (m_end - m_at < 2 || (m_at[0] != 'l' && m_at[0] != 'r') || m_at[1] != ' ') return false;
      out.focusRight = m_at[0] == 'r';
      m_at += 2;
      if (!ServerCount<')'>(out.focusUnum) || out.focusUnum < 1 ||
          out.focusUnum > kPlayersPerTeam || !Literal(" (")) {
        return false;
      }
    }
    if (!Literal("c ")) return false;
    do {
      std::int64_t value = 0;
      if (out.counterCount == kPlayerCounterCount || !ServerCountAt(value, end)) return false;
      out.counters[out.counterCount++] = StoredCounter(static_cast<std::uint64_t>(value));
      m_at = end + 1;
    } while (*end == ' ');
    if (*end != ')' || !Literal(")")) return false;
    SkipSpace();
    return true;
  }

  // The bytes of text at the cursor, taken; false (the cursor where it was) otherwise.
  template <std::size_t N>
  bool Literal(const char (&text)[N]) {
    constexpr std::size_t kLength = N - 1;
    if (m_end - m_at < static_cast<std::ptrdiff_t>(kLength)) return false;
    if (!SameBytes<0, std::min<std::size_t>(kLength, 8)>(text) ||
        !SameBytes<8, kLength - std::min<std::size_t>(kLength, 8)>(text)) {
      return false;
    }
    m_at += kLength;
    return true;
  }
  // Whether the count bytes of text from offset on are those at the cursor, compared as one
  // word of that many bytes.
  template <std::size_t kOffset, std::size_t kCount, std::size_t N>
  bool SameBytes(const char (&text)[N]) const {
    if constexpr (kCount == 0) {
      return true;
    } else {
      std::uint64_t here = 0;
      std::uint64_t there = 0;
      std::memcpy(&here, m_at + kOffset, kCount);
      std::memcpy(&there, text + kOffset, kCount);
      return here == there;
    }
  }

  // The reads of ServerPlayerFields, each at a byte of the record (the one after a space or a
  // literal that held room for it). ServerDecimalAt and ServerCountAt read the number there as
  // ShortDecimal and ShortInteger would and say where it ends, leaving the cursor; the others
  // also take the byte after the number, which must be kAfter.
  bool ServerDecimalAt(double& out, const char*& end) const {
    // The sign taken without a branch: it is as often there as not.
    const bool negative = *m_at == '-';
    const char* const first = m_at + negative;
    std::uint64_t digits = 0;
    const char* p = TakeDigits(first, digits);
    const long whole = p - first;
    long fraction = 0;
    if (*p == '.') {
      const char* const point = p;
      p = TakeDigits(point + 1, digits);
      fraction = p - point - 1;
    }
    // Up to six whole digits stay below the largest value a show may hold, so that needs no
    // test; longer numbers are left to the general reading, as are empty ones and those of
    // more digits than the division takes exactly.
    static_assert(kLargestShowValue >= 1e6);
    if (whole > 6 || static_cast<unsigned long>(whole + fraction - 1) >= kShortDecimalDigits) {
      return false;
    }
    // Signed, as fifteen digits fit: the conversion then needs no test of the top bit.
    const double value =
        static_cast<double>(static_cast<std::int64_t>(digits)) / kPowersOfTen[fraction];
    out = std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) ^
                                std::uint64_t{negative} << 63);
    end = p;
    return true;
  }
  template <char kAfter>
  bool ServerDecimal(double& out) {
    const char* end = nullptr;
    if (!ServerDecimalAt(out, end) || *end != kAfter) return false;
    m_at = end + 1;
    return true;
  }
  // One to nine digits, no sign: a count or a number within a 32-bit word.
  bool ServerCountAt(std::int64_t& out, const char*& end) const {
    std::uint64_t digits = 0;
    const char* const p = TakeDigits(m_at, digits);
    if (static_cast<unsigned long>(p - m_at - 1) >= 9) return false;
    out = static_cast<std::int64_t>(digits);
    end = p;
    return true;
  }
  template <char kAfter>
  bool ServerCount(std::int64_t& out) {
    const char* end = nullptr;
    if (!ServerCountAt(out, end) || *end != kAfter) return false;
    m_at = end + 1;
    return true;
  }
  // "0x" and one to eight hexadecimal digits, then a space.
  bool ServerHex(std::uint32_t& out) {
    if (m_end - m_at < 3 || m_at[0] != '0' || m_at[1] != 'x') return false;
    const char* p = m_at + 2;
    std::uint32_t value = 0;
    for (int digit = kHexDigits[static_cast<unsigned char>(*p)]; digit >= 0;
         digit = kHexDigits[static_cast<unsigned char>(*++p)]) {
      value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    if (p == m_at + 2 || p - m_at > 10 || *p != ' ') return false;
    out = value;
    m_at = p + 1;
    return true;
  }

  static bool IsDigit(char c) { return static_cast<unsigned>(c - '0') <= 9; }
  // Adds the digits from p on to digits (wrapping past nineteen); returns where they end,
  // which must be within the record.
  static const char* TakeDigits(const char* p, std::uint64_t& digits) {
    for (unsigned d = static_cast<unsigned char>(*p) - '0'; d <= 9;
         d = static_cast<unsigned char>(*++p) - '0') {
      digits = digits * 10 + d;
    }
    return p;
  }

  const char* m_at;
  const char* const m_end;
};

constexpr std::int64_t kLargestCycle = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kLargestScore = 65535;

template <class In>
bool ReadCycle(In& in, std::int32_t& cycle) {
  std::int64_t value = 0;
  if (!in.Integer(0, kLargestCycle, value)) return false;
  cycle = static_cast<std::int32_t>(value);
  return true;
}

template <class In>
bool ReadTeamName(In& in, char (&out)[kTextTeamNameSize]) {
  const std::string_view name = in.Atom();
  if (name.empty() || name.size() >= kTextTeamNameSize) return false;
  std::memset(out, 0, kTextTeamNameSize);
  if (name != "null") std::memcpy(out, name.data(), name.size());
  return true;
}

// LEFT RIGHT SCORE_L SCORE_R [penalty counts...] up to the closing parenthesis.
template <class In>
bool ReadTeams(In& in, TextMatchState& state) {
  TextMatchState next = state;
  std::int64_t left = 0;
  std::int64_t right = 0;
  if (!ReadTeamName(in, next.leftTeam) || !ReadTeamName(in, next.rightTeam) ||
      !in.Integer(0, kLargestScore, left) || !in.Integer(0, kLargestScore, right)) {
    return false;
  }
  while (!in.AtClose()) {
    std::int64_t penalties = 0;
    if (!in.Integer(0, kLargestScore, penalties)) return false;
  }
  if (!in.Close()) return false;
  next.scoreLeft = static_cast<std::int32_t>(left);
  next.scoreRight = static_cast<std::int32_t>(right);
  state = next;
  return true;
}

// (v Q WIDTH) after its tag.
template <class In>
bool ReadView(In& in, ObjectState& o) {
  const std::string_view quality = in.Atom();
  double width = 0;
  if ((quality != "h" && quality != "l") || !in.Real(width)) return false;
  return SetView(quality == "h", width, o) && in.Close();
}

// (s STAMINA EFFORT RECOVERY [CAPACITY]) after its tag.
template <class In>
bool ReadStamina(In& in, ObjectState& o, PlayerExtras* extras) {
  double stamina = 0;
  double effort = 0;
  double recovery = 0;
  double capacity = 0;
  if (!in.Real(stamina) || !in.Real(effort) || !in.Real(recovery)) return false;
  const bool hasCapacity = !in.AtClose();
  if (hasCapacity && !in.Real(capacity)) return false;
  if (!in.Close()) return false;
  SetStamina(stamina, effort, recovery, o);
  if (extras != nullptr) {
    extras->stamina = StoredValue(stamina);
    extras->effort = StoredValue(effort);
    extras->recovery = StoredValue(recovery);
    extras->capacity = StoredValue(capacity);
    extras->carried |= CarriedStamina | (hasCapacity ? CarriedCapacity : 0);
  }
  return true;
}

// (f SIDE UNUM) after its tag.
template <class In>
bool ReadFocus(In& in, PlayerExtras* extras) {
  const std::string_view side = in.Atom();
  std::int64_t unum = 0;
  if ((side != "l" && side != "r") || !in.Integer(1, kPlayersPerTeam, unum) || !in.Close()) {
    return false;
  }
  if (extras != nullptr) {
    extras->focusSide = side == "l" ? -1 : +1;
    extras->focusUnum = static_cast<std::int8_t>(unum);
    extras->carried |= CarriedFocus;
  }
  return true;
}

// (c KICK DASH ...) after its tag: as many counters as the server's version writes.
template <class In>
bool ReadCounters(In& in, PlayerExtras* extras) {
  std::uint16_t counters[kPlayerCounterCount] = {};
  int count = 0;
  while (!in.AtClose()) {
    std::int64_t value = 0;
    if (count == kPlayerCounterCount ||
        !in.Integer(0, std::numeric_limits<std::uint32_t>::max(), value)) {
      return false;
    }
    counters[count++] = StoredCounter(static_cast<std::uint64_t>(value));
  }
  if (!in.Close()) return false;
  if (extras != nullptr) {
    std::copy(std::begin(counters), std::end(counters), std::begin(extras->counters));
    extras->counterCount = static_cast<std::uint8_t>(count);
    extras->carried |= CarriedCounters;
  }
  return true;
}

// ((SIDE UNUM) TYPE STATE X Y VX VY BODY NECK [POINT_X POINT_Y] groups...) after "((SIDE".
template <class In>
bool ReadPlayer(In& in, std::string_view side, MatchFrame& frame,
                bool (&seen)[kObjectCount], FrameExtras* extras) {
  std::int64_t unum = 0;
  if ((side != "l" && side != "r") || !in.Integer(1, kPlayersPerTeam, unum) || !in.Close()) {
    return false;
  }
  const int index = static_cast<int>(unum) + (side == "r" ? kPlayersPerTeam : 0);
  if (seen[index]) return false;
  seen[index] = true;
  ObjectState& o = frame.objects[index];
  std::int64_t type = 0;
  std::uint32_t state = 0;
  if (!in.Integer(kLowestPlayerType, kHighestPlayerType, type) || !in.Word(state)) return false;
  if (!in.Real(o.x) || !in.Real(o.y) || !in.Real(o.vx) || !in.Real(o.vy) ||
      !in.Real(o.bodyAngle) || !in.Real(o.headAngle)) {
    return false;
  }
  o.modeFlags = static_cast<std::int32_t>(state);
  PlayerExtras* e = extras != nullptr ? &extras->players[index - 1] : nullptr;
  if (e != nullptr) {
    e->playerType = static_cast<std::int16_t>(type);
    e->stateWord = state;
    e->carried |= CarriedType | CarriedState;
  }
  o.speed = std::sqrt(o.vx * o.vx + o.vy * o.vy);
  if (!in.AtOpen() && !in.AtClose()) {
    double pointX = 0;
    double pointY = 0;
    if (!in.Real(pointX) || !in.Real(pointY)) return false;
  }
  while (!in.AtClose()) {
    if (!in.Open()) return false;
    const std::string_view tag = in.Atom();
    bool ok = false;
    if (tag == "v") {
      ok = ReadView(in, o);
    } else if (tag == "s") {
      ok = ReadStamina(in, o, e);
    } else if (tag == "f") {
      ok = ReadFocus(in, e);
    } else if (tag == "c") {
      ok = ReadCounters(in, e);
    } else {
      ok = !tag.empty() && in.SkipRest();
    }
    if (!ok) return false;
  }
  return in.Close();
}

// Takes a player read by ServerPlayerGroup as ReadPlayer takes the same group.
bool TakeServerPlayer(const ServerPlayer& p, MatchFrame& frame, bool (&seen)[kObjectCount],
                      FrameExtras* extras) {
  const int index = static_cast<int>(p.unum) + (p.right ? kPlayersPerTeam : 0);
  if (seen[index]) return false;
  seen[index] = true;
  ObjectState& o = frame.objects[index];
  o.x = p.x;
  o.y = p.y;
  o.vx = p.vx;
  o.vy = p.vy;
  o.bodyAngle = p.body;
  o.headAngle = p.neck;
  o.modeFlags = static_cast<std::int32_t>(p.state);
  o.speed = std::sqrt(o.vx * o.vx + o.vy * o.vy);
  if (!SetView(p.highQuality, p.viewWidth, o)) return false;
  SetStamina(p.stamina, p.effort, p.recovery, o);
  if (extras == nullptr) return true;
  PlayerExtras& e = extras->players[index - 1];
  e.playerType = static_cast<std::int16_t>(p.type);
  e.stateWord = p.state;
  e.stamina = StoredValue(p.stamina);
  e.effort = StoredValue(p.effort);
  e.recovery = StoredValue(p.recovery);
  e.capacity = StoredValue(p.capacity);
  e.carried |= CarriedType | CarriedState | CarriedStamina | CarriedCounters |
               (p.hasCapacity ? CarriedCapacity : 0);
  if (p.hasFocus) {
    e.focusSide = p.focusRight ? +1 : -1;
    e.focusUnum = static_cast<std::int8_t>(p.focusUnum);
    e.carried |= CarriedFocus;
  }
  std::copy(std::begin(p.counters), std::end(p.counters), std::begin(e.counters));
  e.counterCount = static_cast<std::uint8_t>(p.counterCount);
  return true;
}

// ((b) X Y VX VY) after "((".
template <class In>
bool ReadBall(In& in, ObjectState& ball) {
  return in.Close() && in.Real(ball.x) && in.Real(ball.y) && in.Real(ball.vx) &&
         in.Real(ball.vy) && in.Close();
}

// CYCLE [(pm N)] [(tm ...)] ((b) ...) ((SIDE UNUM) ...)... up to the closing parenthesis.
template <class In>
bool ReadShow(In& in, TextMatchState& state, MatchFrame& frame, FrameExtras* extras) {
  MatchFrame next{};
  // Filled in place: a show that fails leaves the caller's extras of no meaning, as its
  // frame is not taken.
  if (extras != nullptr) *extras = FrameExtras{};
  TextMatchState after = state;
  bool seen[kObjectCount] = {};
  if (!ReadCycle(in, next.cycle)) return false;
  while (!in.AtClose()) {
    if constexpr (In::kClosedRecord) {
      ServerPlayer player;
      if (in.ServerPlayerGroup(player)) {
        if (!TakeServerPlayer(player, next, seen, extras)) return false;
        continue;
      }
    }
    if (in.AtNestedOpen()) {
      in.Open();
      in.Open();
      const std::string_view what = in.Atom();
      if (what == "b") {
        if (seen[0] || !ReadBall(in, next.objects[0])) return false;
        seen[0] = true;
      } else if (!ReadPlayer(in, what, next, seen, extras)) {
        return false;
      }
      continue;
    }
    if (!in.Open()) return false;
    const std::string_view tag = in.Atom();
    if (tag == "pm") {
      std::int64_t mode = 0;
      if (!in.Integer(0, std::numeric_limits<std::int32_t>::max(), mode) || !in.Close()) {
        return false;
      }
      if (mode < kPlayModeCount) after.playMode = static_cast<std::int32_t>(mode);
    } else if (tag == "tm") {
      if (!ReadTeams(in, after)) return false;
    } else if (tag.empty() || !in.SkipRest()) {
      return false;
    }
  }
  if (!in.Close() || !in.AtEnd() || !seen[0]) return false;
  next.matchMode = after.playMode;
  next.scoreLeft = after.scoreLeft;
  next.scoreRight = after.scoreRight;
  state = after;
  frame = next;
  return true;
}

// (NAME VALUE) pairs up to the closing parenthesis; VALUE a number, a word or a quoted text.
template <class In>
bool ReadServerParams(In& in, TextServerValues& values) {
  TextServerValues next = values;
  while (!in.AtClose()) {
    if (!in.Open()) return false;
    const std::string_view name = in.Atom();
    if (name.empty()) return false;
    if (name == "ball_speed_max" || name == "kickable_margin" || name == "ball_decay" ||
        name == "half_time" || name == "simulator_step") {
      double value = 0;
      if (!in.Real(value) || !in.Close()) return false;
      if (name == "ball_speed_max") {
        next.hasBallSpeedMax = true;
        next.ballSpeedMax = value;
      } else if (name == "ball_decay") {
        next.hasBallDecay = true;
        next.ballDecay = value;
      } else if (name == "half_time") {
        next.hasHalfTime = true;
        next.halfTime = value;
      } else if (name == "simulator_step") {
        next.hasSimulatorStep = true;
        next.simulatorStep = value;
      } else {
        next.hasKickableMargin = true;
        next.kickableMargin = value;
      }
    } else if (!in.SkipRest()) {
      return false;
    }
  }
  if (!in.Close() || !in.AtEnd()) return false;
  values = next;
  return true;
}

// One function with every read of the record inlined: the cursor then stays in registers
// instead of being stored and loaded again around each read (a fifth less time for a show).
template <bool kClosed>
[[gnu::flatten]] TextRecordKind DecodeWith(std::string_view text, TextMatchState& state,
                                           MatchFrame& frame, FrameExtras* extras) {
  Cursor<kClosed> in(text);
  if (!in.Open()) return TextRecordKind::Damaged;
  const std::string_view tag = in.Atom();
  if (tag == "show") {
    return ReadShow(in, state, frame, extras) ? TextRecordKind::Show : TextRecordKind::Damaged;
  }
  if (tag == "playmode") {
    std::int32_t cycle = 0;
    const std::string_view name = ReadCycle(in, cycle) ? in.Atom() : std::string_view();
    if (name.empty() || !in.Close() || !in.AtEnd()) return TextRecordKind::Damaged;
    if (const int mode = PlayModeFromName(name); mode >= 0) state.playMode = mode;
    return TextRecordKind::PlayMode;
  }
  if (tag == "team") {
    std::int32_t cycle = 0;
    TextMatchState next = state;
    if (!ReadCycle(in, cycle) || !ReadTeams(in, next) || !in.AtEnd()) {
      return TextRecordKind::Damaged;
    }
    state = next;
    return TextRecordKind::Team;
  }
  if (tag == "server_param") {
    return ReadServerParams(in, state.serverValues) ? TextRecordKind::ServerParam
                                                    : TextRecordKind::Damaged;
  }
  if (tag == "player_param" || tag == "player_type" || tag == "msg") {
    return TextRecordKind::Skipped;
  }
  return TextRecordKind::Damaged;
}

TextRecordKind DecodeRecord(std::string_view text, TextMatchState& state, MatchFrame& frame,
                            FrameExtras* extras) {
  return text.ends_with(')') ? DecodeWith<true>(text, state, frame, extras)
                             : DecodeWith<false>(text, state, frame, extras);
}

}  // namespace

int PlayModeFromName(std::string_view name) {
  for (int mode = 1; mode < kPlayModeCount; ++mode) {
    if (kPlayModeNames[mode] == name) return mode;
  }
  return -1;
}

std::string_view PlayModeName(int mode) {
  return mode >= 0 && mode < kPlayModeCount ? kPlayModeNames[mode] : std::string_view();
}

TextRecordKind DecodeTextRecord(std::string_view text, TextMatchState& state,
                                MatchFrame& frame) {
  return DecodeRecord(text, state, frame, nullptr);
}

TextRecordKind DecodeTextRecord(std::string_view text, TextMatchState& state, MatchFrame& frame,
                                FrameExtras& extras) {
  return DecodeRecord(text, state, frame, &extras);
}
