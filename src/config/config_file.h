#pragma once
// A text file of "key: value" lines, read once at construction and queried from memory.

#include <cstdint>
#include <map>
#include <string>

class CConfigFile {
 public:
  // A file that cannot be read holds no entry.
  explicit CConfigFile(const char* path);

  // The real reading of the entry with exactly this key; 0.0 when there is none.
  double GetReal(const char* key) const;

 private:
  std::map<std::string, double> m_reals;  // the last entry of each key
};

// The reading of a value word as atof gives it, whatever the user's locale.
double ConfigToReal(const char* text);
