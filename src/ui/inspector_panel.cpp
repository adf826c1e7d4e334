/*
 * Shows a list of name-value rows as a compact table inside a dock that can be closed but not
 * moved or floated. ShowRows() keeps a copy of the rows, sets the title, packs the rows into table
 * lines and then rewrites the cells, reusing the items already there. Value() answers from the
 * kept copy and not from the cells. Closing the dock is passed on as a signal.
 */
#include "ui/inspector_panel.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kPairsPerRow = 2;
constexpr int kShownRows = 14;  // room for every row of a player
constexpr std::size_t kLongValue = 28;  // characters that still fit half a row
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
  // With rows 20 pixels high this is 14 * 20 + 4 = 284; further lines are reached by scrolling.
  m_table->setFixedHeight(kShownRows * m_table->verticalHeader()->defaultSectionSize() + 4);
  setWidget(body);
  // Sets the title's hint before any player is selected.
  ShowRows({});
}

void CInspectorPanel::ShowRows(const std::vector<InspectorRow>& rows) {
  // Unchanged rows cost nothing. The row count check lets the constructor's call through, when
  // both lists are empty but no title is set yet.
  if (rows == m_rows && m_table->rowCount() > 0) return;
  m_rows = rows;
  if (rows.size() >= 2) {
    // The title relies on the order of the list: the values of its first two rows are what name
    // the player.
    setWindowTitle(QStringLiteral("%1: %2 %3").arg(QString::fromLatin1(kTitle), QString::fromStdString(rows[0].value),
                                                   QString::fromStdString(rows[1].value)));
  } else {
    setWindowTitle(QStringLiteral("%1: click a player in the view, or press Tab there").arg(QString::fromLatin1(kTitle)));
  }
  // Short values two to a row; a long one (the counters, many flags) has a row of its own.
  std::vector<std::vector<const InspectorRow*>> lines;
  // The lines point into rows and are used only during this call. Values of 5, 40, 6 and 7
  // characters make three lines: 5 alone, 40 alone, then 6 and 7 together. The order of the rows
  // is kept, so a short value before a long one leaves half its line blank.
  for (const InspectorRow& row : rows) {
    if (row.value.size() > kLongValue) {
      lines.push_back({&row});
    } else if (lines.empty() || lines.back().size() == kPairsPerRow || lines.back()[0]->value.size() > kLongValue) {
      lines.push_back({&row});
    } else {
      lines.back().push_back(&row);
    }
  }
  // Spans from the previous rows would otherwise hide the second pair of a line that now holds
  // two.
  m_table->clearSpans();
  m_table->setRowCount(static_cast<int>(lines.size()));
  QFont bold = m_table->font();
  bold.setBold(true);
  for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
    const std::vector<const InspectorRow*>& pairs = lines[static_cast<std::size_t>(line)];
    for (int column = 0; column < 2 * kPairsPerRow; ++column) {
      QTableWidgetItem* item = m_table->item(line, column);
      // Lines added by setRowCount have no items yet; the table owns each item once it is set.
      if (item == nullptr) {
        item = new QTableWidgetItem;
        m_table->setItem(line, column, item);
      }
      // Columns 0 and 1 belong to pair 0, columns 2 and 3 to pair 1; even columns hold names.
      const std::size_t pair = static_cast<std::size_t>(column / 2);
      const bool name = column % 2 == 0;
      // A missing second pair is written as empty text, which clears what a reused item showed
      // before.
      const QString text = pair < pairs.size() ? QString::fromStdString(name ? pairs[pair]->name : pairs[pair]->value)
                                               : QString();
      item->setText(text);
      item->setToolTip(name ? QString() : text);
      item->setFont(name ? bold : m_table->font());
    }
    // A long value takes columns 1 to 3; a short one left alone keeps its normal width.
    if (pairs.size() == 1 && pairs[0]->value.size() > kLongValue) m_table->setSpan(line, 1, 1, 2 * kPairsPerRow - 1);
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
