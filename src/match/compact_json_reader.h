#pragma once
// Reads JSON as the soccer server writes its records, where the record stands: no spaces,
// names and strings of plain ASCII without escapes, numbers of at most 15 digits without
// an exponent. Anything else makes it give up (GaveUp), never guess: its caller then reads
// the record with a full JSON parser. What it does read, it reads as simdjson's tree parser
// does (a number written as an integer is the integer's value, so "-0" is 0; a fraction is
// the nearest double). It reads only the text it was given, which must outlive it; one
// reader reads one record on one thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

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

