// The network toolbar on its own: committing values into the recent lists, the defaults,
// and the Tab and Enter keys.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "offscreen_app.h"
#include "scratch_folder.h"
#include "ui/app_texts.h"
#include "ui/net_toolbar.h"

namespace {

// Exercises the toolbar through its three boxes and its public values. Typing changes only the
// text in a box; ExchangeValues(true) reads the boxes into the values and updates the recent
// lists, and ExchangeValues(false) goes the other way. Enter commits too, and may then ask for a
// connection. The fixture clears the stored settings round each test, so each bar starts from the
// defaults unless the test saves something before calling Make().
QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

class NetToolBarTest : public testing::Test {
 protected:
  // The path and both names must be set before any default QSettings is made, because they decide
  // which file it opens. Removing the group then clears whatever an earlier run left there.
  void SetUp() override {
    // Settings of this program's own, never among the user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(ProgramScratch().Path()));
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisation));
    QCoreApplication::setApplicationName(QStringLiteral("Corvane II toolbar test"));
    QSettings().remove(QStringLiteral("NetToolBar"));
  }
  void TearDown() override {
    // The bar goes before its settings are removed, so nothing it might store on its way out can
    // reach the next test.
    m_bar.reset();
    QSettings().remove(QStringLiteral("NetToolBar"));
  }
  // Builds the bar on demand rather than in SetUp(), so that a test can first write the settings
  // it is to load.
  CNetToolBar& Make() {
    m_bar = std::make_unique<CNetToolBar>();
    EXPECT_TRUE(m_bar->LoadNetToolBar(&m_connect, &m_disconnect));
    return *m_bar;
  }
  void Type(const QString& address, const QString& port) {
    m_bar->AddressBox()->setEditText(address);
    m_bar->PortBox()->setEditText(port);
  }

  // The bar is given pointers to both actions. They are declared ahead of it and so outlive it
  // even without TearDown().
  QAction m_connect{QStringLiteral("Connect")};
  QAction m_disconnect{QStringLiteral("Disconnect")};
  std::unique_ptr<CNetToolBar> m_bar;
};

TEST_F(NetToolBarTest, ReadingTellsWhetherTheAddressIsDottedIpv4) {
  struct Case {
    const char* address;
    bool dotted;
  };
  const Case cases[] = {{"127.0.0.1", true},       {"10.1", true},   {"localhost", false},
                        {"255.255.255.255", false}, {"", false},      {"1.2.3.4.5", false},
                        {"300.1.1.1", false}};
  CNetToolBar& bar = Make();
  for (const Case& c : cases) {
    Type(QString::fromLatin1(c.address), QStringLiteral("6000"));
    EXPECT_EQ(bar.ExchangeValues(true), c.dotted) << c.address;
    // The text is stored whatever the answer, so a host name is kept although it is not dotted.
    EXPECT_EQ(bar.m_address, QString::fromLatin1(c.address));
  }
  EXPECT_TRUE(bar.ExchangeValues(false));
}

TEST_F(NetToolBarTest, PortTextIsReadAsALeadingNumberAndZeroBecomesTheDefault) {
  struct Case {
    const char* text;
    int port;
  };
  // Only a result of 0 is replaced: "abc" reads as 0 and becomes 6000, while -5 and 70000 stay, as
  // no range is checked.
  const Case cases[] = {{"6001", 6001}, {"", 6000}, {"0", 6000}, {"abc", 6000},
                        {"70000", 70000}, {"-5", -5}, {"12ab", 12}};
  CNetToolBar& bar = Make();
  for (const Case& c : cases) {
    Type(QStringLiteral("localhost"), QString::fromLatin1(c.text));
    bar.ExchangeValues(true);
    EXPECT_EQ(bar.m_port, c.port) << c.text;
    // The box is rewritten with the number in use, so "12ab" turns into "12".
    EXPECT_EQ(bar.PortBox()->currentText(), QString::number(c.port)) << c.text;
  }
  // Zero was replaced before the list was updated, so it never became an entry.
  EXPECT_EQ(bar.PortBox()->findText(QStringLiteral("0")), -1);
}

TEST_F(NetToolBarTest, RecentListKeepsFifteenAndExistingEntriesKeepTheirPlace) {
  CNetToolBar& bar = Make();
  for (int i = 1; i <= 15; ++i) {
    Type(QStringLiteral("host%1").arg(i), QStringLiteral("6000"));
    bar.ExchangeValues(true);
  }
  QComboBox* box = bar.AddressBox();
  ASSERT_EQ(box->count(), kRecentListLimit);
  EXPECT_EQ(box->itemText(0), QStringLiteral("host15"));
  EXPECT_EQ(box->itemText(14), QStringLiteral("host1"));  // "localhost" dropped off
  // Another letter case finds the existing entry where it is; the value stays as typed.
  Type(QStringLiteral("HOST3"), QStringLiteral("6000"));
  bar.ExchangeValues(true);
  EXPECT_EQ(box->count(), kRecentListLimit);
  // New entries go in front, so host15 is at row 0 and host3 at row 15 - 3 = 12.
  EXPECT_EQ(box->currentIndex(), 12);
  EXPECT_EQ(bar.m_address, QStringLiteral("HOST3"));
}

