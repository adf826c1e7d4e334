/*
 * Checks debug text at its two stages. DebugPrint formats a text, cuts it to length and hands it
 * to a log, while CDebugLogFile puts texts on disk. The file must hold each text as soon as Write
 * returns, and must take writes quietly when it is not open.
 */
#include "present/debug_output.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "playback_rig.h"
#include "present/debug_log_file.h"
#include "scratch_folder.h"

namespace {

TEST(DebugPrint, FormatsLikePrintfAndCutsAfter253Characters) {
  TextLog log;
  DebugPrint(log, "Action pass at cycle %d:\r\nplayer %d to teammate %d, team %d", 12, 10, 9, -1);
  const std::string name(300, 'n');
  DebugPrint(log, "Left:%s", name.c_str());
  ASSERT_EQ(log.texts.size(), 2u);
  EXPECT_EQ(log.texts[0], "Action pass at cycle 12:\r\nplayer 10 to teammate 9, team -1");
  // The five characters of "Left:" count towards the limit too.
  EXPECT_EQ(log.texts[1], "Left:" + name.substr(0, kDebugTextMax - 5));
}

TEST(DebugLogFile, EveryTextIsInTheFileOnceWritten) {
  const std::string path = ProgramScratch().File("debug-log-file.log");
  CDebugLogFile file;
  ASSERT_TRUE(file.Open(path.c_str()));
  // Reads through a second stream while the log is still open, so text held back in a buffer would
  // be missing.
  const auto onDisk = [&path] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  file.Write("Set game:\r\nLeft:HELIOS_base");
  // Each line feed gains a carriage return, even one that already has its own.
  EXPECT_EQ(onDisk(), "Set game:\r\r\nLeft:HELIOS_base");
  file.Write("\nKick off");
  EXPECT_EQ(onDisk(), "Set game:\r\r\nLeft:HELIOS_base\r\nKick off");
  file.Close();
  std::remove(path.c_str());
}

TEST(DebugLogFile, AFailedWriteDropsTheFile) {
  CDebugLogFile file;
  // On Linux this device opens normally, but writing to it fails for lack of space.
  ASSERT_TRUE(file.Open("/dev/full"));
  // The buffer hides the failure until it is flushed; after that nothing more is tried.
  const std::string line(1000, 'x');
  for (int n = 0; n < 100 && file.IsOpen(); ++n) file.Write(line.c_str());
  EXPECT_FALSE(file.IsOpen());
  file.Write("ignored");
}

TEST(DebugLogFile, CannotBeCreatedInAMissingFolder) {
  CDebugLogFile file;
  EXPECT_FALSE(file.Open("missing-folder/Corvane.log"));
  file.Write("ignored");
  EXPECT_FALSE(file.IsOpen());
}

}  // namespace
