#pragma once
// The analyzer's counters and positions: 25 rows of 9 cells. Row 0 holds the ball's
// position, row p (1..22) player p's counters, row p + 2 his position, row p + 3 (column
// 3) his completed passes; cells (1, 3) and (2, 3) the teams' completed passes.

#include <cstddef>
#include <cstdint>

struct StatsTable {
  static constexpr int kRows = 25;
  static constexpr int kColumns = 9;
  static constexpr int kPassColumn = 2;
  static constexpr int kCompletedColumn = 3;
  static constexpr int kShotCatchColumn = 4;

  std::int32_t cells[kRows][kColumns] = {};

  std::int32_t At(int row, int column) const { return cells[row][column]; }
  // Adds one to a cell; a cell outside the table is never written.
  void Count(int row, int column) {
    if (row >= 0 && row < kRows && column >= 0 && column < kColumns) ++cells[row][column];
  }
  // The table's bytes as they travel in the report: cell by cell, little-endian.
  void CopyBytes(std::uint8_t* out, std::size_t count) const;
};
static_assert(sizeof(StatsTable) == 900);
