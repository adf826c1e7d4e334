#pragma once
// Reads JSON as the soccer server writes its records, where the record stands: no spaces,
// names and strings of plain ASCII without escapes, numbers of at most 15 digits without
// an exponent. Anything else makes it give up (GaveUp), never guess: its caller then reads
// the record with a full JSON parser. What it does read, it reads as simdjson's tree parser
// does (a number written as an integer is the integer's value, so "-0" is 0; a fraction is
// the nearest double). It reads only the text it was given, which must outlive it, but
// loads up to kReadablePast bytes past its end (never taking them for the text's); one
// reader reads one record on one thread.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// A member's name as it stands in a record, quotes and colon included, and the brace or
// comma before it when one is given: compared where the reader stands, 16 bytes at once,
// without looking for the name's end.
class CExpectedName {
 public:
  static constexpr std::size_t kLongest = 13;

  // name: at most kLongest characters, none to be escaped, one fewer with a byte before it.
  constexpr explicit CExpectedName(std::string_view name, char before = '\0')
      : m_name(name), m_size(name.size() + (before != '\0' ? 4 : 3)) {
    std::array<char, 16> bytes{};
    std::array<char, 16> mask{};
    std::size_t at = 0;
    if (before != '\0') bytes[at++] = before;
    bytes[at++] = '"';
    for (std::size_t i = 0; i < name.size(); ++i) bytes[at++] = name[i];
    bytes[at++] = '"';
    bytes[at++] = ':';
    for (std::size_t i = 0; i < at; ++i) mask[i] = static_cast<char>(0xff);
    m_bytes[0] = std::bit_cast<std::uint64_t>(Half(bytes, 0));
    m_bytes[1] = std::bit_cast<std::uint64_t>(Half(bytes, 8));
    m_mask[0] = std::bit_cast<std::uint64_t>(Half(mask, 0));
    m_mask[1] = std::bit_cast<std::uint64_t>(Half(mask, 8));
  }

  constexpr std::string_view Name() const { return m_name; }
  constexpr std::size_t Size() const { return m_size; }
  // Whether the 16 bytes at at begin with the name.
  [[gnu::always_inline]] bool At(const char* at) const {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::memcpy(&first, at, sizeof first);
    std::memcpy(&second, at + 8, sizeof second);
    return (((first ^ m_bytes[0]) & m_mask[0]) | ((second ^ m_bytes[1]) & m_mask[1])) == 0;
  }

 private:
  static constexpr std::array<char, 8> Half(const std::array<char, 16>& bytes, std::size_t from) {
    std::array<char, 8> half{};
    for (std::size_t i = 0; i < 8; ++i) half[i] = bytes[from + i];
    return half;
  }

  std::string_view m_name;
  std::size_t m_size;
  std::uint64_t m_bytes[2] = {};
  std::uint64_t m_mask[2] = {};
};

class CCompactJsonReader {
 public:
  // Bytes after the text's end that must be readable, whatever they hold.
  static constexpr std::size_t kReadablePast = 32;

  explicit CCompactJsonReader(std::string_view text)
      : m_at(text.data()), m_end(text.data() + text.size()) {}

  // Each read below takes one token (a number, a string, a member's name and its colon, a
  // literal or one character) and moves past it; false when it is not there, having given
  // up (Take, Key, String, Number, Null, Skip, AtEnd) or not (TakeIf, Peek).

  const char* Position() const { return m_at; }
  // Goes on where a copy of this reader, of the same text, has read to, as it ended.
  void Follow(const CCompactJsonReader& ahead) {
    m_at = ahead.m_at;
    m_gaveUp = ahead.m_gaveUp;
  }
  bool GaveUp() const { return m_gaveUp; }
  // False, having given up.
  bool GiveUp() {
    m_gaveUp = true;
    return false;
  }

