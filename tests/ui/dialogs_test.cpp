// The Connect dialog's data exchange, Export Clip's choices and the about box.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <optional>

#include "offscreen_app.h"
#include "ui/about_dlg.h"
#include "ui/connect_dlg.h"
#include "ui/export_clip_dlg.h"
#include "ui/number_text.h"

namespace {

// Drives the number readers, the Connect dialog, the about box and the Export Clip dialog through
// their widgets, with no user present. Connect tests set the dialog's fields, let RunDialog() open
// it and act on it from inside its event loop, then look at the fields again: an accepted run has
// replaced them, a rejected one has not. The Export Clip cases never open their dialog; they pick
// rows in its boxes, let it fill a request and compare the argument list built from that request.
TEST(NumberTextTest, StrictIntegerAcceptsOnlyAWholeDecimalNumber) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  // Zero passes only where the text starts with the digit: "0" and "00" give 0, while " 0" and
  // "-0" give no value, although " \t6000 " may have blanks round it. Numbers too large for an int
  // are held at its limits instead of being refused.
  const Case cases[] = {
      {"6000", 6000},        {" \t6000 ", 6000},   {"+17", 17},       {"-17", -17},
      {"0", 0},              {"007", 7},           {"00", 0},         {" 0", std::nullopt},
      {"-0", std::nullopt},  {"", std::nullopt},   {"  ", std::nullopt}, {"12a", std::nullopt},
      {"1 2", std::nullopt}, {"+", std::nullopt},  {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(StrictInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberTextTest, LeadingIntegerReadsLikeAtoi) {
  EXPECT_EQ(LeadingInteger("  42abc"), 42);
  EXPECT_EQ(LeadingInteger("-3"), -3);
  EXPECT_EQ(LeadingInteger("abc"), 0);
  EXPECT_EQ(LeadingInteger(""), 0);
  // 4294967296 is 2^32, which would wrap to 0 in 32 bits; the reader has to stop at the largest
  // int instead.
  EXPECT_EQ(LeadingInteger("4294967296"), 2147483647);
}

// Runs the dialog; act() sees it open and ends it.
int RunDialog(CConnectDlg& dialog, const std::function<void(CConnectDlg&)>& act) {
  // Queued before exec(), because exec() blocks: the timer fires in the dialog's own event loop,
  // once it is running. Capturing by reference is sound since this function cannot return before
  // the dialog ends. An act() that leaves the dialog open would hang the test.
  QTimer::singleShot(0, &dialog, [&] { act(dialog); });
  return dialog.exec();
}

QPushButton* Button(QDialog& dialog, const char* name) {
  // Looks the button up by object name, not by its label. An unknown name gives null, and the
  // callers click the result unchecked.
  return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

TEST(ConnectDlgTest, ShowsTheCallersValuesAndReturnsTheEditedOnes) {
  CConnectDlg dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Connect to ..."));
  dialog.m_server = QStringLiteral("localhost");
  dialog.m_serverPort = 6000;
  dialog.m_protocolIndex = 1;
  const int result = RunDialog(dialog, [](CConnectDlg& d) {
    EXPECT_EQ(d.ServerEdit()->text(), QStringLiteral("localhost"));
    EXPECT_EQ(d.PortEdit()->text(), QStringLiteral("6000"));
    EXPECT_EQ(d.ProtocolBox()->currentText(), QStringLiteral("Version 2"));
    d.ServerEdit()->setText(QStringLiteral("10.0.0.9"));
    // Above 65535 on purpose: the dialog takes any integer and does not check the port's range, so
    // 70000 comes back unchanged.
    d.PortEdit()->setText(QStringLiteral("70000"));
    d.ProtocolBox()->setCurrentIndex(0);
    Button(d, "connectButton")->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(dialog.m_server, QStringLiteral("10.0.0.9"));
  EXPECT_EQ(dialog.m_serverPort, 70000);
  EXPECT_EQ(dialog.m_protocolIndex, 0);

  // The same dialog is run a second time and must show the new field value, not the row left from
  // the first run. Rows are not version numbers: row 1 is "Version 2" and row 2 is "Version 5".
  dialog.m_protocolIndex = 2;
  RunDialog(dialog, [](CConnectDlg& d) {
    EXPECT_EQ(d.ProtocolBox()->currentText(), QStringLiteral("Version 5"));
    Button(d, "connectButton")->click();
  });
  EXPECT_EQ(dialog.m_protocolIndex, 2);
}

TEST(ConnectDlgTest, PortThatIsNoIntegerKeepsTheDialogOpen) {
  CConnectDlg dialog;
  dialog.m_serverPort = 6000;
  QString message;
  bool stayedOpen = false;
  const int result = RunDialog(dialog, [&](CConnectDlg& d) {
    d.PortEdit()->clear();
    // Has to be queued before the click below. The click opens a modal message box and does not
    // return until that box closes, so only a timer firing in the box's own loop can read its text
    // and accept it.
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        message = box->text();
        box->accept();
      }
    });
    Button(d, "connectButton")->click();
    // Reached only after the message box has closed. The dialog must still be showing, with the
    // focus back in the port box for another try.
    stayedOpen = d.isVisible() && d.focusWidget() == d.PortEdit();
    // The failed Connect did not end the dialog, so the test ends it here; otherwise exec() would
    // go on running.
    d.reject();
  });
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(message, QStringLiteral("Please enter an integer."));
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(dialog.m_serverPort, 6000);
}

TEST(ConnectDlgTest, CancelKeepsTheCallersValues) {
  CConnectDlg dialog;
  dialog.m_server = QStringLiteral("kept");
  dialog.m_serverPort = 6001;
  dialog.m_protocolIndex = 5;  // selects nothing
  const int result = RunDialog(dialog, [](CConnectDlg& d) {
    // Row 5 does not exist, and the box shows that as no selection (-1) rather than falling back
    // to some row.
    EXPECT_EQ(d.ProtocolBox()->currentIndex(), -1);
    d.ServerEdit()->setText(QStringLiteral("changed"));
    Button(d, "cancelButton")->click();
  });
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(dialog.m_server, QStringLiteral("kept"));
  EXPECT_EQ(dialog.m_serverPort, 6001);
}

TEST(ConnectDlgTest, PortBoxTakesOnlyDigitsFromTheKeyboard) {
  CConnectDlg dialog;
  // validate() takes both the text and the position by non-const reference, hence the named
  // variables.
  int position = 0;
  QString text = QStringLiteral("12a");
  EXPECT_EQ(dialog.PortEdit()->validator()->validate(text, position), QValidator::Invalid);
  text = QStringLiteral("65536");
  // The validator looks at the digits only: 65536 is one past the largest port and is still
  // acceptable.
  EXPECT_EQ(dialog.PortEdit()->validator()->validate(text, position), QValidator::Acceptable);
}

TEST(AboutDlgTest, ShowsTheIconTheVersionAndOk) {
  CAboutDlg dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Corvane ..."));
  const auto* icon = dialog.findChild<QLabel*>(QStringLiteral("iconLabel"));
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->pixmap().isNull());
  const auto* version = dialog.findChild<QLabel*>(QStringLiteral("versionLabel"));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->text(), QStringLiteral("Version 2.0"));
  const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
  // Must stop the test on a mismatch, since front() on an empty list is undefined.
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(buttons.front()->text(), QStringLiteral("OK"));
  EXPECT_TRUE(buttons.front()->isDefault());
}

// The camera, size and frame rate chosen in Export Clip reach corvane-render's arguments.
struct LookRow {
  // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  int camera, size, fps;  // the boxes' rows; -1: left as the dialog opens
  QStringList expected;   // the arguments after the cycles
};

class ExportClipLookTest : public testing::TestWithParam<LookRow> {};

TEST_P(ExportClipLookTest, ReachesTheRenderersArguments) {
  const LookRow& row = GetParam();
  CExportClipDlg dialog(100, 1, 6000);
  if (row.camera >= 0) dialog.CameraBox()->setCurrentIndex(row.camera);
  if (row.size >= 0) dialog.SizeBox()->setCurrentIndex(row.size);
  if (row.fps >= 0) dialog.FpsBox()->setCurrentIndex(row.fps);
  // The test supplies the paths and cycles; ChooseLook() adds camera, size and frame rate from the
  // boxes.
  ClipRequest request;
  request.logPath = QStringLiteral("match.rcg");
  request.outputPath = QStringLiteral("clip.mp4");
  request.fromCycle = 50;
  request.toCycle = 150;
  dialog.ChooseLook(request);
  // The order counts as well: log, cycle range, look, then the output file.
  EXPECT_EQ(RenderArguments(request),
            QStringList({"match.rcg", "--from", "50", "--to", "150"}) + row.expected + QStringList({"-o", "clip.mp4"}));
}

// Camera numbers start at 1 and rows at 0, so row 4 gives "--camera 5". The first case touches no
// box and thus pins the dialog's opening choice: camera 2, 1280x720, 25 frames.
INSTANTIATE_TEST_SUITE_P(
    Looks, ExportClipLookTest,
    testing::Values(LookRow{"as_the_renderer_by_default", -1, -1, -1,
                            {"--camera", "2", "--size", "1280x720", "--fps", "25"}},
                    LookRow{"overhead_small_slow", 0, 0, 0, {"--camera", "1", "--size", "640x360", "--fps", "10"}},
                    LookRow{"orbit_large_fast", 4, 2, 2, {"--camera", "5", "--size", "1920x1080", "--fps", "50"}}),
    [](const testing::TestParamInfo<LookRow>& named) { return std::string(named.param.name); });

}  // namespace
