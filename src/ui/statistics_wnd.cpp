/*
 * Shows the two teams' statistics side by side in one table and each team's players in a sortable
 * table of their own. ShowStatistics rewrites the tables from one set of figures; ShowPending
 * blanks them and gives a reason instead. A row the user picks goes out as PlayerChosen, and
 * MarkPlayer makes the same selection from outside without that signal. FillPlayers and MarkPlayer
 * hold m_filling true while they change selections, so that OnPlayerRowChosen ignores their
 * changes. Sides are -1 for left and +1 for right, kept at index 0 and 1.
 */
#include "ui/statistics_wnd.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {

// The order is shared with TeamCells, which returns one text per row. A new row needs its cell at
// the same place there.
constexpr std::array<const char*, 8> kRows{"Possession", "Passes",  "Passes completed", "Shots",
                                           "Dribbles",   "Catches", "Tackles",          "Goals"};

// The player table's columns; the first is the uniform number.
constexpr std::array<const char*, 17> kPlayerColumns{
    "No.",    "Touches", "Passes", "Compl.", "Recv.", "Lost",   "Shots",   "On tgt", "Goals",
    "Dribb.", "Tackles", "Fouls",  "Cards",  "Catches", "Dist. m", "Top m/s", "Stamina"};
// The index of "Cards" in kPlayerColumns, counted from 0. It has to move when a column is put in
// before it.
constexpr int kCardsColumn = 12;
// Matched to kPlayerColumns by index, as are the cells in FillPlayers.
constexpr std::array<const char*, 17> kPlayerTips{
    "Uniform number",
    "Kicks, tackles and catches the server carried out",
    "Passes attempted",
    "Passes that reached a teammate",
    "Completed passes to him",
    "His passes the other side intercepted",
    "Shots",
    "Shots between the posts",
    "Goals",
    "Dribbles",
    "Tackles",
    "Tackles of his the referee punished",
    "Yellow and red cards",
    "Goalkeeper catches",
    "Metres covered",
    "His fastest step, metres a second",
    "Mean stamina"};

// Takes a fraction, not a percentage: 0.534 gives "53.4%".
QString Share(double share) { return QStringLiteral("%1%").arg(share * 100.0, 0, 'f', 1); }

std::array<QString, kRows.size()> TeamCells(const MatchStatistics& s, int side) {
  const TeamStatistics& t = s.Side(side);
  return {Share(s.PossessionShare(side)), QString::number(t.passes),
          QString::number(t.passesCompleted),  QString::number(t.shots),
          QString::number(t.dribbles),         QString::number(t.catches),
          QString::number(t.tackles),          QString::number(t.goals)};
}

// A cell that sorts by its number, not its text.
QTableWidgetItem* NumberItem(const QVariant& value, const QString& text = {}) {
  auto* item = new QTableWidgetItem;
  // The variant keeps its numeric type, so 9 sorts before 10; as text, 10 would come first.
  item->setData(Qt::DisplayRole, value);
  if (!text.isEmpty()) item->setData(Qt::ToolTipRole, text);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

// The team's colour behind dark or light text, whichever reads on it.
QString ColourStyle(int side) {
  const QColor colour = CStatisticsWnd::TeamColour(side);
  const QColor text = colour.lightness() > 140 ? QColor(20, 20, 20) : QColor(255, 255, 255);
  return QStringLiteral("background: %1; color: %2; font-weight: bold; padding: 2px 4px;").arg(colour.name(), text.name());
}

}  // namespace

