/*
 * Builds a read-only table once, in the constructor, from the entries of the command table that
 * have a shortcut; the row accessors then read back the cells as displayed. The keys of the 3D
 * view are not in that table and stand in a fixed label below it.
 */
#include "ui/keys_help_dlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/command_table.h"

namespace {

// A menu text without its mnemonic marks and its shortcut half.
QString PlainText(const char* menuText) {
  QString text = QString::fromLatin1(menuText);
  text = text.section(QLatin1Char('\t'), 0, 0);
  // A doubled ampersand is a literal one, so it is parked as \x01 while the single marks are
  // removed: "Save && &Exit\tAlt+X" becomes "Save & Exit".
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return text.trimmed();
}

QString CommandName(const CommandInfo& info) {
  // Either text pointer may be null; the tooltip is the last resort.
  if (info.menuText != nullptr) return PlainText(info.menuText);
  if (info.contextText != nullptr) return PlainText(info.contextText);
  return QString::fromStdString(TooltipText(info));
}

}  // namespace

CKeysHelpDlg::CKeysHelpDlg(QWidget* parent) : QDialog(parent), m_table(new QTableWidget(this)) {
  setWindowTitle(QStringLiteral("Keyboard Help"));
  m_table->setColumnCount(2);
  m_table->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Command")});
  for (const CommandInfo& info : CommandTable()) {
    if (info.shortcut == nullptr) continue;
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    // Parsed and written out again so that the key appears in the platform's own notation.
    const QKeySequence key(QString::fromLatin1(info.shortcut));
    m_table->setItem(row, 0, new QTableWidgetItem(key.toString(QKeySequence::NativeText)));
    m_table->setItem(row, 1, new QTableWidgetItem(CommandName(info)));
  }
  m_table->verticalHeader()->hide();
  m_table->horizontalHeader()->setStretchLastSection(true);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->resizeColumnsToContents();
  auto* view = new QLabel(QStringLiteral(
      "In the 3D view: 1 overhead, 2 broadcast, 3 behind the left goal, 4 behind the right goal, "
      "5 free orbit, V view cones."), this);
  view->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_table);
  layout->addWidget(view);
  layout->addWidget(buttons);
  resize(420, 560);
}

int CKeysHelpDlg::RowCount() const { return m_table->rowCount(); }
// The row must lie between 0 and RowCount() - 1, since item() returns null outside the table.
QString CKeysHelpDlg::KeyText(int row) const { return m_table->item(row, 0)->text(); }
QString CKeysHelpDlg::CommandText(int row) const { return m_table->item(row, 1)->text(); }
