#pragma once
// Reads one game log (headerless version 1, "ULG" 2 or 3, plain or gzip) on a thread of
// its own and hands every show record to the store.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "sources/load_result.h"
#include "sources/worker_thread.h"

class CMatchStore;
class CGzStream;

class CLogLoader final : public CWorkerThread {
 public:
  explicit CLogLoader(CMatchStore& owner, std::chrono::milliseconds stopWait = kStopWait);

  // Makes a loader and starts reading path at once; null when no thread could be made.
  static std::shared_ptr<CLogLoader> Launch(CMatchStore& owner, const std::string& path);

  // Reads the whole file on the caller's thread (the loader's thread calls it too).
  bool Run(const std::string& path) override;

  LoadResult Result() const { return m_result.load(); }
  int Version() const { return m_version.load(); }  // 0 until the header was read

 private:
  enum class Step { Record, End, Short, Stop };

  LoadResult ReadV1Log(CGzStream& in);
  LoadResult ReadV2Log(CGzStream& in);
  LoadResult ReadV3Log(CGzStream& in);
  // Reads exactly count bytes; Short on a partial read or a read error, End when nothing
  // at all was left.
  Step ReadWhole(CGzStream& in, void* buffer, std::size_t count);
  // Reads past count bytes in bounded chunks.
  Step Skip(CGzStream& in, std::size_t count);
  Step SkipMessage(CGzStream& in);
  bool Hand(const std::uint8_t* record, bool version2);
  static LoadResult EndResult(Step step);

  CMatchStore& m_owner;
  std::atomic<LoadResult> m_result{LoadReading};
  std::atomic<int> m_version{0};
};
