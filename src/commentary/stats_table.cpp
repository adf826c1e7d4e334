#include "commentary/stats_table.h"

#include <bit>
#include <cstring>

void StatsTable::CopyBytes(std::uint8_t* out, std::size_t count) const {
  const std::size_t limit = count < sizeof(cells) ? count : sizeof(cells);
  if constexpr (std::endian::native == std::endian::little) {
    // The cells lie in memory in the report's order and byte order: one block.
    std::memcpy(out, cells, limit);
  } else {
    for (std::size_t i = 0; i < limit; ++i) {
      const std::size_t cell = i / 4;
      const auto value = static_cast<std::uint32_t>(cells[cell / kColumns][cell % kColumns]);
      out[i] = static_cast<std::uint8_t>(value >> (8 * (i % 4)));
    }
  }
}
