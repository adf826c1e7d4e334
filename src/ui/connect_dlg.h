#pragma once
// "Connect to ...": asks for a server address, a port and the monitor protocol version.
// The caller sets the three members, runs the dialog and reads them back after OK.

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;

class CConnectDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CConnectDlg(QWidget* parent = nullptr);
  CConnectDlg(const CConnectDlg&) = delete;
  CConnectDlg& operator=(const CConnectDlg&) = delete;

  QLineEdit* ServerEdit() const { return m_serverEdit; }
  QLineEdit* PortEdit() const { return m_portEdit; }
  QComboBox* ProtocolBox() const { return m_protocolBox; }

  QString m_server;
  int m_serverPort = 0;
  int m_protocolIndex = -1;  // the row of MonitorProtocols(); -1: none

 public slots:
  // Connect: takes the values from the controls; stays open when the port is no integer.
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* m_serverEdit;
  QLineEdit* m_portEdit;
  QComboBox* m_protocolBox;
};
