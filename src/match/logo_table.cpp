#include "match/logo_table.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

#include "match/fixed_text.h"

namespace {

void Lowercase(char* text) {
  for (; *text != '\0'; ++text) {
    *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
  }
}

}  // namespace

void CLogoTable::Load(const char* path) {
  std::ifstream file(path);
  if (!file) return;
  std::string name;
  std::string logo;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() <= 1 || line[0] == '#') continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    line[colon] = ' ';
    std::istringstream tokens(line);
    std::string token;
    if (tokens >> token) name = token;
    if (tokens >> token) logo = token;
    TeamLogoEntry row{};
    CopyFixedText(row.name, name.c_str());
    CopyFixedText(row.path, logo.c_str());
    Lowercase(row.name);
    Lowercase(row.path);
    m_rows.push_back(row);
  }
}

void CLogoTable::PrefixRelativePaths(const std::string& folder) {
  for (TeamLogoEntry& row : m_rows) {
    if (row.path[0] != '/' && row.path[0] != '\0') CopyFixedText(row.path, (folder + row.path).c_str());
  }
}

std::string CLogoTable::FindLogo(const char* teamName) const {
  std::string lower = teamName != nullptr ? teamName : "";
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const TeamLogoEntry& row : m_rows) {
    if (lower.find(row.name) != std::string::npos) return row.path;
  }
  return kDefaultLogo;
}