  bool Take(char c) {
    if (m_at < m_end && *m_at == c) {
      ++m_at;
      return true;
    }
    return GiveUp();
  }
  bool Peek(char c) const { return m_at < m_end && *m_at == c; }
  // Takes c when it comes next; never gives up.
  [[gnu::always_inline]] bool TakeIf(char c) {
    if (m_at < m_end && *m_at == c) {
      ++m_at;
      return true;
    }
    return false;
  }
  bool AtEnd() { return m_at == m_end || GiveUp(); }

  bool String(std::string_view& out) {
    if (!Take('"')) return false;
    const char* const begin = m_at;
    const char* at = begin;
    while (at < m_end && kPlain[static_cast<unsigned char>(*at)]) ++at;
    if (at == m_end || *at != '"') return GiveUp();
    out = std::string_view(begin, static_cast<std::size_t>(at - begin));
    m_at = at + 1;
    return true;
  }

  bool Key(std::string_view& key) { return String(key) && Take(':'); }
  // The member's name and colon when they are expected's; false, not giving up, when not.
  [[gnu::always_inline]] bool KeyIs(const CExpectedName& expected, std::string_view& key) {
    if (m_end - m_at < static_cast<std::ptrdiff_t>(expected.Size()) || !expected.At(m_at)) {
      return false;
    }
    key = expected.Name();
    m_at += expected.Size();
    return true;
  }

  // A number: integral tells whether it was written as an integer (whole holds it), else
  // real holds it. A fraction's digits make an integer a double holds exactly, divided by
  // an exact power of ten: one rounding, to the nearest, as the tree parser's own.
  // Inlined for numbers as the server writes them (at most seven digits either side of the
  // point); any other text is read by NumberOtherwise, to the same outcome.
  [[gnu::always_inline]] bool Number(bool& integral, std::int64_t& whole, double& real) {
    return NumberFollowedBy<true>(integral, whole, real);
  }
  // Number, but any byte of the text may follow the number as the server writes it: for
  // a caller that reads what follows as what it expects there, or reads again otherwise.
  [[gnu::always_inline]] bool NumberBeforeAny(bool& integral, std::int64_t& whole, double& real) {
    return NumberFollowedBy<false>(integral, whole, real);
  }

  bool Null() {
    if (m_end - m_at < 4 || std::memcmp(m_at, "null", 4) != 0) return GiveUp();
    m_at += 4;
    return Delimited();
  }

  // Passes over a value no member reads: only a string, number or literal.
  [[gnu::always_inline]] bool Skip() {
    if (m_at == m_end) return GiveUp();
    std::string_view text;
    bool integral = false;
    std::int64_t whole = 0;
    double real = 0;
    switch (*m_at) {
      case '"': return String(text);
      case 'n': return Null();
      case 't': return Literal("true");
      case 'f': return Literal("false");
      default: return Number(integral, whole, real);
    }
  }

 private:
  // Digits of a number a double holds exactly (more give up: theirs may have overflowed),
  // and the powers of ten to divide them by, exact as well.
  static constexpr std::ptrdiff_t kMostDigits = 15;
  static constexpr double kPowersOfTen[kMostDigits + 1] = {
      1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

  // The bytes a string holds as they stand: printable ASCII but the quote and the escape.
  static constexpr auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7f; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
  }();

  static bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

  // Up to eight digits from at on taken into mantissa; how many (eight: there may be more).
  [[gnu::always_inline]] static int Digits(const char* at, std::uint64_t& mantissa) {
    int count = 0;
#pragma GCC unroll 8
    for (; count < 8; ++count) {
      const std::uint64_t digit = static_cast<unsigned char>(at[count]) - std::uint64_t{'0'};
      if (digit > 9) break;
      mantissa = mantissa * 10 + digit;
    }
    return count;
  }

  template <bool delimited>
  [[gnu::always_inline]] bool NumberFollowedBy(bool& integral, std::int64_t& whole, double& real) {
    // Two ways, so that where the digits start is known by the branch taken rather than
    // computed: the digits' reading need not wait for the sign's.
    return *m_at == '-' ? NumberAt<true, delimited>(m_at + 1, integral, whole, real)
                        : NumberAt<false, delimited>(m_at, integral, whole, real);
  }

