// Received matches kept on disk by the keeper's own thread: a copy as handed in, once until
// the match grows, named by the time it was handed in, and every failure said.

#include "sources/recording_keeper.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "match/frame_store.h"
#include "match/record_builder.h"
#include "scratch_folder.h"
#include "sources/log_writer.h"
#include "sources/match_file.h"

namespace {

// 2027-01-02 21:00:00 UTC.
constexpr std::time_t kHandedIn = 1798923600;

void Feed(CFrameStore& frames, int count, int firstCycle = 1) {
  for (int i = 0; i < count; ++i) {
    test::V2Record r;
    r.Mode(3).Cycle(firstCycle + i).Teams("Alpha", "Beta").Ball(i, 0, 0, 0);
    frames.OnDisplayRecord(DisplayProtocol::V2, r.bytes.data());
  }
}

int FramesIn(const std::string& path) {
  const Expected<MatchFile> read = ReadMatchFile(path);
  EXPECT_TRUE(read) << path << ": " << read.Why();
  return read ? read->frames->GetFrameCount() : -1;
}

class RecordingKeeperTest : public testing::Test {
 protected:
  CScratchFolder scratch;
  std::string folder = scratch.File("recordings");
  CFrameStore frames;
};

TEST_F(RecordingKeeperTest, WritesTheCopyHandedInOnceUntilTheMatchGrows) {
  CRecordingKeeper keeper(folder, [] { return kHandedIn; });
  EXPECT_FALSE(keeper.KeepIfUnsaved(frames)) << "no frames";
  Feed(frames, 30);
  EXPECT_TRUE(keeper.KeepIfUnsaved(frames));
  // Frames that arrive after the hand-in are not part of that recording.
  Feed(frames, 5, 31);
  keeper.Flush();
  const SavedRecording first = keeper.LastSaved();
  ASSERT_EQ(first.count, 1);
  EXPECT_EQ(first.why, "");
  EXPECT_EQ(first.path, folder + "/" + RecordingFileName(kHandedIn, "Alpha", "Beta"));
  EXPECT_EQ(FramesIn(first.path), 30);

  EXPECT_TRUE(keeper.KeepIfUnsaved(frames)) << "grown since";
  EXPECT_FALSE(keeper.KeepIfUnsaved(frames)) << "not grown since";
  keeper.Flush();
  const SavedRecording second = keeper.LastSaved();
  EXPECT_EQ(second.count, 2);
  EXPECT_NE(second.path, first.path) << "two of the same second keep both";
  EXPECT_EQ(FramesIn(second.path), 35);
}

TEST_F(RecordingKeeperTest, AFileTheUserSavedCountsAsSavedAndForgetStartsAfresh) {
  CRecordingKeeper keeper(folder);
  Feed(frames, 20);
  ASSERT_TRUE(keeper.SaveTo(scratch.File("chosen.rcg.gz"), LogFormat::Text, frames));
  EXPECT_FALSE(keeper.KeepIfUnsaved(frames));
  const Expected<void> nowhere = keeper.SaveTo(scratch.File("no/such/folder/x.rcg.gz"), LogFormat::Text, frames);
  EXPECT_FALSE(nowhere);
  EXPECT_NE(nowhere.Why().find("cannot create"), std::string::npos) << nowhere.Why();

  frames.Clear();
  keeper.Forget();
  Feed(frames, 20);
  EXPECT_TRUE(keeper.KeepIfUnsaved(frames)) << "another match of the same length";
  keeper.Flush();
  EXPECT_EQ(keeper.LastSaved().count, 1);
}

TEST_F(RecordingKeeperTest, AFailedSaveSaysWhy) {
  struct Case {
    const char* what;
    std::string folder;
    const char* why;
  };
  const std::string file = WriteScratchFile("keeper-a-file", "x");
  for (const Case& c : {Case{"no folder known", "", "no folder for recordings (neither XDG_DATA_HOME nor HOME is set)"},
                        Case{"a file in the way", file, "cannot make "}}) {
    CRecordingKeeper keeper(c.folder);
    Feed(frames, 3);
    ASSERT_TRUE(keeper.KeepIfUnsaved(frames)) << c.what;
    keeper.Flush();
    const SavedRecording saved = keeper.LastSaved();
    EXPECT_EQ(saved.count, 1) << c.what;
    EXPECT_EQ(saved.why.rfind(c.why, 0), 0u) << c.what << ": " << saved.why;
    frames.Clear();
  }
}

// What was handed in is nowhere else: the keeper's end writes it before it goes.
TEST_F(RecordingKeeperTest, TheEndWritesWhatWasHandedIn) {
  {
    CRecordingKeeper keeper(folder, [] { return kHandedIn; });
    Feed(frames, 12);
    ASSERT_TRUE(keeper.KeepIfUnsaved(frames));
  }
  EXPECT_EQ(FramesIn(folder + "/" + RecordingFileName(kHandedIn, "Alpha", "Beta")), 12);
}

// Two instances saving in the same second keep both matches, each under a name of its own
// and each file holding its own match: many writers of one name at once, none over another.
TEST_F(RecordingKeeperTest, SaversOfTheSameSecondKeepEveryMatch) {
  constexpr int kSavers = 6;
  std::vector<std::unique_ptr<CFrameStore>> matches;
  std::vector<std::unique_ptr<CRecordingKeeper>> keepers;
  for (int n = 0; n < kSavers; ++n) {
    matches.push_back(std::make_unique<CFrameStore>());
    Feed(*matches.back(), 10 + n);  // a frame count tells the matches apart
    keepers.push_back(std::make_unique<CRecordingKeeper>(folder, [] { return kHandedIn; }));
  }
  for (int n = 0; n < kSavers; ++n) ASSERT_TRUE(keepers[n]->KeepIfUnsaved(*matches[n]));
  std::set<std::string> paths;
  for (int n = 0; n < kSavers; ++n) {
    keepers[n]->Flush();
    const SavedRecording saved = keepers[n]->LastSaved();
    ASSERT_EQ(saved.why, "") << n;
    paths.insert(saved.path);
    EXPECT_EQ(FramesIn(saved.path), 10 + n) << saved.path;
  }
  EXPECT_EQ(paths.size(), static_cast<std::size_t>(kSavers));
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_FALSE(entry.path().string().ends_with(".part")) << entry.path();
  }
}

