// What the window says about its source and its recordings, without a window: the notices
// of the regular update and the outcome of saving a recording, in the debug output and the
// status pane.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include <ctime>
#include <filesystem>
#include <string>

#include "match/match_frame.h"
#include "present/debug_output.h"
#include "match_reading.h"
#include "scratch_folder.h"
#include "sources/log_writer.h"
#include "sources/match_file.h"
#include "sources/match_store.h"
#include "ui/recording_reports.h"
#include "ui/source_reporter.h"

namespace {

class CTextsSaid final : public IDebugOutput {
 public:
  void Print(const char* text) override { lines << QString::fromUtf8(text); }
  QStringList lines;
};

struct Said {
  CTextsSaid debug;
  QStringList status;
  std::function<void(const QString&)> Status() {
    return [this](const QString& text) { status << text; };
  }
};

const char* const kLog = CORVANE_TEST_DATA "/head-200-v3.rcg";

// A log cut short (by the frame limit, or a gzip file that breaks off) is said once: in the
// debug output and the status pane, and in one message when the user opened it.
struct CutCase {
  const char* name;
  std::size_t frameLimit;
  std::size_t keepBytes;  // of the sample match; 0: the whole v3 slice
  bool byUser;
  const char* debugEnd;   // what follows the file name in the debug output
  const char* status;
  const char* message;    // what follows the file name in the message; null: none
};

class SourceReporterCutTest : public testing::TestWithParam<CutCase> {};

TEST_P(SourceReporterCutTest, SaysOnceHowMuchWasRead) {
  const CutCase& c = GetParam();
  CScratchFolder scratch;
  std::string log = kLog;
  if (c.keepBytes > 0) {
    QFile sample(QStringLiteral(CORVANE_SAMPLE_DATA "/sample-match.rcg.gz"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    log = scratch.Write("cut.rcg.gz", sample.read(static_cast<qint64>(c.keepBytes)).toStdString());
  }
  CMatchStore store(CLogoTable{}, {}, {}, c.frameLimit);
  Said said;
  QStringList messages;
  CSourceReporter reporter(store, said.debug, said.Status(), [&](const QString& text) { messages << text; });
  test::OpenAndWait(store, log);
  reporter.LogOpened(log.c_str(), c.byUser);
  reporter.Poll();
  reporter.Poll();
  const QString file = QString::fromStdString(log);
  const QString frames = QString::number(store.Frames().GetFrameCount());
  EXPECT_GT(store.Frames().GetFrameCount(), 0);
  EXPECT_EQ(said.debug.lines, QStringList{file + QString::fromLatin1(c.debugEnd).arg(frames)});
  EXPECT_EQ(said.status, QStringList{QString::fromLatin1(c.status)});
  if (c.message == nullptr) {
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  } else {
    EXPECT_EQ(messages, QStringList{file + QString::fromLatin1(c.message).arg(frames)});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Logs, SourceReporterCutTest,
    testing::Values(
        CutCase{"frame_limit", 50, 0, true, ": stopped at the frame limit, %1 frames kept",
                "stopped at the frame limit",
                ": stopped at the frame limit.\n%1 frames were read. The viewer keeps no more: the rest is not shown."},
        CutCase{"frame_limit_as_the_play_list_goes_on", 50, 0, false,
                ": stopped at the frame limit, %1 frames kept", "stopped at the frame limit", nullptr},
        CutCase{"cut_gzip_log", kMaxStoredFrames, 30000, true, ": truncated or damaged, %1 frames read",
                "truncated or damaged",
                ": truncated or damaged.\n%1 frames were read. The file ends early or breaks off: the rest is missing."},
        CutCase{"cut_gzip_log_as_the_play_list_goes_on", kMaxStoredFrames, 30000, false,
                ": truncated or damaged, %1 frames read", "truncated or damaged", nullptr}),
    [](const testing::TestParamInfo<CutCase>& named) { return std::string(named.param.name); });

TEST(SourceReporter, SaysOnceHowManyDamagedRecordsALogDropped) {
  std::string log = "ULG6\n";
  for (const int cycle : {1, 2, 3, 7000, 4, 5, 6}) log += "(show " + std::to_string(cycle) + " ((b) 0 0 0 0))\n";
  const std::string path = WriteScratchFile("damaged-show.rcg", log);
  CMatchStore store(CLogoTable{});
  Said said;
  QStringList messages;
  CSourceReporter reporter(store, said.debug, said.Status(), [&](const QString& text) { messages << text; });
  test::OpenAndWait(store, path);
  reporter.LogOpened(path.c_str());
  reporter.Poll();
  reporter.Poll();
  EXPECT_EQ(store.GetLoadResult(), LoadDamaged);
  EXPECT_EQ(store.Frames().GetFrameCount(), 6);
  EXPECT_EQ(said.debug.lines.filter(QStringLiteral(": damaged")),
            QStringList{QString::fromStdString(path) + QStringLiteral(": damaged: 1 record dropped, 6 frames read")});
  EXPECT_EQ(said.status, QStringList{QStringLiteral("damaged: 1 record dropped")});
  EXPECT_EQ(messages, QStringList{QString::fromStdString(path) +
                                  QStringLiteral(": damaged: 1 record dropped.\n6 frames were read. "
                                                 "The damaged records are left out.")});
}

// A file its check could not read ahead (a pipe) and that holds no show is said to be no game
// log once read, as a file found so by its check is, never left to read as ready.
TEST(SourceReporter, SaysALogThatHeldNoShowIsNoGameLog) {
  const std::string path = WriteScratchFile("header-only.rcg", "ULG6\n");
  CMatchStore store(CLogoTable{});
  Said said;
  QStringList messages;
  CSourceReporter reporter(store, said.debug, said.Status(), [&](const QString& text) { messages << text; });
  test::OpenAndWait(store, path);
  reporter.LogOpened(path.c_str());
  reporter.Poll();
  reporter.Poll();
  const QString notice = QString::fromStdString(path) + QStringLiteral(": not a game log (no match frames)");
  EXPECT_EQ(store.GetLoadResult(), LoadNotALog);
  EXPECT_EQ(said.debug.lines, QStringList{notice});
  EXPECT_EQ(said.status, QStringList{QStringLiteral("not a game log (no match frames)")});
  EXPECT_EQ(messages, QStringList{notice});
}

// A file named with an escape sequence (one that sets a terminal's title) is said on stderr
// with its control characters visible, never as the sequence.
TEST(SourceReporter, SaysAFileNameOnStderrWithItsControlCharactersVisible) {
  const std::string path = WriteScratchFile("title-\x1b]0;owned\x07.rcg", "ULG6\n");
  CMatchStore store(CLogoTable{});
  Said said;
  CSourceReporter reporter(store, said.debug, said.Status(), [](const QString&) {});
  test::OpenAndWait(store, path);
  reporter.LogOpened(path.c_str());
  testing::internal::CaptureStderr();
  reporter.Poll();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
  EXPECT_NE(err.find("title-\\x1b]0;owned\\x07.rcg"), std::string::npos) << err;
}

TEST(SourceReporter, SaysNothingOfALogReadWhole) {
  CMatchStore store(CLogoTable{});
  Said said;
  CSourceReporter reporter(store, said.debug, said.Status());
  test::OpenAndWait(store, kLog);
  reporter.LogOpened(kLog);
  reporter.Poll();
  EXPECT_TRUE(said.debug.lines.isEmpty()) << said.debug.lines.join('\n').toStdString();
  EXPECT_TRUE(said.status.isEmpty());
}

TEST(SourceReporter, CountsFramesWithValuesNoServerSendsWhenTheyGrow) {
  CMatchStore store(CLogoTable{});
  Said said;
  CSourceReporter reporter(store, said.debug, said.Status());
  MatchFrame impossible{};
  impossible.matchMode = 60;  // outside the server's play modes
  store.Frames().OnDecodedFrame(impossible, "Alpha", "Beta", nullptr);
  store.Frames().OnDecodedFrame(impossible, "Alpha", "Beta", nullptr);
  reporter.Poll();
  reporter.Poll();
  store.Frames().OnDecodedFrame(impossible, "Alpha", "Beta", nullptr);
  reporter.Poll();
  EXPECT_EQ(said.debug.lines, (QStringList{QStringLiteral("Frames dropped for values no server sends: 2"),
                                           QStringLiteral("Frames dropped for values no server sends: 3")}));
  EXPECT_EQ(store.Frames().GetFrameCount(), 0);
}

TEST(RecordingReports, SaveSaysWhereOrWhyNot) {
  CMatchStore store(CLogoTable{});
  test::OpenAndWait(store, kLog);
  Said said;
  CRecordingReports recordings(store, said.debug, said.Status());
  CScratchFolder folder;
  const QByteArray path = QFile::encodeName(QString::fromStdString(folder.File("saved.rcg.gz")));
  const Expected<void> written = recordings.Save(path, LogFormat::Text);
  ASSERT_TRUE(written) << written.Why();
  const QString saved = QStringLiteral("Recording saved: ") + QFile::decodeName(path);
  EXPECT_EQ(said.debug.lines, QStringList{saved});
  EXPECT_EQ(said.status, QStringList{saved});
  const Expected<MatchFile> reread = ReadMatchFile(path.toStdString());
  ASSERT_TRUE(reread) << reread.Why();
  EXPECT_EQ(reread->frames->GetFrameCount(), store.Frames().GetFrameCount());

  const QByteArray nowhere = QFile::encodeName(QString::fromStdString(folder.File("no/such/folder/x.rcg.gz")));
  const Expected<void> failed = recordings.Save(nowhere, LogFormat::Text);
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.Why().rfind("Recording not saved: ", 0), 0u) << failed.Why();
  EXPECT_EQ(said.status.value(1), QString::fromStdString(failed.Why()));
  // Loaded frames are on disk already: the end of the program saves nothing and says nothing.
  recordings.SaveReceived();
  recordings.ReportAutomaticSaves();
  EXPECT_EQ(said.debug.lines.size(), 2);
}

// Save Recording offers the recordings folder, made when missing, and a name of the time and
// the teams.
TEST(RecordingReports, SuggestsANameOfTheTimeAndTheTeamsInTheRecordingsFolder) {
  CScratchDataHome data;
  CMatchStore store{CLogoTable{}};
  test::OpenAndWait(store, kLog);
  Said said;
  CRecordingReports recordings(store, said.debug, said.Status());
  const std::time_t when = 1767225600;  // 2026-01-01 00:00 UTC
  const std::string folder = RecordingsFolder();
  ASSERT_FALSE(folder.empty());
  ASSERT_FALSE(std::filesystem::exists(folder));
  EXPECT_EQ(recordings.SuggestedPath(when).toStdString(),
            folder + "/" + RecordingFileName(when, "HELIOS_base", "HELIOS_opponent"));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

}  // namespace
