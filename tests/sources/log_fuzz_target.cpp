// One fuzz input goes through every path that takes outside bytes: the log reader alone and
// the log loader (as a file, plain or gzip) with both decoders behind it, and the store's
// datagram entry in both monitor protocols. Broken invariants abort, so a fuzzer notices them.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sources/match_store.h"
#include "sources/log_loader.h"
#include "sources/log_reader.h"
#include "sources/monitor_link.h"

namespace {

std::unique_ptr<IMonitorLink> NoLink(CMatchStore&) { return nullptr; }

// Room for the real slices and more; a whole match's worth of storage per input would cost
// more than the input itself.
constexpr std::size_t kFuzzFrameLimit = 32;

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken invariant: %s\n", what);
    std::abort();
  }
}

void CheckFrames(CMatchStore& store) {
  MatchFrame f;
  for (int i = 0; store.CopyFrame(i, f); ++i) {
    Check(std::memchr(f.eventText, '\0', sizeof f.eventText) != nullptr, "event text ends");
    Check(i == 0 || f.eventKind != EventFirstFrame, "one first frame");
    for (const ObjectState& o : f.objects) Check(o.z == 0.0 && o.vz == 0.0, "no height");
  }
  TeamSnapshot teams;
  store.GetTeams(teams);
  Check(std::strlen(teams.leftTeam) <= 16 && std::strlen(teams.rightTeam) <= 16, "short names");
}

// The loader reads files by name; an in-memory file keeps the disk out of every run.
class CInputFile {
 public:
  CInputFile() : m_fd(::memfd_create("log-fuzz-input", 0)) {
    Check(m_fd >= 0, "an in-memory file");
    m_path = "/proc/self/fd/" + std::to_string(m_fd);
  }
  ~CInputFile() { ::close(m_fd); }
  CInputFile(const CInputFile&) = delete;
  CInputFile& operator=(const CInputFile&) = delete;

  const std::string& Fill(const std::uint8_t* data, std::size_t size) {
    Check(::ftruncate(m_fd, 0) == 0, "emptied input");
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::pwrite(m_fd, data + done, size - done, static_cast<off_t>(done));
      Check(n > 0, "written input");
      done += static_cast<std::size_t>(n);
    }
    return m_path;
  }

 private:
  int m_fd;
  std::string m_path;
};

// Every record the reader yields is a whole show record of its version's size.
std::size_t ReadRecords(const std::string& path, LoadResult& result) {
  CLogReader reader;
  std::size_t records = 0;
  if (reader.Open(path)) {
    const std::size_t size = reader.Version() == 3 ? kDisplayRecordV2Size : kDisplayRecordV1Size;
    while (reader.Next()) {
      Check(reader.RecordSize() == size, "record size of the version");
      Check(reader.Record()[0] == 0 && reader.Record()[1] == 1, "a show record");
      ++records;
    }
  }
  result = reader.Result();
  Check(result != LoadReading, "reading ended");
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CInputFile input;
  const std::string& path = input.Fill(data, size);
  {
    CMatchStore store(nullptr, {}, NoLink, kFuzzFrameLimit);
    CLogLoader loader(store);
    loader.Run(path);
    const LoadResult result = loader.Result();
    Check(result >= LoadComplete && result <= LoadFrameLimit && result != LoadStopped, "a result");
    Check(result != LoadNotALog || store.GetFrameCount() == 0, "no frames from no log");
    CheckFrames(store);
    LoadResult read = LoadNone;
    const std::size_t records = ReadRecords(path, read);
    const auto frames = static_cast<std::size_t>(store.GetFrameCount());
    if (result == LoadFrameLimit) {
      Check(frames == kFuzzFrameLimit && records > frames, "cut at the limit");
    } else {
      Check(read == result, "reader and loader end alike");
      Check(records == frames, "a frame per record");
    }
  }
  for (int protocol : {0, 1}) {
    CMatchStore store(nullptr, {}, NoLink, kFuzzFrameLimit);
    store.Connect("127.0.0.1", 9, protocol);
    store.OnDatagram(data, size);
    const std::size_t record = protocol == 0 ? kDisplayRecordV1Size : kDisplayRecordV2Size;
    for (std::size_t at = 0; at + record <= size; at += record) store.OnDatagram(data + at, record);
    Check(static_cast<std::size_t>(store.GetFrameCount()) <= size / record + 1, "frames per datagram");
    CheckFrames(store);
  }
  return 0;
}
