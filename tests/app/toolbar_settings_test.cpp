// The network toolbar's values and recent lists across a restart of the application, with
// the settings redirected into the build tree.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include "shell_fixture.h"
#include "ui/net_toolbar.h"

namespace {

// Entries are read from top to bottom, so comparing two results checks the order as well as the
// content. Text that stands only in the edit field is not included.
QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// Drives the toolbar through its widgets. Bar() looks the toolbar up on each call because
// Restart() destroys the window it belongs to; a pointer kept across a restart would dangle.
class ToolbarSettingsTest : public ShellTest {
 protected:
  CNetToolBar& Bar() { return *Frame().NetToolBar(); }
  // All three fields are filled before Return is pressed in the address box, so the commit finds
  // the complete set of values.
  void Commit(const QString& address, const QString& port, int protocol) {
    Bar().AddressBox()->setEditText(address);
    Bar().PortBox()->setEditText(port);
    Bar().ProtocolBox()->setCurrentIndex(protocol);
    QTest::keyClick(Bar().AddressBox(), Qt::Key_Return);
  }
  // The old application is destroyed before StartApp() builds the next one, so the two never exist
  // together. The saved settings stay, since only SetUp() clears them.
  void Restart() {
    m_app->ExitInstance();
    m_app.reset();
    StartApp();
  }
};

TEST_F(ToolbarSettingsTest, FirstStartShowsTheDefaults) {
  StartApp();
  EXPECT_EQ(Bar().AddressBox()->currentText(), QStringLiteral("localhost"));
  EXPECT_EQ(Bar().PortBox()->currentText(), QStringLiteral("6000"));
  EXPECT_EQ(Bar().ProtocolBox()->currentText(), QStringLiteral("Version 2"));
  EXPECT_EQ(Items(Bar().AddressBox()), QStringList{QStringLiteral("localhost")});
  EXPECT_EQ(Items(Bar().PortBox()), QStringList{QStringLiteral("6000")});
  EXPECT_EQ(Frame().SourceTimers().Server().host, QStringLiteral("localhost"));
  EXPECT_EQ(Frame().SourceTimers().Server().port, 6000);
  // The protocol is kept as an index into the box, counted from 0, so "Version 2" is 1.
  EXPECT_EQ(Frame().SourceTimers().Server().protocol, 1);
}

// The newest commit heads each list and the default moves to the end. Protocol 0 is committed
// because it differs from the default 1, so a lost value would show.
TEST_F(ToolbarSettingsTest, CommittedValuesAndRecentListsSurviveARestart) {
  StartApp();
  Commit(QStringLiteral("rcss.example"), QStringLiteral("6001"), 0);
  // 70000 does not fit into 16 bits, where it would become 4464, so reading it back whole shows
  // that nothing narrowed it.
  Commit(QStringLiteral("Second.Example"), QStringLiteral("70000"), 0);
  // The lists are copied out as strings here, since the boxes are gone after the restart.
  const QStringList addresses = Items(Bar().AddressBox());
  const QStringList ports = Items(Bar().PortBox());
  EXPECT_EQ(addresses, (QStringList{QStringLiteral("Second.Example"), QStringLiteral("rcss.example"),
                                    QStringLiteral("localhost")}));
  EXPECT_EQ(ports, (QStringList{QStringLiteral("70000"), QStringLiteral("6001"), QStringLiteral("6000")}));
  Restart();
  EXPECT_EQ(Items(Bar().AddressBox()), addresses);
  EXPECT_EQ(Items(Bar().PortBox()), ports);
  EXPECT_EQ(Bar().AddressBox()->currentText(), QStringLiteral("Second.Example"));
  EXPECT_EQ(Bar().PortBox()->currentText(), QStringLiteral("70000"));
  EXPECT_EQ(Bar().ProtocolBox()->currentIndex(), 0);
  // A port above 65535 is kept as typed; a connection uses its low 16 bits.
  EXPECT_EQ(Frame().SourceTimers().Server().port, 70000);
  EXPECT_EQ(Frame().SourceTimers().Server().protocol, 0);
}

// The text and JSON protocols are offered after the two binary versions and kept like them.
TEST_F(ToolbarSettingsTest, VersionFiveSurvivesARestart) {
  StartApp();
  EXPECT_EQ(Items(Bar().ProtocolBox()), (QStringList{QStringLiteral("Version 1"), QStringLiteral("Version 2"),
                                                     QStringLiteral("Version 5"), QStringLiteral("JSON")}));
  Commit(QStringLiteral("localhost"), QStringLiteral("6000"), 2);
  Restart();
  EXPECT_EQ(Bar().ProtocolBox()->currentText(), QStringLiteral("Version 5"));
  EXPECT_EQ(Frame().SourceTimers().Server().protocol, 2);
  // The second round starts from the saved index 2, so finding 3 afterwards shows that a stored
  // protocol is replaced too.
  Commit(QStringLiteral("localhost"), QStringLiteral("6000"), 3);
  Restart();
  EXPECT_EQ(Bar().ProtocolBox()->currentText(), QStringLiteral("JSON"));
  EXPECT_EQ(Frame().SourceTimers().Server().protocol, 3);
}

TEST_F(ToolbarSettingsTest, EmptyAddressIsCommittedButNotListed) {
  StartApp();
  // Port and protocol equal the defaults, leaving the empty address as the only difference.
  Commit(QString(), QStringLiteral("6000"), 1);
  EXPECT_EQ(Bar().m_address, QString());
  Restart();
  // The saved list is whole, and the empty address came back as the default.
  EXPECT_EQ(Items(Bar().AddressBox()), QStringList{QStringLiteral("localhost")});
  EXPECT_EQ(Bar().m_address, QStringLiteral("localhost"));
}

}  // namespace