CStatisticsWnd::CStatisticsWnd(QWidget* parent)
    : QDialog(parent),
      m_caption(new QLabel(this)),
      m_table(new QTableWidget(static_cast<int>(kRows.size()), 2, this)),
      m_source(new QLabel(this)),
      m_teamTitle{new QLabel(this), new QLabel(this)},
      m_players{nullptr, nullptr} {
  setWindowTitle(QStringLiteral("Statistics"));
  // Qt leaves this window out when it decides whether the last one has closed, so an open
  // statistics window does not keep the program running.
  setAttribute(Qt::WA_QuitOnClose, false);
  for (int row = 0; row < m_table->rowCount(); ++row) {
    m_table->setVerticalHeaderItem(row, new QTableWidgetItem(QString::fromLatin1(kRows[row])));
    for (int column = 0; column < 2; ++column) {
      // Every cell gets its item here, so ShowStatistics and ShowPending can set texts without
      // testing for null.
      auto* item = new QTableWidgetItem;
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      item->setFlags(Qt::ItemIsEnabled);
      m_table->setItem(row, column, item);
    }
  }
  // This also creates the header items that ShowStatistics later renames.
  m_table->setHorizontalHeaderLabels({QStringLiteral("Left"), QStringLiteral("Right")});
  // The team names on their colours: the left team's column is the first, the right's the last.
  m_table->horizontalHeader()->setStyleSheet(
      QStringLiteral("QHeaderView::section:horizontal:first { %1 } QHeaderView::section:horizontal:last { %2 }")
          .arg(ColourStyle(-1), ColourStyle(+1)));
  m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionMode(QAbstractItemView::NoSelection);
  m_table->setFocusPolicy(Qt::NoFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(m_caption);
  layout->addWidget(m_table);
  m_source->setWordWrap(true);
  layout->addWidget(m_source);
  // Just the rows, no empty space below them.
  m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Measured once the rows exist: a header of 24 pixels, eight rows of 30 and a frame of 1 give 24
  // + 240 + 2 = 266.
  m_table->setFixedHeight(m_table->horizontalHeader()->sizeHint().height() +
                          m_table->verticalHeader()->length() + 2 * m_table->frameWidth());
  for (int s = 0; s < 2; ++s) {
    const int side = s == 0 ? -1 : +1;
    m_teamTitle[s]->setStyleSheet(QStringLiteral("QLabel { %1 }").arg(ColourStyle(side)));
    m_players[s] = MakePlayerTable();
    layout->addWidget(m_teamTitle[s]);
    layout->addWidget(m_players[s], 1);
    // The signal comes for selections made by code as well as by the user; m_filling tells them
    // apart.
    connect(m_players[s], &QTableWidget::itemSelectionChanged, this, [this, side] { OnPlayerRowChosen(side); });
  }
  resize(1060, 860);
  // Needs both player tables in place, since it empties them.
  ShowPending(QStringLiteral("No match"));
}

QColor CStatisticsWnd::TeamColour(int side) { return side < 0 ? QColor(220, 30, 30) : QColor(250, 215, 25); }

QTableWidget* CStatisticsWnd::MakePlayerTable() {
  auto* table = new QTableWidget(0, static_cast<int>(kPlayerColumns.size()), this);
  for (int c = 0; c < table->columnCount(); ++c) {
    auto* header = new QTableWidgetItem(QString::fromLatin1(kPlayerColumns[static_cast<std::size_t>(c)]));
    header->setToolTip(QString::fromLatin1(kPlayerTips[static_cast<std::size_t>(c)]));
    table->setHorizontalHeaderItem(c, header);
  }
  table->verticalHeader()->hide();
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  table->horizontalHeader()->setMinimumSectionSize(40);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setSortingEnabled(true);
  // The order at first, by uniform number. It holds until the user clicks another header, and
  // refills keep whatever was chosen.
  table->sortByColumn(0, Qt::AscendingOrder);
  return table;
}

void CStatisticsWnd::ShowStatistics(const QString& leftTeam, const QString& rightTeam, int cycle,
                                    const MatchStatistics& statistics, const PlayerTable& players) {
  m_caption->setText(QStringLiteral("Up to cycle %1").arg(cycle));
  // A team without a name yet is shown by its side.
  const QString names[2] = {leftTeam.isEmpty() ? QStringLiteral("Left") : leftTeam,
                            rightTeam.isEmpty() ? QStringLiteral("Right") : rightTeam};
  for (int s = 0; s < 2; ++s) {
    m_table->horizontalHeaderItem(s)->setText(names[s]);
    m_teamTitle[s]->setText(names[s]);
  }
  const std::array<QString, kRows.size()> left = TeamCells(statistics, -1);
  const std::array<QString, kRows.size()> right = TeamCells(statistics, +1);
  for (int row = 0; row < m_table->rowCount(); ++row) {
    m_table->item(row, 0)->setText(left[static_cast<std::size_t>(row)]);
    m_table->item(row, 1)->setText(right[static_cast<std::size_t>(row)]);
  }
  FillPlayers(-1, players);
  FillPlayers(+1, players);
}

// Rebuilds one side's table from the players who took part. The row numbers change with the
// sorting and the number of players, so the selection is carried over by uniform number.
void CStatisticsWnd::FillPlayers(int side, const PlayerTable& players) {
  QTableWidget* table = PlayerTableOf(side);
  // Rebuilding changes the selection, which would otherwise be announced as a choice of the
  // user's.
  m_filling = true;
  // Keep the player chosen chosen, and the order the user sorted by.
  int chosen = 0;
  const QList<QTableWidgetItem*> selected = table->selectedItems();
  // Column 0 holds the uniform number. 0 stands for no selection, so a player numbered 0 would not
  // be selected again.
  if (!selected.isEmpty()) chosen = table->item(selected.front()->row(), 0)->data(Qt::DisplayRole).toInt();
  // With sorting on, setting a cell in the sorted column could move the row at once, and the cells
  // after it would land in another player's row.
  table->setSortingEnabled(false);
  int rows = 0;
  // Counts with the same condition as the loop below. The two must agree, or rows would be left
  // without items, and the search at the end reads column 0 of every row.
  for (const PlayerStatistics& p : players.players) rows += p.side == side && p.tookPart;
  table->setRowCount(rows);
  int row = 0;
  for (const PlayerStatistics& p : players.players) {
    if (p.side != side || !p.tookPart) continue;
    // In the order of kPlayerColumns. Cards are added up, so one yellow and one red show as 2 and
    // the tip tells them apart. Top speed keeps one decimal: 7.26 becomes 7.3.
    const QVariant cells[kPlayerColumns.size()] = {
        int{p.unum},       p.touches,        p.passes,   p.passesCompleted, p.passesReceived,
        p.passesLost,      p.shots,          p.shotsOnTarget, p.goals,     p.dribbles,
        p.tackles,         p.fouls,          p.yellowCards + p.redCards,  p.catches,
        qRound(p.distance), std::round(p.topSpeed * 10.0) / 10.0, qRound(p.meanStamina)};
    for (int c = 0; c < table->columnCount(); ++c) {
      QString tip;
      if (c == kCardsColumn && (p.yellowCards + p.redCards) > 0)
        tip = QStringLiteral("%1 yellow, %2 red").arg(p.yellowCards).arg(p.redCards);
      // The table takes ownership of the item and deletes the one it replaces.
      table->setItem(row, c, NumberItem(cells[c], tip));
    }
    ++row;
  }
  // Switching sorting on sorts at once by the current column, so the chosen player is looked for
  // only after this.
  table->setSortingEnabled(true);
  for (int r = 0; r < table->rowCount(); ++r) {
    if (chosen != 0 && table->item(r, 0)->data(Qt::DisplayRole).toInt() == chosen) table->selectRow(r);
  }
  m_filling = false;
}

void CStatisticsWnd::OnPlayerRowChosen(int side) {
  if (m_filling) return;
  QTableWidget* table = PlayerTableOf(side);
  const QList<QTableWidgetItem*> selected = table->selectedItems();
  // Clearing a selection sends the signal too, and then there is no player to announce.
  if (selected.isEmpty()) return;
  // One player at a time over both tables.
  m_filling = true;
  // The sides are -1 and +1, so the negated side is the other table.
  PlayerTableOf(-side)->clearSelection();
  m_filling = false;
  // The row is only a place in the present order; the uniform number from column 0 is what
  // identifies the player.
  emit PlayerChosen(side, table->item(selected.front()->row(), 0)->data(Qt::DisplayRole).toInt());
}

// Shows a choice made elsewhere without emitting PlayerChosen. Both tables are cleared first, so a
// number that is not listed, or a side that is neither -1 nor +1, leaves nothing selected.
void CStatisticsWnd::MarkPlayer(int side, int unum) {
  m_filling = true;
  for (int s : {-1, +1}) {
    QTableWidget* table = PlayerTableOf(s);
    table->clearSelection();
    if (s != side) continue;
    for (int r = 0; r < table->rowCount(); ++r) {
      if (table->item(r, 0)->data(Qt::DisplayRole).toInt() == unum) table->selectRow(r);
    }
  }
  m_filling = false;
}

// Blanks the team cells but keeps their items, which ShowStatistics writes into again. The player
// rows are removed whole, as FillPlayers makes new ones. Team names and the source text stay.
void CStatisticsWnd::ShowPending(const QString& why) {
  m_caption->setText(why);
  for (int row = 0; row < m_table->rowCount(); ++row) {
    m_table->item(row, 0)->setText(QString());
    m_table->item(row, 1)->setText(QString());
  }
  for (QTableWidget* table : m_players) table->setRowCount(0);
}

void CStatisticsWnd::SetSource(const QString& text) { m_source->setText(text); }

QString CStatisticsWnd::Cell(int row, int column) const {
  // Qt gives null for a row or column outside the table, which reads as an empty text here.
  const QTableWidgetItem* item = m_table->item(row, column);
  return item != nullptr ? item->text() : QString();
}

QString CStatisticsWnd::Caption() const { return m_caption->text(); }
QString CStatisticsWnd::Source() const { return m_source->text(); }

// Any negative side is the left table; zero counts as right.
QTableWidget* CStatisticsWnd::PlayerTableOf(int side) const { return m_players[side < 0 ? 0 : 1]; }
