#include "config/config_file.h"

#include <locale.h>
#include <stdlib.h>

#include <optional>
#include <vector>

#include "config/key_value_lines.h"

namespace {

// The "C" locale, so that a decimal comma of the user's locale does not change a reading.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

double ConfigToReal(const char* text) { return strtod_l(text, nullptr, CLocale()); }

CConfigFile::CConfigFile(const char* path) {
  const Expected<std::vector<KeyValueLine>> lines = ReadKeyValueFile(path);
  if (!lines) return;
  for (const KeyValueLine& line : *lines) {
    // A key without a value word carries nothing to store.
    if (line.key.empty() || line.value.empty()) continue;
    m_reals[line.key] = ConfigToReal(line.value.c_str());
  }
}

double CConfigFile::GetReal(const char* key) const {
  if (key == nullptr) return 0.0;
  const auto it = m_reals.find(key);
  return it != m_reals.end() ? it->second : 0.0;
}
