/*
 * Shows one match's figures in a fixed table with a row per figure and a column per team. The
 * constructor creates every cell and heading once; afterwards ShowStatistics and ShowPending only
 * replace texts, so neither has to check for absent items. It computes nothing but the formatting,
 * and the caller decides when the figures are current.
 */
#include "ui/statistics_wnd.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace {

// The order must match the values TeamCells returns, since row numbers are all that tie a label to
// its figure.
constexpr std::array<const char*, 8> kRows{"Possession", "Passes",  "Passes completed", "Shots",
                                           "Dribbles",   "Catches", "Tackles",          "Goals"};

// Takes a fraction, not a percentage: 0.534 becomes "53.4%".
QString Share(double share) { return QStringLiteral("%1%").arg(share * 100.0, 0, 'f', 1); }

// One team's column, top to bottom; side is -1 for the left team and +1 for the right, as
// ShowStatistics passes it.
std::array<QString, kRows.size()> TeamCells(const MatchStatistics& s, int side) {
  const TeamStatistics& t = s.Side(side);
  return {Share(s.PossessionShare(side)), QString::number(t.passes),
          QString::number(t.passesCompleted),  QString::number(t.shots),
          QString::number(t.dribbles),         QString::number(t.catches),
          QString::number(t.tackles),          QString::number(t.goals)};
}

}  // namespace

CStatisticsWnd::CStatisticsWnd(QWidget* parent)
    : QDialog(parent), m_caption(new QLabel(this)), m_table(new QTableWidget(static_cast<int>(kRows.size()), 2, this)) {
  setWindowTitle(QStringLiteral("Statistics"));
  // This window, if left as the last one open, does not end the application when it is closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  for (int row = 0; row < m_table->rowCount(); ++row) {
    m_table->setVerticalHeaderItem(row, new QTableWidgetItem(QString::fromLatin1(kRows[row])));
    for (int column = 0; column < 2; ++column) {
      auto* item = new QTableWidgetItem;
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // Enabled is the only flag, so the cells look normal but can be neither selected nor edited.
      item->setFlags(Qt::ItemIsEnabled);
      m_table->setItem(row, column, item);
    }
  }
  m_table->setHorizontalHeaderLabels({QStringLiteral("Left"), QStringLiteral("Right")});
  m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionMode(QAbstractItemView::NoSelection);
  m_table->setFocusPolicy(Qt::NoFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(m_caption);
  layout->addWidget(m_table);
  // Just the rows, no empty space below them.
  m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The rows' total length comes from the vertical header, so it is measured after the rows are
  // filled. The frame counts twice, for top and bottom.
  m_table->setFixedHeight(m_table->horizontalHeader()->sizeHint().height() +
                          m_table->verticalHeader()->length() + 2 * m_table->frameWidth());
  resize(360, sizeHint().height());
  // Comes last because it writes into the caption and the cells made above.
  ShowPending(QStringLiteral("No match"));
}

void CStatisticsWnd::ShowStatistics(const QString& leftTeam, const QString& rightTeam, int cycle,
                                    const MatchStatistics& statistics) {
  m_caption->setText(QStringLiteral("Up to cycle %1").arg(cycle));
  // An unnamed team gets the side's name back, which also clears the name of a team shown before.
  m_table->horizontalHeaderItem(0)->setText(leftTeam.isEmpty() ? QStringLiteral("Left") : leftTeam);
  m_table->horizontalHeaderItem(1)->setText(rightTeam.isEmpty() ? QStringLiteral("Right") : rightTeam);
  const std::array<QString, kRows.size()> left = TeamCells(statistics, -1);
  const std::array<QString, kRows.size()> right = TeamCells(statistics, +1);
  for (int row = 0; row < m_table->rowCount(); ++row) {
    m_table->item(row, 0)->setText(left[static_cast<std::size_t>(row)]);
    m_table->item(row, 1)->setText(right[static_cast<std::size_t>(row)]);
  }
}

// Empties the figures so that old ones cannot be read as belonging to the current frame. The team
// headings stay as they were.
void CStatisticsWnd::ShowPending(const QString& why) {
  m_caption->setText(why);
  for (int row = 0; row < m_table->rowCount(); ++row) {
    m_table->item(row, 0)->setText(QString());
    m_table->item(row, 1)->setText(QString());
  }
}

// A row or column outside the table has no item and gives an empty string.
QString CStatisticsWnd::Cell(int row, int column) const {
  const QTableWidgetItem* item = m_table->item(row, column);
  return item != nullptr ? item->text() : QString();
}

QString CStatisticsWnd::Caption() const { return m_caption->text(); }
