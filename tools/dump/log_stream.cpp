/*
 * Stands as a sink between the log reader and the frame store. Read opens the log and has its
 * records delivered to the On... methods, which pass each one to the store first and then call the
 * command's reader, so the reader finds the new frames already stored. Read ends by turning the
 * result and the dropped records into the outcome.
 */
#include "log_stream.h"

#include <cstdio>
#include <utility>

#include "base/name_text.h"
#include "sources/log_reader.h"
#include "sources/logo_search.h"
#include "sources/match_file.h"

CLogStream::CLogStream(Values values) : m_frames(SearchLogoTable(), kNoFrameLimit, kWindow) {
  if (values == Values::ForCounting) m_frames.LeaveOutViewValues();
}

bool CLogStream::Read(const char* path, Reader reader) {
  m_reader = std::move(reader);
  // Inflated on this thread: a read-ahead thread would take a match's load off the clock
  // but cost about 6 percent more CPU in hand-offs, and the dump commands run in batches
  // that keep every core busy.
  CLogReader log;
  LoadResult read = LoadCannotOpen;
  if (log.Open(path)) {
    m_version = log.Version();
    read = ReadShowsInto(log, *this);
  } else {
    read = log.Result();
  }
  // Dropped once reading ends, since the function may refer to local variables of the command.
  m_reader = nullptr;
  // Dropped records are those the reader found damaged plus those the store rejected.
  m_outcome = MakeLoadOutcome(read, log.DamagedRecords() + m_frames.GetRejectedCount(),
                              static_cast<std::uint64_t>(m_frames.GetFrameCount()));
  const LoadResult result = m_outcome.result;
  if (result == LoadNone || result == LoadCannotOpen || result == LoadNotALog) {
    std::fprintf(stderr, "corvane-dump: %s: %s\n", PrintableName(path).c_str(),
                 LoadResultText(result == LoadNone ? LoadCannotOpen : result));
    return false;
  }
  // Damage alone is no failure: it is reported, and the command goes on with the frames that were
  // read.
  if (m_outcome.dropped > 0) {
    std::fprintf(stderr, "corvane-dump: %s: %s\n", PrintableName(path).c_str(), LoadOutcomeText(m_outcome).c_str());
  }
  return true;
}

bool CLogStream::OnDisplayRecord(DisplayProtocol protocol, const std::uint8_t* record) {
  const bool room = m_frames.OnDisplayRecord(protocol, record);
  if (m_reader) m_reader(m_frames);
  return room;
}

bool CLogStream::OnDecodedFrame(const MatchFrame& frame, const char* leftTeam,
                                const char* rightTeam, const FrameExtras* extras) {
  const bool room = m_frames.OnDecodedFrame(frame, leftTeam, rightTeam, extras);
  if (m_reader) m_reader(m_frames);
  return room;
}

bool CLogStream::OnSourceEnd() {
  const bool room = m_frames.OnSourceEnd();
  if (m_reader) m_reader(m_frames);
  return room;
}

bool CLogStream::TeamsSettled(CFrameStore& frames) {
  TeamSnapshot teams{};
  frames.GetTeams(teams);
  // Half of the window is 64 frames: at that count frame 0 is still among the 128 held, so a
  // command starting late misses nothing.
  return (teams.leftTeam[0] != '\0' && teams.rightTeam[0] != '\0') ||
         static_cast<std::size_t>(frames.GetFrameCount()) >= kWindow / 2;
}

void CLogStream::OnServerParams(const ServerParams& params) { m_frames.OnServerParams(params); }
