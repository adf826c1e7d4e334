#pragma once
// Reads JSON as the soccer server writes its records, where the record stands: no spaces,
// names and strings of plain ASCII without escapes, numbers of at most 15 digits without
// an exponent. Anything else makes it give up (GaveUp), never guess: its caller then reads
// the record with a full JSON parser. What it does read, it reads as simdjson's tree parser
// does (a number written as an integer is the integer's value, so "-0" is 0; a fraction is
// the nearest double). It reads only the text it was given, which must outlive it; one
// reader reads one record on one thread.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// A member's name as it stands in a record, quotes and colon included: compared where the
// reader stands, 16 bytes at once, without looking for the name's end.
class CExpectedName {
 public:
  static constexpr std::size_t kLongest = 13;

  // name: at most kLongest characters, none to be escaped.
  constexpr explicit CExpectedName(std::string_view name) : m_name(name) {
    std::array<char, 16> bytes{};
    std::array<char, 16> mask{};
    bytes[0] = '"';
    for (std::size_t i = 0; i < name.size(); ++i) bytes[i + 1] = name[i];
    bytes[name.size() + 1] = '"';
    bytes[name.size() + 2] = ':';
    for (std::size_t i = 0; i < name.size() + 3; ++i) mask[i] = static_cast<char>(0xff);
    m_bytes[0] = std::bit_cast<std::uint64_t>(Half(bytes, 0));
    m_bytes[1] = std::bit_cast<std::uint64_t>(Half(bytes, 8));
    m_mask[0] = std::bit_cast<std::uint64_t>(Half(mask, 0));
    m_mask[1] = std::bit_cast<std::uint64_t>(Half(mask, 8));
  }

  constexpr std::string_view Name() const { return m_name; }
  constexpr std::size_t Size() const { return m_name.size() + 3; }
  // Whether the 16 bytes at at begin with the name.
  bool At(const char* at) const {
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
  std::uint64_t m_bytes[2] = {};
  std::uint64_t m_mask[2] = {};
};

class CCompactJsonReader {
 public:
  explicit CCompactJsonReader(std::string_view text)
      : m_at(text.data()), m_end(text.data() + text.size()) {}

  // Each read below takes one token (a number, a string, a member's name and its colon, a
  // literal or one character) and moves past it; false when it is not there, having given
  // up (Take, Key, String, Number, Null, Skip, AtEnd) or not (TakeIf, Peek).

  const char* Position() const { return m_at; }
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
  bool TakeIf(char c) {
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
  bool KeyIs(const CExpectedName& expected, std::string_view& key) {
    if (m_end - m_at < 16 || !expected.At(m_at)) return false;
    key = expected.Name();
    m_at += expected.Size();
    return true;
  }

  // A number: integral tells whether it was written as an integer (whole holds it), else
  // real holds it. A fraction's digits make an integer a double holds exactly, divided by
  // an exact power of ten: one rounding, to the nearest, as the tree parser's own.
  bool Number(bool& integral, std::int64_t& whole, double& real) {
    const char* at = m_at;
    const bool negative = at < m_end && *at == '-';
    if (negative) ++at;
    const char* const digits = at;
    std::uint64_t mantissa = 0;
    while (at < m_end && IsDigit(*at)) mantissa = mantissa * 10 + static_cast<unsigned>(*at++ - '0');
    const std::ptrdiff_t wholeDigits = at - digits;
    if (wholeDigits == 0 || (wholeDigits > 1 && *digits == '0')) return GiveUp();
    std::ptrdiff_t fractionDigits = 0;
    if (at < m_end && *at == '.') {
      const char* const fraction = ++at;
      while (at < m_end && IsDigit(*at)) mantissa = mantissa * 10 + static_cast<unsigned>(*at++ - '0');
      fractionDigits = at - fraction;
      if (fractionDigits == 0) return GiveUp();
    }
    if (wholeDigits + fractionDigits > kMostDigits || at == m_end ||
        (*at != ',' && *at != '}' && *at != ']')) {
      return GiveUp();
    }
    m_at = at;
    integral = fractionDigits == 0;
    if (integral) {
      whole = negative ? -static_cast<std::int64_t>(mantissa) : static_cast<std::int64_t>(mantissa);
    } else {
      real = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
      if (negative) real = -real;
    }
    return true;
  }

  bool Null() {
    if (m_end - m_at < 4 || std::memcmp(m_at, "null", 4) != 0) return GiveUp();
    m_at += 4;
    return Delimited();
  }

  // Passes over a value no member reads: only a string, number or literal.
  bool Skip() {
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

