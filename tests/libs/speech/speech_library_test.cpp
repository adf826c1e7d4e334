/*
 * Replays a recorded sample match as action reports and checks the commentary made from them. The
 * first test drives the built speech library through CSpeechBridge, names its WAV and transcript
 * files in environment variables, and reads both files back once the library is unloaded. The
 * second needs neither the library nor a voice: it feeds the same reports, with and without the
 * carried frame event, to two sentence composers and compares their texts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "../../commentary/match_replay.h"
#include "commentary/speech_bridge.h"
#include "scratch_folder.h"
#include "sentence_composer.h"

namespace {

// A file that cannot be opened gives an empty string, which the size and text checks of the caller
// then report.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Opening at the end makes the read position the size. A missing file gives -1, so the wait below
// treats it like one that has no audio yet.
long FileSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return in ? static_cast<long>(in.tellg()) : -1;
}

// Waits for the library's worker to have written audio; the library has no call to ask.
bool AwaitAudio(const std::string& wav) {
  // A plain PCM WAV header takes 44 bytes, so only a larger file holds samples. 6000 waits of 10
  // ms bound the wait at about a minute.
  for (int i = 0; i < 6000 && FileSize(wav) <= 44; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return FileSize(wav) > 44;
}

// Puts the bytes together lowest first, whatever the byte order of the host: 22 56 00 00 in hex
// gives 0x5622, which is 22050. The caller makes sure that four bytes follow the offset.
std::uint32_t LE32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  // Without the cast to unsigned char, a byte of 0x80 or more could be sign-extended and fill the
  // upper bits.
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return v;
}

}  // namespace

TEST(SpeechLibrary, SpeaksTheFirstThousandFramesOfARealMatch) {
  const std::string stem = ProgramScratch().File("speech-library");
  const std::string wav = stem + ".wav";
  const std::string text = stem + ".txt";
  // Audio left by an earlier run would end the wait for the kick-off at once.
  std::remove(wav.c_str());
  std::remove(text.c_str());
  setenv("CORVANE_SPEECH_WAV", wav.c_str(), 1);
  setenv("CORVANE_SPEECH_TEXT", text.c_str(), 1);

  test::LoadedMatch store;
  ASSERT_TRUE(test::LoadMatch(store, CORVANE_SAMPLE_DATA "/sample-match.rcg.gz"));
  const ServerParamsChoice conf = ServerParamsFromOption(CORVANE_SAMPLE_DATA "/server.conf");
  std::vector<ActionReport> reports;
  test::ReplayActions(store.Frames(), conf, [&](const ActionReport& r) { reports.push_back(r); }, 1000);
  ASSERT_EQ(reports.size(), 1000u);

  CSpeechBridge bridge;
  ASSERT_TRUE(bridge.Load(CORVANE_BIN_DIR "/libspeech.so"));
  const MatchStartRecord start{1234, 5678};
  bridge.MatchInit(&start);
  // Up to the kick-off, then let the voice start before the rest of the match follows.
  std::size_t i = 0;
  for (; i < reports.size() && reports[i].cycle <= 2; ++i) bridge.MatchData(&reports[i]);
  ASSERT_TRUE(AwaitAudio(wav)) << "no audio from the kick-off";
  for (; i < reports.size(); ++i) bridge.MatchData(&reports[i]);
  // Comes before the files are read, since the data size in the header is compared with the length
  // of the finished file.
  bridge.Unload();
  unsetenv("CORVANE_SPEECH_WAV");
  unsetenv("CORVANE_SPEECH_TEXT");

  const std::string audio = ReadAll(wav);
  ASSERT_GT(audio.size(), 44u);
  EXPECT_EQ(audio.substr(0, 4), "RIFF");
  EXPECT_EQ(audio.substr(8, 4), "WAVE");
  // In a 44-byte PCM header the sample rate stands at offset 24 and the size of the data at 40.
  EXPECT_EQ(LE32(audio, 24), 22050u);
  EXPECT_EQ(LE32(audio, 40), audio.size() - 44);
  double sum = 0;
  const std::size_t samples = (audio.size() - 44) / 2;
  for (std::size_t k = 0; k < samples; ++k) {
    const auto lo = static_cast<unsigned char>(audio[44 + 2 * k]);
    const auto hi = static_cast<unsigned char>(audio[45 + 2 * k]);
    // Narrowing to 16 bits restores the sign: FF FF is 65535 as an int and -1 as a sample.
    const auto s = static_cast<std::int16_t>(lo | (hi << 8));
    sum += double(s) * s;
  }
  // The root of the mean square measures loudness; a plain mean would be near zero for loud speech
  // too, as the wave swings both ways.
  EXPECT_GT(std::sqrt(sum / samples), 300.0) << "the audio is silent";
  EXPECT_GT(samples, 22050u / 2) << "shorter than half a second";

  const std::string transcript = ReadAll(text);
  EXPECT_NE(transcript.find("under way"), std::string::npos) << transcript;
  // Every pass has its sentence, with the passer and the receiver.
  std::multimap<int, std::string> lines;
  std::istringstream in(transcript);
  for (std::string line; std::getline(in, line);) {
    int cycle = -1;
    if (std::sscanf(line.c_str(), "cycle %d:", &cycle) == 1) lines.emplace(cycle, line);
  }
  int passes = 0;
  for (const ActionReport& r : reports) {
    if (r.action != ActionPass) continue;
    ++passes;
    const std::string passer = std::string(TeamWord(r.side)) + " " + NumberWord(r.unum);
    // The full stop ties the receiver to the end of a sentence, so the passer's number alone does
    // not satisfy the check.
    const std::string receiver = NumberWord(UniformOfIndex(r.param1)) + ".";
    const auto [first, last] = lines.equal_range(r.cycle);
    EXPECT_TRUE(std::any_of(first, last, [&](const auto& entry) {
      return entry.second.find(passer) != std::string::npos &&
             entry.second.find(receiver) != std::string::npos;
    })) << "no sentence for the pass at cycle " << r.cycle << "\n" << transcript;
  }
  // Keeps the loop above from passing on a replay without passes.
  EXPECT_GT(passes, 5);
  std::remove(wav.c_str());
  std::remove(text.c_str());
}

// Over a whole match played in order, the frame's event the analyzer carries says exactly
// what the library worked out without it, where a change of holder hid the event too.
TEST(SpeechLibrary, TheCarriedFrameEventSaysWhatTheModesToldOverAWholeMatch) {
  test::LoadedMatch store;
  ASSERT_TRUE(test::LoadMatch(store, CORVANE_SAMPLE_DATA "/sample-match.rcg.gz"));
  const ServerParamsChoice conf = ServerParamsFromOption(CORVANE_SAMPLE_DATA "/server.conf");
  CSentenceComposer carried;
  CSentenceComposer workedOut;
  int reports = 0;
  int hidden = 0;
  test::ReplayActions(store.Frames(), conf, [&](const ActionReport& r) {
    ++reports;
    ASSERT_TRUE(HasFrameEvent(r));
    // Counts the reports whose own event is the change of holder while the carried one tells of
    // something else.
    if (r.eventKind == EventPossession && r.frameEventKind != EventNone &&
        r.frameEventKind != EventBallKicked) {
      ++hidden;
    }
    ActionReport without = r;
    // Only the copy loses its carried event. Each composer gets the whole match in order, so
    // nothing one remembers reaches the other.
    without.frameEventVersion = 0;
    const std::vector<Utterance> a = carried.Compose(r);
    const std::vector<Utterance> b = workedOut.Compose(without);
    // Leaves only the lambda when it fails, and keeps the loop below from indexing past the
    // shorter list.
    ASSERT_EQ(a.size(), b.size()) << "cycle " << r.cycle;
    for (std::size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k].text, b[k].text) << "cycle " << r.cycle;
  });
  EXPECT_GT(reports, 5000);
  EXPECT_GT(hidden, 0) << "no announcement hidden by a change of holder in the match";
}
