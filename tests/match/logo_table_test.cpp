#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "match/logo_table.h"
#include "scratch_folder.h"

namespace {

// Owns copies of an entry's strings, so the rows stay valid after the store in RowsOf is
// destroyed.
struct Row {
  std::string name;
  std::string path;
  bool operator==(const Row&) const = default;
};

std::vector<Row> RowsOf(const std::string& text) {
  const std::string path = WriteScratchFile("logo-table-test.conf", text);
  CLogoTable table;
  EXPECT_TRUE(table.Load(path.c_str()));
  std::vector<Row> rows;
  for (const TeamLogoEntry& e : table.Rows()) rows.push_back({e.name, e.path});
  return rows;
}

struct TableCase {
  const char* what;
  const char* text;
  std::vector<Row> rows;
};

class LogoTableTest : public testing::TestWithParam<TableCase> {};

TEST_P(LogoTableTest, ReadsRows) {
  EXPECT_EQ(RowsOf(GetParam().text), GetParam().rows) << GetParam().what;
}

// A row without a path takes the path of the row before it, so "b:" gets one.bmp. The 36-character
// name is cut to 31 characters.
INSTANTIATE_TEST_SUITE_P(
    Lines, LogoTableTest,
    testing::Values(
        TableCase{"name, colon, blank, path", "Alpha: Logos/A.BMP\n", {{"alpha", "logos/a.bmp"}}},
        TableCase{"no blank after the colon", "beta:b.bmp\n", {{"beta", "b.bmp"}}},
        TableCase{"comment", "# gamma: g.bmp\n", {}},
        TableCase{"one character", "x\n", {}},
        TableCase{"two tokens, no colon", "delta d.bmp\n", {}},
        TableCase{"a missing path keeps the last one", "a: one.bmp\nb:\n", {{"a", "one.bmp"}, {"b", "one.bmp"}}},
        TableCase{"duplicates in file order", "a: 1\na: 2\n", {{"a", "1"}, {"a", "2"}}},
        TableCase{"carriage returns and no final line feed", "a: 1\r\nb: 2", {{"a", "1"}, {"b", "2"}}},
        TableCase{"long fields are cut to fit", "abcdefghijklmnopqrstuvwxyz0123456789: p\n",
                  {{"abcdefghijklmnopqrstuvwxyz01234", "p"}}}));

TEST(FindLogo, FirstRowContainedInTheTeamNameWins) {
  const std::string path = WriteScratchFile(
      "find-logo-test.conf", "alpha: logos/alpha.bmp\nalpha2: logos/second.bmp\nhelios: logos/helios.bmp\n");
  CLogoTable table;
  ASSERT_TRUE(table.Load(path.c_str()));
  EXPECT_EQ(table.FindLogo("Alpha2002"), "logos/alpha.bmp");
  EXPECT_EQ(table.FindLogo("HELIOS_base"), "logos/helios.bmp");
  EXPECT_EQ(table.FindLogo("Beta"), kDefaultLogo);
}

TEST(FindLogo, LogosOfATableInAnotherFolderCanBeNamedInThatFolder) {
  const std::string path =
      WriteScratchFile("prefix-logo-test.conf", "helios: Logos/Helios.bmp\nalpha: /usr/share/alpha.bmp\n");
  CLogoTable table;
  ASSERT_TRUE(table.Load(path.c_str()));
  const std::string folder = "/opt/Corvane/share/corvane/";
  table.PrefixRelativePaths(folder);
  EXPECT_EQ(table.FindLogo("HELIOS_base"), folder + "logos/helios.bmp");
  EXPECT_EQ(table.FindLogo("Alpha"), "/usr/share/alpha.bmp");
  EXPECT_EQ(table.FindLogo("Beta"), kDefaultLogo);
}

TEST(FindLogo, MissingTableGivesTheDefaultLogo) {
  CLogoTable table;
  EXPECT_FALSE(table.Load("no-such-teams.conf"));
  EXPECT_TRUE(table.Rows().empty());
  EXPECT_EQ(table.FindLogo("Anyone"), "logos\\logo.bmp");
}

}  // namespace
