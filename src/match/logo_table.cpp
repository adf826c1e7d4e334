/*
 * Names and paths are lower-cased once at load, so a lookup lowers only the team's name and scans
 * the rows in file order; prefixing comes between the two and keeps the folder's case.
 */
#include "match/logo_table.h"

#include <cctype>
#include <optional>

#include "config/key_value_lines.h"
#include "match/fixed_text.h"

namespace {

void Lowercase(char* text) {
  // The cast matters for bytes above 127: tolower is undefined for negative values other than EOF.
  for (; *text != '\0'; ++text) {
    *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
  }
}

}  // namespace

Expected<void> CLogoTable::Load(const char* path) {
  const Expected<std::vector<KeyValueLine>> lines = ReadKeyValueFile(path);
  if (!lines) return Failure{lines.Why()};
  // A word missing from a line keeps the one of the line before (empty at first).
  std::string name;
  std::string logo;
  for (const KeyValueLine& line : *lines) {
    if (!line.key.empty()) name = line.key;
    if (!line.value.empty()) logo = line.value;
    TeamLogoEntry row{};
    CopyFixedText(row.name, name.c_str());
    CopyFixedText(row.path, logo.c_str());
    Lowercase(row.name);
    Lowercase(row.path);
    m_rows.push_back(row);
  }
  return {};
}

void CLogoTable::PrefixRelativePaths(const std::string& folder) {
  for (TeamLogoEntry& row : m_rows) {
    // The joined string is a separate temporary, so the copy never reads the array it overwrites.
    if (row.path[0] != '/' && row.path[0] != '\0') CopyFixedText(row.path, (folder + row.path).c_str());
  }
}

std::string CLogoTable::FindLogo(const char* teamName) const {
  std::string lower = teamName != nullptr ? teamName : "";
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const TeamLogoEntry& row : m_rows) {
    // Order settles overlaps: with rows "ab" then "abc", team "ABC" gets the path of "ab".
    if (lower.find(row.name) != std::string::npos) return row.path;
  }
  return kDefaultLogo;
}
