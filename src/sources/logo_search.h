#pragma once
// Where the team logo table ("teams.conf") is found, for the viewer and every tool alike:
// the working folder, else the user's configuration folder, else the installed data folder.
// The first table found is used whole, and its relative logo paths are read from the
// table's own folder, so a program started from any folder shows the logos.

#include <string>

#include "match/logo_table.h"

struct LogoTablePlaces {
  std::string workingFolder = ".";
  std::string userFolder;  // empty: not looked at
  std::string dataFolder;  // empty: not looked at
};

// The places for this process: the working folder, the user's configuration folder from
// XDG_CONFIG_HOME or HOME, and exeFolder/../share/corvane (none when exeFolder is empty).
LogoTablePlaces FindLogoTablePlaces(const std::string& exeFolder);

struct FoundLogoTable {
  CLogoTable table;
  std::string path;  // the file read; empty when no place has one (the table is empty)
  // A table found that could not be read (no regular file, larger than 1 MB): why, and the
  // table is empty. Places after it are not looked at.
  std::string problem;
};

// Reads the first table of the places; a table in the working folder keeps its paths as
// written (relative to the working folder).
FoundLogoTable LoadLogoTable(const LogoTablePlaces& places);

// LoadLogoTable(FindLogoTablePlaces(the running program's folder)).table, for a program:
// a table found that cannot be read is said on stderr ("corvane-dump: ./teams.conf: not a
// regular file, no team logos").
CLogoTable SearchLogoTable();
