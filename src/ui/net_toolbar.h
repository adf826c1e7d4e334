#pragma once
// The network toolbar: server address and port with recent lists, the monitor protocol
// choice, and the Connect and Disconnect buttons. It keeps the committed values that the
// next connection uses and remembers everything in the settings between runs.

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QToolBar>

class QAction;
class QComboBox;
class QLabel;

inline constexpr int kRecentListLimit = 15;
inline constexpr int kDefaultServerPort = 6000;

class CNetToolBar : public QToolBar {
  Q_OBJECT

 public:
  explicit CNetToolBar(QWidget* parent = nullptr);
  ~CNetToolBar() override;  // writes the settings
  CNetToolBar(const CNetToolBar&) = delete;
  CNetToolBar& operator=(const CNetToolBar&) = delete;

  // Adds the Connect and Disconnect buttons and restores the saved values.
  bool LoadNetToolBar(QAction* connect, QAction* disconnect);
  // With read, first commits the boxes' values; then enters the committed values into the
  // boxes and their recent lists. With read, true exactly when the address is a dotted
  // IPv4 address; without, true.
  bool ExchangeValues(bool read);
  // Keys of the main window's commands: in the boxes they give the command, never text
  // editing (Ctrl+C connects through the dialog rather than copying).
  void SetCommandKeys(const QList<QKeySequence>& keys) { m_commandKeys = keys; }

  QComboBox* AddressBox() const { return m_addressBox; }
  QComboBox* PortBox() const { return m_portBox; }
  QComboBox* ProtocolBox() const { return m_protocolBox; }

  QString m_address;
  int m_port = kDefaultServerPort;
  int m_protocol = 1;  // the row of MonitorProtocols() the box shows

 signals:
  // Enter committed a dotted IPv4 address.
  void ConnectRequested();
  // Escape or Enter in a box: the keys go back to the window's commands.
  void KeysHandedBack();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadSettings();
  void SaveSettings();
  void EnterRecent(QComboBox* box, const QString& text);
  bool IsCommandKey(const QKeyEvent& key) const;

  QWidget* m_background;
  QLabel* m_addressLabel;
  QComboBox* m_addressBox;
  QLabel* m_portLabel;
  QComboBox* m_portBox;
  QComboBox* m_protocolBox;
  QList<QKeySequence> m_commandKeys;
};
