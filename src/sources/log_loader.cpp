#include "sources/log_loader.h"

#include <sys/stat.h>

#include "match/frame_sink.h"
#include "match/wire_format.h"
#include "sources/log_reader.h"
#include "sources/match_file.h"

CLogLoader::CLogLoader(IFrameSink& sink, std::chrono::milliseconds stopWait,
                       CLogReader::Inflate inflate)
    : CWorkerThread(stopWait), m_sink(sink), m_inflate(inflate) {}

std::shared_ptr<CLogLoader> CLogLoader::Launch(IFrameSink& sink, const std::string& path) {
  // A FIFO's writer may hold a read for as long as it likes: such a loader is left behind its
  // closed gate at once when stopped, never waited for.
  struct stat status {};
  const bool regular = ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
  auto loader = std::make_shared<CLogLoader>(sink, regular ? kStopWait : std::chrono::milliseconds(0));
  if (!loader->Start(path)) return nullptr;
  return loader;
}

bool CLogLoader::Run(const std::string& path) {
  // Inflating on a thread of its own overlaps it with decoding and storing the records.
  CLogReader reader([this] { return StopRequested(); }, m_inflate);
  const LoadResult result = Read(reader, path);
  m_damaged = reader.DamagedRecords();
  m_result = result;
  return result == LoadComplete || result == LoadTruncated || result == LoadStopped ||
         result == LoadFrameLimit;
}

// Hands each call on through the loader's gate; once Stop closed it, nothing more reaches
// the sink and the read ends as stopped.
class CLogLoader::CGatedSink final : public IFrameSink {
 public:
  CGatedSink(CLogLoader& loader, IFrameSink& sink) : m_loader(loader), m_sink(sink) {}
  bool Closed() const { return m_closed; }

  bool OnDisplayRecord(DisplayProtocol protocol, const std::uint8_t* record) override {
    return Pass([&] { return m_sink.OnDisplayRecord(protocol, record); });
  }
  bool OnDecodedFrame(const MatchFrame& frame, const char* leftTeam, const char* rightTeam,
                      const FrameExtras* extras) override {
    return Pass([&] { return m_sink.OnDecodedFrame(frame, leftTeam, rightTeam, extras); });
  }
  void OnServerParams(const ServerParams& params) override {
    Pass([&] {
      m_sink.OnServerParams(params);
      return true;
    });
  }
  bool OnSourceEnd() override {
    return Pass([&] { return m_sink.OnSourceEnd(); });
  }

 private:
  template <typename Call>
  bool Pass(Call&& call) {
    bool room = true;
    if (!m_loader.Deliver([&] { room = call(); })) m_closed = true;
    return room && !m_closed;
  }

  CLogLoader& m_loader;
  IFrameSink& m_sink;
  bool m_closed = false;
};

LoadResult CLogLoader::Read(CLogReader& reader, const std::string& path) {
  // Never waiting for a FIFO's writer, which no stop could end: the viewer hands over a FIFO
  // once its check found bytes there, and holds it open until the loader has opened it.
  if (!reader.Open(path, CGzStream::WriterWait::DoNotWait)) return reader.Result();
  m_version = reader.Version();
  CGatedSink gated(*this, m_sink);
  const LoadResult result = ReadShowsInto(reader, gated);
  return gated.Closed() ? LoadStopped : result;
}
