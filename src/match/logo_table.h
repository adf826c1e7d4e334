#pragma once
// The team logo table ("teams.conf"): lines "team name: image path", both kept in lower
// case. A team's logo is the path of the first row whose name occurs in the team's name.

#include <string>
#include <vector>

#include "base/expected.h"

struct TeamLogoEntry {
  char name[32];
  char path[256];
};
static_assert(sizeof(TeamLogoEntry) == 288);

inline constexpr const char* kDefaultLogo = "logos\\logo.bmp";

class CLogoTable {
 public:
  // Reads the table at path; a file that cannot be read (missing, no regular file, larger
  // than 1 MB) gives an empty table and the failure says why.
  Expected<void> Load(const char* path);
  // Puts folder (ending in '/') in front of every relative logo path, for a table read from
  // outside the working folder (the installed one).
  void PrefixRelativePaths(const std::string& folder);
  const std::vector<TeamLogoEntry>& Rows() const { return m_rows; }
  // kDefaultLogo when no row matches.
  std::string FindLogo(const char* teamName) const;

 private:
  std::vector<TeamLogoEntry> m_rows;
};
