/*
 * Holds one private anonymous mapping through a pointer and a size that change together:
 * construction maps it, a move hands it over and leaves the source null and zero, and destruction
 * or move assignment unmaps what was held.
 */
#include "platform/mapped_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>
#include <utility>

CMappedBlock::CMappedBlock(std::size_t bytes) {
  if (bytes == 0) return;
  void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (data == MAP_FAILED) throw std::bad_alloc();
  m_data = data;
  m_size = bytes;
}

CMappedBlock::~CMappedBlock() {
  if (m_data != nullptr) ::munmap(m_data, m_size);
}

CMappedBlock::CMappedBlock(CMappedBlock&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

CMappedBlock& CMappedBlock::operator=(CMappedBlock&& other) noexcept {
  if (this != &other) {
    if (m_data != nullptr) ::munmap(m_data, m_size);
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
  }
  return *this;
}

void CMappedBlock::Prepare(std::size_t offset, std::size_t bytes) {
  if (offset >= m_size) return;
  static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // The kernel takes whole pages from a page boundary.
  const std::size_t begin = offset / page * page;
  // The end is cut at the block's size and need not be page-aligned: with 4096-byte pages, offset
  // 5000 and 100 bytes give 4096 to 5100.
  const std::size_t end = offset + bytes < m_size ? offset + bytes : m_size;
  if (end <= begin) return;
  ::madvise(static_cast<char*>(m_data) + begin, end - begin, MADV_POPULATE_WRITE);
}