// Partial files a killed instance left are removed when a keeper starts, once they are a day
// old; younger ones (another instance may be writing) and other files stay.
TEST_F(RecordingKeeperTest, StalePartialFilesAreRemovedAtStart) {
  std::filesystem::create_directories(folder);
  const auto make = [&](const std::string& name, std::time_t age) {
    const std::string path = folder + "/" + name;
    std::ofstream(path) << "half a log";
    const timespec times[2] = {{kHandedIn - age, 0}, {kHandedIn - age, 0}};
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    return path;
  };
  const std::string old = make(".a.rcg.gz.Ab12Cd.part", kStalePartSeconds + 60);
  const std::string young = make(".b.rcg.gz.Ef34Gh.part", 3600);
  const std::string recording = make("c.rcg.gz", 10 * kStalePartSeconds);
  const std::string notOurs = make("notes.part", 10 * kStalePartSeconds);
  CRecordingKeeper keeper(folder, [] { return kHandedIn; });
  EXPECT_FALSE(std::filesystem::exists(old));
  EXPECT_TRUE(std::filesystem::exists(young));
  EXPECT_TRUE(std::filesystem::exists(recording));
  EXPECT_TRUE(std::filesystem::exists(notOurs));
}

// A match whose save failed is never dropped: the keeper holds it until it is saved elsewhere,
// by hand or, at the end, in the first of the last-resort folders that takes it.
TEST_F(RecordingKeeperTest, AMatchWhoseSaveFailedIsKeptUntilSavedElsewhere) {
  const std::string blocked = WriteScratchFile("keeper-blocked", "a file where the folder should be");
  CRecordingKeeper keeper(blocked, [] { return kHandedIn; });
  Feed(frames, 7);
  ASSERT_TRUE(keeper.KeepIfUnsaved(frames));
  keeper.Flush();
  ASSERT_NE(keeper.LastSaved().why, "");
  frames.Clear();  // the store has moved on to another match
  Feed(frames, 9);
  ASSERT_TRUE(keeper.KeepIfUnsaved(frames));
  keeper.Flush();
  EXPECT_EQ(keeper.UnsavedCount(), 2u);

  const std::string elsewhere = scratch.File("elsewhere.rcg.gz");
  ASSERT_TRUE(keeper.SaveUnsavedTo(elsewhere, LogFormat::Text));
  EXPECT_EQ(FramesIn(elsewhere), 7);
  EXPECT_EQ(keeper.UnsavedCount(), 1u);

  const std::string last = scratch.File("last-resort");
  std::filesystem::create_directories(last);
  const std::vector<CRecordingKeeper::LastResort> said = keeper.SaveUnsavedIn({blocked, last});
  ASSERT_EQ(said.size(), 1u);
  EXPECT_FALSE(said[0].failed);
  const std::string path = last + "/" + RecordingFileName(kHandedIn, "Alpha", "Beta");
  EXPECT_EQ(said[0].said, "received match saved to " + path);
  EXPECT_EQ(FramesIn(path), 9);
  EXPECT_EQ(keeper.UnsavedCount(), 0u);

  // Nowhere to go: said, and still held.
  Feed(frames, 3, 10);
  ASSERT_TRUE(keeper.KeepIfUnsaved(frames));
  const std::vector<CRecordingKeeper::LastResort> none = keeper.SaveUnsavedIn({blocked});
  ASSERT_EQ(none.size(), 1u);
  EXPECT_TRUE(none[0].failed);
  EXPECT_EQ(none[0].said.rfind("received match of 12 frames could not be saved: cannot make ", 0), 0u) << none[0].said;
  EXPECT_EQ(keeper.UnsavedCount(), 1u);
}

