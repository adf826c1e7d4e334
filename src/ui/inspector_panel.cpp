#include "ui/inspector_panel.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kPairsPerRow = 2;
constexpr int kShownRows = 14;  // room for every row of a player
const char* const kTitle = "Inspector";

}  // namespace

CInspectorPanel::CInspectorPanel(QWidget* parent)
    : QDockWidget(QString::fromLatin1(kTitle), parent),
      m_table(new QTableWidget(0, 2 * kPairsPerRow)) {
  setObjectName(QStringLiteral("InspectorDock"));
  setFeatures(QDockWidget::DockWidgetClosable);
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(4, 2, 4, 2);
  m_table->horizontalHeader()->hide();
  m_table->verticalHeader()->hide();
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionMode(QAbstractItemView::NoSelection);
  m_table->setFocusPolicy(Qt::NoFocus);
  m_table->setShowGrid(false);
  m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
  m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(m_table);
  m_table->setFixedHeight(kShownRows * m_table->verticalHeader()->defaultSectionSize() + 4);
  setWidget(body);
  ShowRows({});
}

void CInspectorPanel::ShowRows(const std::vector<InspectorRow>& rows) {
  if (rows == m_rows && m_table->rowCount() > 0) return;
  m_rows = rows;
  if (rows.size() >= 2) {
    setWindowTitle(QStringLiteral("%1: %2 %3").arg(QString::fromLatin1(kTitle), QString::fromStdString(rows[0].value),
                                                   QString::fromStdString(rows[1].value)));
  } else {
    setWindowTitle(QStringLiteral("%1: click a player in the view, or press Tab there").arg(QString::fromLatin1(kTitle)));
  }
  const int count = static_cast<int>((rows.size() + kPairsPerRow - 1) / kPairsPerRow);
  m_table->setRowCount(count);
  QFont bold = m_table->font();
  bold.setBold(true);
  for (int row = 0; row < count; ++row) {
    for (int pair = 0; pair < kPairsPerRow; ++pair) {
      const std::size_t at = static_cast<std::size_t>(row * kPairsPerRow + pair);
      const QString name = at < rows.size() ? QString::fromStdString(rows[at].name) : QString();
      const QString value = at < rows.size() ? QString::fromStdString(rows[at].value) : QString();
      for (int column : {2 * pair, 2 * pair + 1}) {
        QTableWidgetItem* item = m_table->item(row, column);
        if (item == nullptr) {
          item = new QTableWidgetItem;
          m_table->setItem(row, column, item);
        }
        item->setText(column == 2 * pair ? name : value);
        item->setToolTip(column == 2 * pair ? QString() : value);
        if (column == 2 * pair) item->setFont(bold);
      }
    }
  }
}

QString CInspectorPanel::Value(const QString& name) const {
  for (const InspectorRow& row : m_rows) {
    if (QString::fromStdString(row.name) == name) return QString::fromStdString(row.value);
  }
  return QString();
}

void CInspectorPanel::closeEvent(QCloseEvent* event) {
  QDockWidget::closeEvent(event);
  emit CloseClicked();
}
