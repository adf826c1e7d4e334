/*
 * Holds the address, port and protocol row for the next connection, apart from whatever is being
 * typed in the boxes. Enter in a box runs ExchangeValues(true), which commits the typed text, and
 * a dotted address then raises ConnectRequested. ExchangeValues also writes the committed values
 * back into the boxes and, through EnterRecent, into the recent lists. LoadNetToolBar fills lists
 * and values from the settings and the destructor writes them back, so loading has to come before
 * the values are used.
 */
#include "ui/net_toolbar.h"

#include <arpa/inet.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

#include "sources/monitor_protocol.h"
#include "ui/number_text.h"

namespace {

constexpr const char* kGroup = "NetToolBar";

QComboBox* MakeEditableBox(QWidget* parent, int width) {
  auto* box = new QComboBox(parent);
  box->setEditable(true);
  // Values enter the list only when committed, never by the box itself.
  box->setInsertPolicy(QComboBox::NoInsert);
  // Governs what the user enters, not insertions by code; EnterRecent does its own search for
  // duplicates.
  box->setDuplicatesEnabled(true);
  box->setFixedWidth(width);
  box->setFocusPolicy(Qt::StrongFocus);
  return box;
}

// The width an editable box needs to show text whole in the style's font and frame.
int EditableWidthFor(const QComboBox* box, const QString& text) {
  QStyleOptionComboBox option;
  // initFrom fills in just the fields common to all widgets, so the editable flag is set by hand.
  option.initFrom(box);
  option.editable = true;
  const QSize contents(box->fontMetrics().horizontalAdvance(text), box->fontMetrics().height());
  return box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, box).width();
}

QLabel* MakeLabel(QWidget* parent, const char* text, int width) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setAlignment(Qt::AlignCenter);
  label->setFixedWidth(width);
  return label;
}

// As the sockets layer's address parser reads it; the all-ones broadcast address is its
// failure value and so counts as no address.
bool IsDottedAddress(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  return inet_addr(bytes.constData()) != INADDR_NONE;
}

// A missing key gives an empty string, which LoadSettings takes as the end of a list or as a
// reason for the default.
QString ReadString(QSettings& settings, const QString& name) {
  return settings.value(name).toString();
}

}  // namespace

CNetToolBar::CNetToolBar(QWidget* parent)
    : QToolBar(QStringLiteral("Network"), parent),
      m_background(new QWidget(this)),
      m_addressLabel(MakeLabel(m_background, "Address:", 50)),
      m_addressBox(MakeEditableBox(m_background, 150)),
      m_portLabel(MakeLabel(m_background, "Port:", 50)),
      m_portBox(MakeEditableBox(m_background, 60)),
      m_protocolBox(new QComboBox(m_background)) {
  setObjectName(QStringLiteral("NetToolBar"));
  auto* row = new QHBoxLayout(m_background);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // 60 pixels, or what the largest port needs, so that five digits are not clipped.
  m_portBox->setFixedWidth(std::max(60, EditableWidthFor(m_portBox, QStringLiteral("65535"))));
  m_protocolBox->setFocusPolicy(Qt::StrongFocus);
  for (const MonitorProtocolInfo& protocol : MonitorProtocols()) {
    m_protocolBox->addItem(QString::fromLatin1(protocol.label));
  }
  // 80 pixels, or what the longest label needs in the style's font, so no label is clipped.
  m_protocolBox->setFixedWidth(std::max(80, m_protocolBox->sizeHint().width()));
  m_protocolBox->setCurrentIndex(ProtocolIndex(MonitorProtocol::V2));
  for (QWidget* w : {static_cast<QWidget*>(m_addressLabel), static_cast<QWidget*>(m_addressBox),
                     static_cast<QWidget*>(m_portLabel), static_cast<QWidget*>(m_portBox),
                     static_cast<QWidget*>(m_protocolBox)}) {
    row->addWidget(w);
  }
  m_addressBox->setToolTip(QStringLiteral("Server Address"));
  m_addressBox->setStatusTip(QStringLiteral("Server Address"));
  m_portBox->setToolTip(QStringLiteral("Server port"));
  m_portBox->setStatusTip(QStringLiteral("Server port"));
  m_protocolBox->setToolTip(QStringLiteral("Monitor Version"));
  m_protocolBox->setStatusTip(QStringLiteral("Monitor Version"));
  // Each editable box is watched together with its line edit, so a key is caught whichever of the
  // two receives it.
  for (QObject* o : {static_cast<QObject*>(m_addressBox), static_cast<QObject*>(m_portBox),
                     static_cast<QObject*>(m_protocolBox),
                     static_cast<QObject*>(m_addressBox->lineEdit()),
                     static_cast<QObject*>(m_portBox->lineEdit())}) {
    o->installEventFilter(this);
  }
  addWidget(m_background);
}

// The boxes are still alive here: Qt deletes child widgets in the base class's destructor, which
// runs after this body.
CNetToolBar::~CNetToolBar() { SaveSettings(); }

// A null action leaves the toolbar unchanged. Call it once: LoadSettings appends to the lists, so
// a second call would double their entries.
bool CNetToolBar::LoadNetToolBar(QAction* connect, QAction* disconnect) {
  if (connect == nullptr || disconnect == nullptr) return false;
  addSeparator();
  addAction(connect);
  addAction(disconnect);
  LoadSettings();
  return true;
}

void CNetToolBar::EnterRecent(QComboBox* box, const QString& text) {
  if (text.isEmpty()) {
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    return;
  }
  // Exact match, ignoring letter case; an existing entry keeps its place.
  int index = box->findText(text, Qt::MatchFixedString);
  if (index < 0) {
    // A new entry goes on top. With 15 entries it makes 16, and the one at index 15, the last, is
    // dropped.
    box->insertItem(0, text);
    if (box->count() > kRecentListLimit) box->removeItem(kRecentListLimit);
    index = 0;
  }
  // The box takes the listed entry's spelling, while m_address keeps the letter case that was
  // typed.
  box->setCurrentIndex(index);
}

