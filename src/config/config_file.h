#pragma once
// A text file of "key: value" lines, read once at construction and queried from memory.

#include <cstdint>
#include <map>
#include <string>

struct ConfigEntry {
  std::string text;
  std::int32_t integer = 0;
  double real = 0.0;
};

class CConfigFile {
 public:
  CConfigFile(const char* path, const char* defaultText);

  // The real reading of the entry with exactly this key; 0.0 when there is none.
  double GetReal(const char* key) const;

 private:
  std::map<std::string, ConfigEntry> m_entries;
  std::string m_defaultText;
};

// The readings of a value word as atoi and atof give them, whatever the user's locale.
std::int32_t ConfigToInteger(const char* text);
double ConfigToReal(const char* text);