TEST_F(NetToolBarTest, LongerSavedListKeepsItsLength) {
  {
    QSettings settings;
    for (int i = 0; i < 17; ++i) settings.setValue(QStringLiteral("NetToolBar/Address%1").arg(i), QStringLiteral("saved%1").arg(i));
    settings.setValue(QStringLiteral("NetToolBar/RecentAddress"), QStringLiteral("saved0"));
  }
  CNetToolBar& bar = Make();
  EXPECT_EQ(bar.AddressBox()->count(), 17);
  Type(QStringLiteral("fresh"), QStringLiteral("6000"));
  // Putting "fresh" in front moves saved0 to row 1 and saved14 to row 15. That one row is removed,
  // so the count goes from 17 to 18 and back, and the entries beyond it stay.
  bar.ExchangeValues(true);
  QStringList items = Items(bar.AddressBox());
  EXPECT_EQ(items.size(), 17);
  EXPECT_EQ(items.front(), QStringLiteral("fresh"));
  EXPECT_FALSE(items.contains(QStringLiteral("saved14")));  // the one at position 15
  EXPECT_TRUE(items.contains(QStringLiteral("saved16")));
}

TEST_F(NetToolBarTest, ProtocolOutsideTheTwoVersionsBecomesVersionTwo) {
  CNetToolBar& bar = Make();
  // Valid rows are 0 and 1. Writing to the boxes also corrects the value itself, so 7 does not
  // survive in the member.
  bar.m_protocol = 7;
  bar.ExchangeValues(false);
  EXPECT_EQ(bar.m_protocol, 1);
  EXPECT_EQ(bar.ProtocolBox()->currentText(), QStringLiteral("Version 2"));
}

TEST_F(NetToolBarTest, EnterCommitsAndAsksToConnectOnlyForADottedAddress) {
  CNetToolBar& bar = Make();
  QSignalSpy connectRequests(&bar, &CNetToolBar::ConnectRequested);
  Type(QStringLiteral("Example.Host"), QStringLiteral("6100"));
  QTest::keyClick(bar.AddressBox(), Qt::Key_Return);
  EXPECT_EQ(bar.m_address, QStringLiteral("Example.Host"));
  EXPECT_EQ(bar.m_port, 6100);
  // The host name was committed but asked for nothing. The spy is not reset, so the 1 expected
  // below comes from the dotted address alone.
  EXPECT_EQ(connectRequests.count(), 0);
  Type(QStringLiteral("127.0.0.1"), QStringLiteral("6200"));
  QTest::keyClick(bar.PortBox(), Qt::Key_Enter);
  EXPECT_EQ(bar.m_port, 6200);
  EXPECT_EQ(connectRequests.count(), 1);
}

// The largest port and the longest protocol label show whole in the boxes' own fonts.
TEST_F(NetToolBarTest, TheLongestValuesAreNotClipped) {
  CNetToolBar& bar = Make();
  bar.show();
  // The boxes get their real widths only once the window is laid out and shown.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  Type(QStringLiteral("127.0.0.1"), QStringLiteral("65535"));
  const QLineEdit* port = bar.PortBox()->lineEdit();
  const QMargins margins = port->textMargins();
  EXPECT_GE(port->contentsRect().width() - margins.left() - margins.right(),
            port->fontMetrics().horizontalAdvance(QStringLiteral("65535")));
  // The box's size hint is what its longest label needs.
  EXPECT_GE(bar.ProtocolBox()->width(), bar.ProtocolBox()->sizeHint().width());
}

TEST_F(NetToolBarTest, TabGoesRoundTheThreeBoxes) {
  CNetToolBar& bar = Make();
  bar.show();
  // hasFocus() is true only inside the active window, so the bar must be made active first.
  QApplication::setActiveWindow(&bar);
  bar.AddressBox()->setFocus();
  QTest::keyClick(bar.AddressBox(), Qt::Key_Tab);
  EXPECT_TRUE(bar.PortBox()->hasFocus());
  // Shift does not reverse the direction: from the port box it goes on to the protocol box, where
  // a step back would reach the address box.
  QTest::keyClick(bar.PortBox(), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_TRUE(bar.ProtocolBox()->hasFocus());
  QTest::keyClick(bar.ProtocolBox(), Qt::Key_Tab);
  EXPECT_TRUE(bar.AddressBox()->hasFocus());
}

}  // namespace