  // Number from its digits on; the text's padding keeps every byte read here readable, and
  // none past the end is taken. delimited: only a comma or a closing bracket may follow.
  template <bool negative, bool delimited>
  [[gnu::always_inline]] bool NumberAt(const char* const digits, bool& integral,
                                       std::int64_t& whole, double& real) {
    std::uint64_t mantissa = 0;
    const int wholeDigits = Digits(digits, mantissa);
    if (wholeDigits == 0 || wholeDigits == 8 || (wholeDigits > 1 && *digits == '0')) {
      return NumberOtherwise(integral, whole, real);
    }
    const char* at = digits + wholeDigits;
    int fractionDigits = 0;
    if (*at == '.') {
      fractionDigits = Digits(++at, mantissa);
      if (fractionDigits == 0 || fractionDigits == 8) return NumberOtherwise(integral, whole, real);
      at += fractionDigits;
    }
    if (at >= m_end || (delimited && *at != ',' && *at != '}' && *at != ']')) {
      return NumberOtherwise(integral, whole, real);
    }
    m_at = at;
    return Value(negative, mantissa, fractionDigits, integral, whole, real);
  }

  // A number's value from its digits as one integer and how many of them are fractional.
  static bool Value(bool negative, std::uint64_t mantissa, std::ptrdiff_t fractionDigits,
                    bool& integral, std::int64_t& whole, double& real) {
    integral = fractionDigits == 0;
    if (integral) {
      whole = negative ? -static_cast<std::int64_t>(mantissa) : static_cast<std::int64_t>(mantissa);
    } else {
      real = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
      if (negative) real = -real;
    }
    return true;
  }

  // A number read from any text: where it ends (none when it is not one Number reads) and
  // its value.
  struct AnyNumber {
    const char* end = nullptr;
    bool integral = false;
    std::int64_t whole = 0;
    double real = 0;
  };

  // Number for any text, a digit at a time: out of line, and given no reader, so that
  // the inlined readings keep their reader in registers.
  [[gnu::noinline]] static AnyNumber ReadAnyNumber(const char* at, const char* const end) {
    AnyNumber number;
    const bool negative = at < end && *at == '-';
    if (negative) ++at;
    const char* const digits = at;
    std::uint64_t mantissa = 0;
    while (at < end && IsDigit(*at)) mantissa = mantissa * 10 + static_cast<unsigned>(*at++ - '0');
    const std::ptrdiff_t wholeDigits = at - digits;
    if (wholeDigits == 0 || (wholeDigits > 1 && *digits == '0')) return number;
    std::ptrdiff_t fractionDigits = 0;
    if (at < end && *at == '.') {
      const char* const fraction = ++at;
      while (at < end && IsDigit(*at)) mantissa = mantissa * 10 + static_cast<unsigned>(*at++ - '0');
      fractionDigits = at - fraction;
      if (fractionDigits == 0) return number;
    }
    if (wholeDigits + fractionDigits > kMostDigits || at == end ||
        (*at != ',' && *at != '}' && *at != ']')) {
      return number;
    }
    number.end = at;
    Value(negative, mantissa, fractionDigits, number.integral, number.whole, number.real);
    return number;
  }

  bool NumberOtherwise(bool& integral, std::int64_t& whole, double& real) {
    const AnyNumber number = ReadAnyNumber(m_at, m_end);
    if (number.end == nullptr) return GiveUp();
    m_at = number.end;
    integral = number.integral;
    whole = number.whole;
    real = number.real;
    return true;
  }

  bool Delimited() {
    return (m_at < m_end && (*m_at == ',' || *m_at == '}' || *m_at == ']')) || GiveUp();
  }

  bool Literal(std::string_view word) {
    if (static_cast<std::size_t>(m_end - m_at) < word.size() ||
        std::memcmp(m_at, word.data(), word.size()) != 0) {
      return GiveUp();
    }
    m_at += word.size();
    return Delimited();
  }

  const char* m_at;
  const char* const m_end;
  bool m_gaveUp = false;
};

