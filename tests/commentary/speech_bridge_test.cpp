/*
 * Loads a probe library through the speech bridge and reads back the log that the probe appends
 * to, which shows which calls arrived and in what order. The fixture sets the log path in the
 * environment before any library is loaded, because the probe looks it up on each call. The
 * remaining tests cover a library that cannot be opened and one without the expected functions.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "commentary/speech_bridge.h"
#include "scratch_folder.h"

namespace {

const std::string kProbe = CORVANE_BIN_DIR "/libspeech_probe.so";

// A file that does not exist reads as an empty string, which is how the tests see that no call was
// logged.
std::string ReadProbeLog(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SpeechBridgeTest : public testing::Test {
 protected:
  void SetUp() override {
    // The test's own name is part of the file name, so tests do not write into each other's logs.
    m_log = ProgramScratch().File(std::string("speech-probe-") +
                                  testing::UnitTest::GetInstance()->current_test_info()->name() + ".log");
    // The probe opens its log for appending, so lines left by an earlier run would otherwise
    // precede the new ones.
    std::remove(m_log.c_str());
    setenv("CORVANE_PROBE_LOG", m_log.c_str(), 1);
    // A value inherited from the caller's environment must not choose the library for a test.
    unsetenv("CORVANE_SPEECH_LIBRARY");
  }
  void TearDown() override { unsetenv("CORVANE_SPEECH_LIBRARY"); }
  std::string m_log;
};

}  // namespace

TEST_F(SpeechBridgeTest, ForwardsEveryCallInOrder) {
  {
    CSpeechBridge bridge;
    ASSERT_TRUE(bridge.Load(kProbe.c_str()));
    const MatchStartRecord start{1234, 5678};
    ActionReport report{};
    report.cycle = 77;
    report.action = ActionPass;
    bridge.MatchInit(&start);
    bridge.MatchData(&report);
    bridge.Unload();
    bridge.Unload();  // a second release does nothing
    // Data sent after the release is dropped: the expected log ends with DestroySound and holds a
    // single MatchData line.
    bridge.MatchData(&report);
  }
  EXPECT_EQ(ReadProbeLog(m_log), "CreateSound\nMatchInit 1234 5678\nMatchData 77 2\nDestroySound\n");
}

TEST_F(SpeechBridgeTest, TheLibraryVariableNamesTheFile) {
  setenv("CORVANE_SPEECH_LIBRARY", kProbe.c_str(), 1);
  {
    CSpeechBridge bridge;
    ASSERT_TRUE(bridge.Load());
  }  // destruction unloads
  EXPECT_EQ(ReadProbeLog(m_log), "CreateSound\nDestroySound\n");
}

TEST_F(SpeechBridgeTest, WithoutTheLibraryNothingHappens) {
  CSpeechBridge bridge;
  EXPECT_FALSE(bridge.Load("/nonexistent/libspeech.so"));
  const MatchStartRecord start{1234, 5678};
  ActionReport report{};
  bridge.MatchInit(&start);
  bridge.MatchData(&report);
  bridge.Unload();
  EXPECT_EQ(ReadProbeLog(m_log), "");
}

TEST_F(SpeechBridgeTest, MissingEntryPointsAreSkipped) {
  // A library that loads but has none of the four names.
  CSpeechBridge bridge;
  // Load succeeds once the library itself opens, even if no entry point is found in it, so the
  // calls below must cope with absent functions.
  ASSERT_TRUE(bridge.Load("libz.so.1"));
  const MatchStartRecord start{1234, 5678};
  ActionReport report{};
  bridge.MatchInit(&start);
  bridge.MatchData(&report);
  bridge.Unload();
  EXPECT_EQ(ReadProbeLog(m_log), "");
}
