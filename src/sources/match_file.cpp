#include "sources/match_file.h"

#include <optional>
#include <utility>

#include "match/wire_format.h"

LoadResult ReadShowsInto(CLogReader& reader, IFrameSink& sink) {
  const DisplayProtocol protocol =
      reader.RecordSize() == kDisplayRecordV2Size ? DisplayProtocol::V2 : DisplayProtocol::V1;
  std::optional<ServerParams> carried;
  while (reader.Next()) {
    bool room = true;
    if (reader.IsText()) {
      const TextMatchState& text = reader.TextState();
      // The parameter line comes before the first show; handed on once, before it.
      if (const auto now = CarriedServerParams(text.serverValues); now && now != carried) {
        carried = now;
        sink.OnServerParams(*now);
      }
      room = sink.OnDecodedFrame(reader.Frame(), text.leftTeam, text.rightTeam, &reader.Extras());
    } else {
      room = sink.OnDisplayRecord(protocol, reader.Record());
    }
    if (!room) return LoadFrameLimit;
  }
  // Shows held back to be judged by the shows after them are judged by those there are.
  if (!sink.OnSourceEnd()) return LoadFrameLimit;
  return reader.Result();
}

Expected<MatchFile> ReadMatchFile(const std::string& path, MatchFileOptions options) {
  CLogReader reader(std::move(options.stop), options.inflate);
  if (!reader.Open(path)) return Failure{LoadResultText(reader.Result())};
  MatchFile file;
  file.frames = std::make_unique<CFrameStore>(std::move(options.logos), options.frameLimit);
  file.logVersion = reader.Version();
  const LoadResult result = ReadShowsInto(reader, *file.frames);
  file.outcome = MakeLoadOutcome(result, reader.DamagedRecords() + file.frames->GetRejectedCount(),
                                 static_cast<std::uint64_t>(file.frames->GetFrameCount()));
  // Headerless logs, and logs that left no frame, are found only while reading.
  if (file.outcome.result == LoadNotALog || file.outcome.result == LoadCannotOpen) {
    return Failure{LoadResultText(file.outcome.result)};
  }
  return file;
}