// The folders tried at the end never throw: a working folder removed while the program ran
// is left out (naming it threw and ended the program with every unsaved match lost), and
// $TMPDIR unset or empty is /tmp.
TEST_F(RecordingKeeperTest, TheLastResortFoldersLeaveOutAWorkingFolderThatIsGone) {
  struct Case {
    const char* name;
    bool workingGone;
    const char* tmpDir;
    std::vector<std::string> expected;  // "WORK" stands for the working folder
  };
  const std::vector<Case> cases = {
      {"all three", false, "/var/tmp/mine", {"REC", "WORK", "/var/tmp/mine"}},
      {"no TMPDIR", false, nullptr, {"REC", "WORK", "/tmp"}},
      {"empty TMPDIR", false, "", {"REC", "WORK", "/tmp"}},
      {"working folder removed", true, "/var/tmp/mine", {"REC", "/var/tmp/mine"}},
  };
  const std::filesystem::path before = std::filesystem::current_path();
  for (const Case& c : cases) {
    const std::string work = scratch.File(std::string("work-") + (c.workingGone ? "gone" : "here"));
    std::filesystem::create_directories(work);
    std::filesystem::current_path(work);
    if (c.workingGone) std::filesystem::remove(work);
    const std::vector<std::string> folders = LastResortFolders("REC", c.tmpDir);
    std::filesystem::current_path(before);
    std::vector<std::string> expected = c.expected;
    for (std::string& e : expected)
      if (e == "WORK") e = std::filesystem::canonical(work).string();
    EXPECT_EQ(folders, expected) << c.name;
  }
}

}  // namespace
