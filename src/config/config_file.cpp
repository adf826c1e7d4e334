#include "config/config_file.h"

#include <locale.h>
#include <stdlib.h>

#include <climits>
#include <optional>
#include <vector>

#include "config/integer_text.h"
#include "config/key_value_lines.h"

namespace {

// The "C" locale, so that a decimal comma of the user's locale does not change a reading.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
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
  const Expected<std::vector<KeyValueLine>> lines = ReadKeyValueFile(path);
  if (!lines) return;
  for (const KeyValueLine& line : *lines) {
    // A key without a value word carries nothing to store.
    if (line.key.empty() || line.value.empty()) continue;
    ConfigEntry& entry = m_entries[line.key];
    entry.text = line.value;
    entry.integer = ConfigToInteger(line.value.c_str());
    entry.real = ConfigToReal(line.value.c_str());
  }
}

double CConfigFile::GetReal(const char* key) const {
  if (key == nullptr) return 0.0;
  const auto it = m_entries.find(key);
  return it != m_entries.end() ? it->second.real : 0.0;
}
