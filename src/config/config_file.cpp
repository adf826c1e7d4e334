#include "config/config_file.h"

#include "config/integer_text.h"

#include <locale.h>
#include <stdlib.h>

#include <climits>
#include <fstream>

namespace {

// The "C" locale, so that a decimal comma of the user's locale does not change a reading.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

bool IsBlank(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}

// The next white-space-delimited word at or after pos; empty at the end of the line.
std::string NextWord(const std::string& line, std::size_t& pos) {
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  const std::size_t start = pos;
  while (pos < line.size() && !IsBlank(line[pos])) ++pos;
  return line.substr(start, pos - start);
}

}  // namespace

std::int32_t ConfigToInteger(const char* text) {
  // atoi's reading; a value beyond 32 bits saturates instead of being undefined.
  if (text == nullptr) return 0;
  return static_cast<std::int32_t>(
      ParseInteger(text, kLeadingInteger, INT32_MIN, INT32_MAX).value_or(0));
}

double ConfigToReal(const char* text) { return strtod_l(text, nullptr, CLocale()); }

CConfigFile::CConfigFile(const char* path, const char* defaultText)
    : m_defaultText(defaultText != nullptr ? defaultText : "") {
  if (path == nullptr) return;
  std::ifstream in(path, std::ios::in | std::ios::binary);
  if (!in.is_open()) return;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 2) continue;
    if (line[0] == '#') continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    line[colon] = ' ';
    std::size_t pos = 0;
    const std::string key = NextWord(line, pos);
    const std::string value = NextWord(line, pos);
    // A key without a value word carries nothing to store.
    if (key.empty() || value.empty()) continue;
    ConfigEntry& entry = m_entries[key];
    entry.text = value;
    entry.integer = ConfigToInteger(value.c_str());
    entry.real = ConfigToReal(value.c_str());
  }
}

double CConfigFile::GetReal(const char* key) const {
  if (key == nullptr) return 0.0;
  const auto it = m_entries.find(key);
  return it != m_entries.end() ? it->second.real : 0.0;
}