// The values are committed even when the address is not dotted; the result merely tells the caller
// whether it may connect directly.
bool CNetToolBar::ExchangeValues(bool read) {
  bool dotted = true;
  if (read) {
    m_address = m_addressBox->currentText();
    m_port = LeadingInteger(m_portBox->currentText().toStdString());
    m_protocol = m_protocolBox->currentIndex();
    // Zero stands for text without a leading number as well as a typed 0: "abc" gives 6000, while
    // "6001x" gives 6001.
    if (m_port == 0) m_port = kDefaultServerPort;
    dotted = IsDottedAddress(m_address);
  }
  EnterRecent(m_addressBox, m_address);
  EnterRecent(m_portBox, QString::number(m_port));
  // A row that ProtocolAt does not know, perhaps from the settings, falls back to the row of V2.
  if (!ProtocolAt(m_protocol)) m_protocol = ProtocolIndex(MonitorProtocol::V2);
  m_protocolBox->setCurrentIndex(m_protocol);
  return dotted;
}

void CNetToolBar::LoadSettings() {
  // Without arguments QSettings takes its place from the application's organisation and
  // application names, so these must be set before.
  QSettings settings;
  settings.beginGroup(QString::fromLatin1(kGroup));
  // The list ends at the first missing or empty value: with Address0, Address1 and Address3
  // stored, two entries are read.
  for (int i = 0;; ++i) {
    const QString value = ReadString(settings, QStringLiteral("Address%1").arg(i));
    if (value.isEmpty()) break;
    m_addressBox->addItem(value);
  }
  for (int i = 0;; ++i) {
    const QString value = ReadString(settings, QStringLiteral("Port%1").arg(i));
    if (value.isEmpty()) break;
    m_portBox->addItem(value);
  }
  const QString address = ReadString(settings, QStringLiteral("RecentAddress"));
  m_address = address.isEmpty() ? QStringLiteral("localhost") : address;
  const QString port = ReadString(settings, QStringLiteral("RecentPort"));
  m_port = port.isEmpty() ? kDefaultServerPort : LeadingInteger(port.toStdString());
  const QString version = ReadString(settings, QStringLiteral("RecentVersion"));
  m_protocol = version.isEmpty() ? 1 : LeadingInteger(version.toStdString());
  settings.endGroup();
  // Comes after the lists are filled, so that a recent value already listed keeps its place. On a
  // first run it makes localhost and 6000 the first entries.
  ExchangeValues(false);
}

// Old keys are overwritten, not removed. That is enough as long as a list does not shrink during a
// run, and EnterRecent drops an entry only after adding one.
void CNetToolBar::SaveSettings() {
  QSettings settings;
  settings.beginGroup(QString::fromLatin1(kGroup));
  for (int i = 0; i < m_addressBox->count(); ++i) {
    settings.setValue(QStringLiteral("Address%1").arg(i), m_addressBox->itemText(i));
  }
  for (int i = 0; i < m_portBox->count(); ++i) {
    settings.setValue(QStringLiteral("Port%1").arg(i), m_portBox->itemText(i));
  }
  settings.setValue(QStringLiteral("RecentAddress"), m_address);
  settings.setValue(QStringLiteral("RecentPort"), QString::number(m_port));
  // This is a row number, so reordering MonitorProtocols() changes what a stored value selects.
  settings.setValue(QStringLiteral("RecentVersion"), QString::number(m_protocol));
  settings.endGroup();
}

bool CNetToolBar::IsCommandKey(const QKeyEvent& key) const {
  // Key and modifiers are compared with the whole sequence, so a shortcut of several strokes does
  // not match.
  const QKeySequence pressed(key.keyCombination());
  for (const QKeySequence& k : m_commandKeys) {
    if (k == pressed) return true;
  }
  return false;
}

// A command key is met twice. A text box claims an editing key by accepting ShortcutOverride;
// stopping that event lets the shortcut run instead. If no enabled shortcut takes the key, it
// arrives as a KeyPress and is swallowed at the end of the switch.
bool CNetToolBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // Let the main window's shortcut table see its keys before the text box does.
    if (IsCommandKey(*static_cast<QKeyEvent*>(event))) return true;
    return QToolBar::eventFilter(watched, event);
  }
  if (event->type() != QEvent::KeyPress) return QToolBar::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      // Address, port, protocol, and round again; Shift changes nothing.
      const auto has = [](QWidget* box) {
        QWidget* focus = QApplication::focusWidget();
        return focus == box || box->isAncestorOf(focus);
      };
      // Stays the choice when the protocol box has the focus, which closes the round.
      QWidget* next = m_addressBox;
      if (has(m_addressBox)) {
        next = m_portBox;
      } else if (has(m_portBox)) {
        next = m_protocolBox;
      }
      next->setFocus(Qt::TabFocusReason);
      // Consumed, so that Qt's own focus chain does not move the focus a second time.
      return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The connection is requested before the keys go back, and they go back even when the
      // address was not dotted.
      if (ExchangeValues(true)) emit ConnectRequested();
      emit KeysHandedBack();
      return true;
    case Qt::Key_Escape:
      // Commits nothing: the typed text stays in the box and the committed values stay as they
      // were.
      emit KeysHandedBack();
      return true;
    default:
      // A command key whose command is disabled does nothing, not even edit the text.
      return IsCommandKey(*key) || QToolBar::eventFilter(watched, event);
  }
}
