/*
 * Checks CDebugWnd from two sides: the text it shows, newest first, and the bytes it writes to its
 * log, oldest first. A typical test prints through the fixture's window, compares Text() or
 * LineCount() while that window lives, and ends with Finish(), which destroys the window before it
 * reads the file. Afterwards m_wnd is null, so checks on the shown text have to come first.
 */
#include "ui/debug_wnd.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "offscreen_app.h"
#include "scratch_folder.h"

namespace {

// Binary mode keeps carriage returns visible to the tests. A file that cannot be opened reads as
// an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DebugWndTest : public testing::Test {
 protected:
  std::string LogPath() const { return m_scratch.File("Corvane.log"); }
  // The file's bytes once the window (and with it the log) is closed.
  std::string Finish() {
    m_wnd.reset();
    return ReadFile(LogPath());
  }

  // Declared before m_wnd because the window's initialiser already needs LogPath(); it also makes
  // the window go before the folder.
  const CScratchFolder m_scratch;
  std::unique_ptr<CDebugWnd> m_wnd = std::make_unique<CDebugWnd>(LogPath().c_str());
};

TEST_F(DebugWndTest, NewestTextOnTopAndTextsFollowEachOtherInTheFile) {
  m_wnd->Print("A");
  m_wnd->Print("B");
  EXPECT_EQ(m_wnd->Text(), QStringLiteral("B\nA\n"));
  EXPECT_EQ(Finish(), "AB");
}

TEST_F(DebugWndTest, EveryLineFeedReachesTheFileAsCarriageReturnLineFeed) {
  m_wnd->Print("Set game:\r\nLeft:x");
  m_wnd->Print("a\nb");
  EXPECT_EQ(m_wnd->Text(), QStringLiteral("a\nb\nSet game:\nLeft:x\n"));
  // The carriage return already in the text is kept and the line feed still gains its own, hence
  // two in a row.
  EXPECT_EQ(Finish(), "Set game:\r\r\nLeft:xa\r\nb");
}

TEST_F(DebugWndTest, StartEmptiesAnExistingLog) {
  m_wnd->Print("old run");
  // The first window goes before the second is made, so the two never hold the same log open
  // together.
  m_wnd.reset();
  m_wnd = std::make_unique<CDebugWnd>(LogPath().c_str());
  m_wnd->Print("new");
  EXPECT_EQ(Finish(), "new");
}

TEST_F(DebugWndTest, LongTextIsCutTo253Characters) {
  const std::string text(300, 'x');
  m_wnd->Print(text.c_str());
  EXPECT_EQ(m_wnd->Text(), QString::fromStdString(text.substr(0, 253)) + "\n");
  EXPECT_EQ(Finish(), text.substr(0, 253));
}

TEST_F(DebugWndTest, TrimAboveThreeHundredLinesKeepsTheNewestAndMarksTheCut) {
  // 300 texts make 301 lines: the texts and the empty line after the oldest.
  for (int i = 0; i < 300; ++i) m_wnd->Print(QString("L%1").arg(i).toUtf8().constData());
  ASSERT_EQ(m_wnd->LineCount(), 301);
  EXPECT_EQ(m_wnd->Text().split('\n').mid(290),
            QStringList({"L9", "L8", "L7", "L6", "L5", "L4", "L3", "L2", "L1", "L0", ""}));

  // Lines 292 to 299 (L7 .. L0) give way to three blanks; a full stop leads the last line.
  m_wnd->Print("N1");
  QStringList lines = m_wnd->Text().split('\n');
  // 293 lines are kept, N1 and then L299 down to L8; the blanks and the full stop make 295.
  ASSERT_EQ(lines.size(), 295);
  EXPECT_EQ(lines.first(), "N1");
  EXPECT_EQ(lines.mid(290), QStringList({"L10", "L9", "L8", "   ", "."}));

  // Nothing more is cut until the count passes 300 again; every trim adds a full stop.
  for (int i = 2; i <= 7; ++i) m_wnd->Print(QString("N%1").arg(i).toUtf8().constData());
  // Six more texts take 295 lines to 301, which still stands; the next one, N8, sets off the cut.
  EXPECT_EQ(m_wnd->LineCount(), 301);
  m_wnd->Print("N8");
  lines = m_wnd->Text().split('\n');
  ASSERT_EQ(lines.size(), 295);
  EXPECT_EQ(lines.mid(290), QStringList({"L17", "L16", "L15", "   ", ".."}));

  // Trimming touches only the shown text: the log still begins with L0.
  const std::string log = Finish();
  EXPECT_EQ(log.substr(0, 6), "L0L1L2");
  EXPECT_EQ(log.substr(log.size() - 4), "N7N8");
}

TEST_F(DebugWndTest, WindowWorksWithoutItsLogFile) {
  CDebugWnd wnd("no-such-folder/Corvane.log");
  EXPECT_FALSE(wnd.IsLogOpen());
  wnd.Print("still shown");
  EXPECT_EQ(wnd.Text(), QStringLiteral("still shown\n"));
  EXPECT_FALSE(std::filesystem::exists("no-such-folder"));
}

TEST_F(DebugWndTest, CloseBoxHidesAndKeepsTheText) {
  EXPECT_EQ(m_wnd->windowTitle(), QStringLiteral("Debug output"));
  EXPECT_FALSE(m_wnd->isVisible());
  m_wnd->Print("while hidden");
  m_wnd->show();
  EXPECT_TRUE(m_wnd->close());
  EXPECT_FALSE(m_wnd->isVisible());
  m_wnd->show();
  EXPECT_EQ(m_wnd->Text(), QStringLiteral("while hidden\n"));
}

}  // namespace
