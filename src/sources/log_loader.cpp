#include "sources/log_loader.h"

#include "match/frame_sink.h"
#include "match/wire_format.h"
#include "sources/log_reader.h"

CLogLoader::CLogLoader(IFrameSink& sink, std::chrono::milliseconds stopWait,
                       CLogReader::Inflate inflate)
    : CWorkerThread(stopWait), m_sink(sink), m_inflate(inflate) {}

std::shared_ptr<CLogLoader> CLogLoader::Launch(IFrameSink& sink, const std::string& path) {
  auto loader = std::make_shared<CLogLoader>(sink);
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

LoadResult CLogLoader::Read(CLogReader& reader, const std::string& path) {
  if (!reader.Open(path)) return reader.Result();
  m_version = reader.Version();
  const DisplayProtocol protocol =
      reader.RecordSize() == kDisplayRecordV2Size ? DisplayProtocol::V2 : DisplayProtocol::V1;
  std::optional<ServerParams> carried;
  while (reader.Next()) {
    bool room = true;
    const bool delivered = Deliver([&] {
      if (reader.IsText()) {
        const TextMatchState& text = reader.TextState();
        // The parameter line comes before the first show; handed on once, before it.
        if (const auto now = CarriedServerParams(text.serverValues); now && now != carried) {
          carried = now;
          m_sink.OnServerParams(*now);
        }
        room = m_sink.OnDecodedFrame(reader.Frame(), text.leftTeam, text.rightTeam,
                                     &reader.Extras());
      } else {
        room = m_sink.OnDisplayRecord(protocol, reader.Record());
      }
    });
    if (!delivered) return LoadStopped;
    if (!room) return LoadFrameLimit;
  }
  // Shows held back to be judged by the shows after them are judged by those there are.
  bool room = true;
  if (!Deliver([&] { room = m_sink.OnSourceEnd(); })) return LoadStopped;
  if (!room) return LoadFrameLimit;
  return reader.Result();
}
