#pragma once
// Large memory filled front to back (the frame store's blocks). It is mapped untouched, so a
// block costs nothing until it is used; Prepare makes a stretch present in one kernel call,
// where writing to fresh pages would take a page fault for every 4 KB. One owner; not shared
// between threads without the owner's lock.

#include <cstddef>

class CMappedBlock {
 public:
  CMappedBlock() = default;
  // Throws std::bad_alloc when the memory cannot be mapped, as new does.
  explicit CMappedBlock(std::size_t bytes);
  ~CMappedBlock();
  CMappedBlock(CMappedBlock&& other) noexcept;
  CMappedBlock& operator=(CMappedBlock&& other) noexcept;
  CMappedBlock(const CMappedBlock&) = delete;
  CMappedBlock& operator=(const CMappedBlock&) = delete;

  void* Data() const { return m_data; }
  std::size_t Size() const { return m_size; }
  // Makes the bytes from offset on present and writable, as far as the block reaches. Where
  // the kernel cannot, the pages come in on first write as those of any memory do.
  void Prepare(std::size_t offset, std::size_t bytes);

 private:
  void* m_data = nullptr;
  std::size_t m_size = 0;
};
