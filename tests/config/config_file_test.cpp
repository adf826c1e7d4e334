/*
 * Checks how the configuration reader turns lines of text into numbers. Small files written to a
 * scratch folder go through CConfigFile and are asked for by key, while ConfigToReal is also tried
 * directly on single texts. One test switches the whole process to a locale with a decimal comma
 * and back, to show that readings do not depend on it. The last reads the bundled server.conf.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "config/config_file.h"
#include "scratch_folder.h"

namespace {

}  // namespace

// One file holds every line form at once, so a badly read line would also show if it disturbed its
// neighbours. The last line has no line end and must still be read.
TEST(ConfigFile, LineRules) {
  const std::string path = WriteScratchFile("rules.conf",
                                     "ball_speed_max: 2.7\n"
                                     "port:6000:x\n"
                                     "  kickable_margin  :  0.7   further words\n"
                                     "# commented: 5\n"
                                     " #hash: 6\n"
                                     "x\n"
                                     "a:\n"
                                     "no colon 7\n"
                                     "host:1.2.3.4:80\n"
                                     "word: fast\n"
                                     "Case: 1\n"
                                     "twice: 1\n"
                                     "twice: 2\r\n"
                                     "empty_value:   \n"
                                     "exp: -1.5e2xyz\n"
                                     "last: 9.25");
  const CConfigFile conf(path.c_str());
  struct Case {
    const char* key;
    double real;
  };
  const Case cases[] = {
      {"ball_speed_max", 2.7}, {"port", 6000.0},  {"kickable_margin", 0.7},
      {"#commented", 0.0},     {"#hash", 6.0},
      {"a", 0.0},              {"no", 0.0},        {"host", 1.2},
      {"word", 0.0},           {"case", 0.0},      {"Case", 1.0},
      {"twice", 2.0},          {"empty_value", 0.0}, {"exp", -150.0},
      {"last", 9.25},          {"missing", 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(conf.GetReal(c.key), c.real) << c.key;
  // A null key reads as a missing one.
  EXPECT_DOUBLE_EQ(conf.GetReal(nullptr), 0.0);
}

TEST(ConfigFile, MissingEmptyAndCommentOnlyFilesHoldNothing) {
  const std::string empty = WriteScratchFile("empty.conf", "");
  const std::string comments = WriteScratchFile("comments.conf", "# a: 1\n\nx\n#b: 2\n");
  for (const std::string& path : {std::string("/nonexistent/server.conf"), empty, comments}) {
    const CConfigFile conf(path.c_str());
    EXPECT_DOUBLE_EQ(conf.GetReal("a"), 0.0) << path;
    EXPECT_DOUBLE_EQ(conf.GetReal("b"), 0.0) << path;
  }
}

TEST(ConfigFile, ConversionsAsAtof) {
  struct Case {
    const char* text;
    double real;
  };
  // Values beyond 32 bits must come back whole, and a hexadecimal text is read as such: 0x10 is
  // 16.
  const Case cases[] = {
      {"2.7", 2.7},   {"6000:x", 6000.0}, {"-12abc", -12.0},          {"+3.5", 3.5},
      {"abc", 0.0},   {"1e3", 1000.0},    {".5", 0.5},                {"0x10", 16.0},
      {"99999999999", 99999999999.0},     {"-99999999999", -99999999999.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ConfigToReal(c.text), c.real) << c.text;
}

TEST(ConfigFile, TheUsersLocaleDoesNotChangeReadings) {
  // A locale with a decimal comma, as the application sets the user's locale.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied, because a later setlocale call may overwrite the string it returned.
  const std::string saved = previous != nullptr ? previous : "C";
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
    // Not installed: build it from the system's locale sources into a folder of our own.
    const std::string dir = testing::TempDir() + "corvane-locales";
    const std::string command = "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" + dir +
                                "/de_DE.UTF-8' >/dev/null 2>&1";
    // LOCPATH tells the C library where to look for locales, so the second setlocale can find the
    // one just built.
    if (std::system(command.c_str()) == 0) setenv("LOCPATH", dir.c_str(), 1);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
      GTEST_SKIP() << "no locale with a decimal comma available";
  }
  ASSERT_EQ(std::string(localeconv()->decimal_point), ",");
  // Makes sure the locale has taken effect; if atof still read 2.7, the checks below would prove
  // nothing.
  ASSERT_NE(std::atof("2.7"), 2.7) << "the plain C reading would change here";
  const std::string path = WriteScratchFile("locale.conf", "ball_speed_max: 2.7\n");
  const CConfigFile conf(path.c_str());
  const double read = conf.GetReal("ball_speed_max");
  const double converted = ConfigToReal("0.7");
  // Both readings are taken under the comma locale, which is put back before they are compared.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_DOUBLE_EQ(read, 2.7);
  EXPECT_DOUBLE_EQ(converted, 0.7);
}

TEST(ConfigFile, TheBundledServerParameters) {
  const CConfigFile conf(CORVANE_SAMPLE_DATA "/server.conf");
  // A missing key would give 0, so these values also show that the file was found and holds both
  // keys.
  EXPECT_DOUBLE_EQ(conf.GetReal("ball_speed_max"), 3.0);
  EXPECT_DOUBLE_EQ(conf.GetReal("kickable_margin"), 0.7);
}
