/*
 * Builds the connection dialog and moves its values between the public members and the controls.
 * Showing the dialog copies the members into the controls; accept copies them back once the port
 * has parsed as an integer. Cancel leaves the members alone, so what was typed is replaced by the
 * old values at the next show.
 */
#include "ui/connect_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "sources/monitor_protocol.h"
#include "ui/app_texts.h"
#include "ui/number_text.h"

CConnectDlg::CConnectDlg(QWidget* parent)
    : QDialog(parent),
      m_serverEdit(new QLineEdit(this)),
      m_portEdit(new QLineEdit(this)),
      m_protocolBox(new QComboBox(this)) {
  setWindowTitle(QStringLiteral("Connect to ..."));
  auto* connectButton = new QPushButton(QStringLiteral("Connect"), this);
  auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  connectButton->setDefault(true);
  connectButton->setObjectName(QStringLiteral("connectButton"));
  cancelButton->setObjectName(QStringLiteral("cancelButton"));
  // Digits only from the keyboard; text set by the program is not checked here.
  m_portEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_portEdit));
  m_portEdit->setFixedWidth(50);
  // Items are added in the order of MonitorProtocols(), which is what lets the box's index serve
  // directly as m_protocolIndex.
  for (const MonitorProtocolInfo& row : MonitorProtocols()) {
    m_protocolBox->addItem(QString::fromLatin1(row.label));
  }

  auto* serverLabel = new QLabel(QStringLiteral("Server"), this);
  auto* protocolLabel = new QLabel(QStringLiteral("Protocol"), this);
  serverLabel->setAlignment(Qt::AlignCenter);
  protocolLabel->setAlignment(Qt::AlignCenter);
  auto* grid = new QGridLayout(this);
  grid->addWidget(serverLabel, 0, 0);
  grid->addWidget(m_serverEdit, 0, 1);
  grid->addWidget(m_portEdit, 0, 2);
  grid->addWidget(protocolLabel, 1, 0);
  grid->addWidget(m_protocolBox, 1, 1, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(connectButton);
  buttons->addStretch(1);
  buttons->addWidget(cancelButton);
  grid->addLayout(buttons, 2, 0, 1, 3);

  // Chains the focus from Connect to Cancel, then server, port and protocol, which differs from
  // the order of creation.
  setTabOrder(connectButton, cancelButton);
  setTabOrder(cancelButton, m_serverEdit);
  setTabOrder(m_serverEdit, m_portEdit);
  setTabOrder(m_portEdit, m_protocolBox);
  connect(connectButton, &QPushButton::clicked, this, &CConnectDlg::accept);
  connect(cancelButton, &QPushButton::clicked, this, &CConnectDlg::reject);
}

void CConnectDlg::showEvent(QShowEvent* event) {
  m_serverEdit->setText(m_server);
  m_portEdit->setText(QString::number(m_serverPort));
  // An index without a protocol row selects nothing, as -1 does, and accept then stores -1.
  m_protocolBox->setCurrentIndex(ProtocolAt(m_protocolIndex) ? m_protocolIndex : -1);
  QDialog::showEvent(event);
}

void CConnectDlg::accept() {
  // The validator lets an empty field through and does not check text set by the program, so the
  // port is parsed here before any member changes. After a failure the three members still hold
  // their old values, and the port is selected for retyping.
  const std::optional<int> port = StrictInteger(m_portEdit->text().toStdString());
  if (!port) {
    QMessageBox::warning(this, QString::fromLatin1(kAppTitle),
                         QString::fromLatin1(kIntegerMessage));
    m_portEdit->setFocus();
    m_portEdit->selectAll();
    return;
  }
  m_server = m_serverEdit->text();
  m_serverPort = *port;
  m_protocolIndex = m_protocolBox->currentIndex();
  QDialog::accept();
}
