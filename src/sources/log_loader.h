#pragma once
// Reads one game log on a thread of its own (or on the caller's, through Run) and hands
// every show record the log reader yields down to a frame sink.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "sources/load_result.h"
#include "sources/log_reader.h"
#include "sources/worker_thread.h"

class IFrameSink;

class CLogLoader final : public CWorkerThread {
 public:
  // A long log inflates ahead on a thread of its own (see CLogReader::Inflate);
  // OnCallersThread reads without one (many small loads one after the other, as the fuzz
  // target makes).
  explicit CLogLoader(IFrameSink& sink, std::chrono::milliseconds stopWait = kStopWait,
                      CLogReader::Inflate inflate = CLogReader::Inflate::Ahead);

  // Makes a loader and starts reading path at once; null when no thread could be made. One
  // reading anything but a regular file (a FIFO) is never waited for by Stop.
  static std::shared_ptr<CLogLoader> Launch(IFrameSink& sink, const std::string& path);

  // Reads the whole file on the caller's thread (the loader's thread calls it too).
  bool Run(const std::string& path) override;

  LoadResult Result() const { return m_result.load(); }
  int Version() const { return m_version.load(); }  // 0 until the header was read
  // Records the reader passed over as damaged, once Result is no longer LoadReading.
  std::uint64_t DamagedRecords() const { return m_damaged.load(); }

 private:
  class CGatedSink;
  LoadResult Read(CLogReader& reader, const std::string& path);

  IFrameSink& m_sink;
  const CLogReader::Inflate m_inflate;
  std::atomic<LoadResult> m_result{LoadReading};
  std::atomic<int> m_version{0};
  std::atomic<std::uint64_t> m_damaged{0};
};
