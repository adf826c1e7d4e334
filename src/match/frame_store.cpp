#include "match/frame_store.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "match/big_endian.h"
#include "match/event_detection.h"
#include "match/fixed_text.h"
#include "match/frame_blend.h"
#include "match/motion_derivation.h"
#include "match/show_values.h"
#include "match/wire_format.h"

namespace {

constexpr std::size_t kInitialFrames = 6000;
constexpr std::size_t kGrowFrames = 2000;
constexpr std::size_t kMinFreeFrames = 20;

// 1 for a show's number (IsShowNumber: a magnitude within the bound is finite, and no
// comparison holds for NaN), else 0: a number, so that the tests of an object combine
// with & and no branch.
unsigned WithinShowBound(double value) { return std::fabs(value) <= kLargestShowValue; }

// Finite and within the bound of every show's numbers (a damaged binary float can be 1e30),
// a view no wider than a whole turn.
bool AllShowNumbers(const ObjectState& o) {
  const unsigned viewWithin =
      unsigned{o.viewWidth >= -kWidestView} & unsigned{o.viewWidth <= kWidestView};
  return (WithinShowBound(o.x) & WithinShowBound(o.y) & WithinShowBound(o.z) &
          WithinShowBound(o.bodyAngle) & WithinShowBound(o.headAngle) & WithinShowBound(o.vx) &
          WithinShowBound(o.vy) & WithinShowBound(o.vz) & viewWithin) != 0;
}

// No object a server sends lies this far from the field's centre (the field is 105 by 68
// metres): a show that has one is another program's bytes.
constexpr double kFarOutside = 200.0;

// Team names are the server's printable words.
bool PrintableName(const char* name) {
  for (const char* c = name; *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte < 0x20 || byte >= 0x7f) return false;
  }
  return true;
}

// Whether a server could have sent the frame's values; its cycle is the screen's to judge.
// A live show must also look like the server's: printable names, nothing far outside.
bool HasServerValues(const MatchFrame& frame, const char* leftTeam, const char* rightTeam,
                     bool live) {
  if (frame.matchMode < 0 || frame.matchMode >= kPlayModeCount) return false;
  if (live && (!PrintableName(leftTeam) || !PrintableName(rightTeam))) return false;
  for (const ObjectState& o : frame.objects) {
    if (!AllShowNumbers(o)) return false;
    if (live && (std::fabs(o.x) > kFarOutside || std::fabs(o.y) > kFarOutside)) return false;
  }
  return true;
}

}  // namespace

CFrameStore::CFrameStore(CLogoTable logos, std::size_t frameLimit, std::size_t keepLast)
    : m_logos(std::move(logos)),
      m_frameLimit(frameLimit),
      m_frames(std::min(kGrowFrames, frameLimit), keepLast),
      m_extras(std::min(kGrowFrames, frameLimit), keepLast) {
  // A store with a small limit (fuzzing, tests) never takes more room than the limit.
  m_frames.ReserveFirst(std::min(kInitialFrames, frameLimit));
}

bool CFrameStore::OnDisplayRecord(DisplayProtocol protocol, const std::uint8_t* record) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (ReadI16BE(record) != kShowRecordType) return true;
  const bool v1 = protocol == DisplayProtocol::V1;
  const std::uint8_t* body = record + (v1 ? kV1ShowInfoOffset : kV2ShowInfoOffset);
  const std::string left = WireTeamName(body + kLeftTeamNameOffset);
  const std::string right = WireTeamName(body + kRightTeamNameOffset);
  const bool room = m_frames.Size() < m_frameLimit;
  // A show that follows one kept as a show is read straight into its place there, and its
  // extras into theirs, so that taking it copies neither; read elsewhere, they are copied.
  const bool inPlace = room && m_frames.LastIsShow();
  if (inPlace) MakeRoom(true);
  BinaryShow& show = inPlace ? m_frames.NextShow() : m_show;
  BinaryExtras* extrasPlace = inPlace && !v1 && m_viewValues && m_extras.Size() == m_frames.Size()
                                  ? m_extras.NextShowExtras()
                                  : nullptr;
  BinaryExtras& extras = extrasPlace != nullptr ? *extrasPlace : m_showExtras;
  if (v1) {
    ReadShowV1(body, m_history, show);
  } else {
    ReadShowV2(body, show);
    if (m_viewValues) ReadShowV2Extras(body, extras);
  }
  const bool carried = !v1 && m_viewValues;
  if (inPlace && TakeUndecoded(show, left.c_str(), right.c_str(), carried ? &extras : nullptr)) {
    return true;
  }
  // Taken as any show is: from m_show and m_showExtras.
  if (&show != &m_show) m_show = show;
  if (extrasPlace != nullptr) m_showExtras = *extrasPlace;
  // The frame is decoded straight into the place it is completed at, without a copy.
  MatchFrame& frame = room ? MakeRoom(true) : m_unstored;
  DecodeShow(m_show, frame);
  return TakePlaced(frame, left.c_str(), right.c_str(), carried ? &m_showExtras : nullptr);
}

bool CFrameStore::OnDecodedFrame(const MatchFrame& frame, const char* leftTeam,
                                 const char* rightTeam, const FrameExtras* extras) {
  std::lock_guard<std::mutex> lock(m_lock);
  return Take(frame, leftTeam != nullptr ? leftTeam : "", rightTeam != nullptr ? rightTeam : "",
              extras);
}

bool CFrameStore::OnSourceEnd() {
  std::lock_guard<std::mutex> lock(m_lock);
  return Settle(true);
}

void CFrameStore::OnServerParams(const ServerParams& params) {
  std::lock_guard<std::mutex> lock(m_lock);
  // A record in the middle of a match applies from the next frame on; while shows are held,
  // from the first stored of those that come after it.
  if (m_screen.HeldCount() > 0) {
    m_heldParams.emplace_back(m_screen.HeldCount(), params);
  } else {
    ApplySourceParams(params);
  }
}

void CFrameStore::ApplySourceParams(const ServerParams& params) {
  const std::size_t from = m_frames.Size();
  if (!m_sourceParams.empty() && m_sourceParams.back().first == from) {
    m_sourceParams.back().second = params;
  } else {
    m_sourceParams.emplace_back(from, params);
  }
}

void CFrameStore::PassHeldShow() {
  std::size_t applied = 0;
  for (auto& [heldBefore, params] : m_heldParams) {
    if (--heldBefore == 0) {
      ApplySourceParams(params);
      ++applied;
    }
  }
  // The records are in source order, so those applied are the first ones.
  m_heldParams.erase(m_heldParams.begin(), m_heldParams.begin() + static_cast<std::ptrdiff_t>(applied));
}

std::optional<ServerParams> CFrameStore::GetSourceParams() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_sourceParams.empty() || m_sourceParams.front().first != 0) return std::nullopt;
  return m_sourceParams.front().second;
}

std::optional<ServerParams> CFrameStore::GetSourceParamsAt(int index) {
  std::lock_guard<std::mutex> lock(m_lock);
  std::optional<ServerParams> found;
  for (const auto& [from, params] : m_sourceParams) {
    if (index >= 0 && from > static_cast<std::size_t>(index)) break;
    found = params;
  }
  return found;
}

std::vector<std::pair<std::size_t, ServerParams>> CFrameStore::GetSourceParamsRecords() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_sourceParams;
}

bool CFrameStore::Take(const MatchFrame& frame, const char* leftTeam, const char* rightTeam,
                       const FrameExtras* extras) {
  if (m_frames.Size() >= m_frameLimit) return false;
  return Judge(frame, leftTeam, rightTeam, extras, nullptr, nullptr,
               [&] { return Store(frame, nullptr, nullptr, leftTeam, rightTeam, extras); });
}

bool CFrameStore::TakePlaced(MatchFrame& frame, const char* leftTeam, const char* rightTeam,
                             const BinaryExtras* showExtras) {
  if (&frame == &m_unstored) return false;
  return Judge(frame, leftTeam, rightTeam, nullptr, &m_show, showExtras,
               [&] { return Complete(frame, &m_show, showExtras, leftTeam, rightTeam, nullptr); });
}

bool CFrameStore::TakeUndecoded(const BinaryShow& show, const char* leftTeam, const char* rightTeam,
                                const BinaryExtras* showExtras) {
  if (m_liveShows || !m_viewValues || !ShowSurelyPassesValueCheck(show) ||
      m_screen.PlaceOf(show.cycle) != CCycleScreen::Place::Store) {
    return false;
  }
  const BinaryShow& previous = m_frames.LastShow();
  std::int32_t holdoff = m_holdoff - 1;
  ShowMotion motion;
  if (!DeriveShowMotion(previous, show, holdoff, motion)) return false;
  m_holdoff = holdoff;
  const FoundEvent event =
      FindEvent({previous.cycle, previous.matchMode, m_frames.LastBallSpeed()},
                {show.cycle, show.matchMode, motion.ballSpeed}, m_startAnnounced,
                HalfCyclesInForce());
  m_frames.CommitShow(show, motion, event);
  Appended(show.cycle, showExtras, leftTeam, rightTeam, nullptr);
  return true;
}

template <typename StoreIt>
bool CFrameStore::Judge(const MatchFrame& frame, const char* leftTeam, const char* rightTeam,
                        const FrameExtras* extras, const BinaryShow* show,
                        const BinaryExtras* showExtras, StoreIt&& store) {
  if (!HasServerValues(frame, leftTeam, rightTeam, m_liveShows)) {
    ++m_rejected;
    return true;
  }
  switch (m_screen.PlaceOf(frame.cycle)) {
    case CCycleScreen::Place::Store:
      return store();
    case CCycleScreen::Place::Damaged:
      ++m_rejected;
      return true;
    case CCycleScreen::Place::Hold:
      m_screen.Hold(frame, leftTeam, rightTeam, extras, show, showExtras);
      return Settle(false);
  }
  return true;
}

bool CFrameStore::Settle(bool ended) {
  for (;;) {
    switch (m_screen.Next(ended)) {
      case CCycleScreen::Step::Wait:
        return true;
      case CCycleScreen::Step::StoreOldest: {
        const HeldShow show = m_screen.Held(0);
        m_screen.DropOldest();
        const bool room = StoreHeld(show);
        PassHeldShow();
        if (!room) return false;
        break;
      }
      case CCycleScreen::Step::DropOldest:
        ++m_rejected;
        m_screen.DropOldest();
        PassHeldShow();
        break;
      case CCycleScreen::Step::Settle:
        return StoreRun(m_screen.Settle());
    }
  }
}

bool CFrameStore::StoreRun(const CCycleScreen::Settlement& settled) {
  if (settled.replaceFirst) {
    // The shows held agree with each other and not with the one frame before them.
    ++m_rejected;
    m_frames.Release();
    m_extras.Release();
    m_startAnnounced = false;
    m_screen.ForgetStored();
    // The records that came before or after that one frame apply from the first frame kept.
    if (!m_sourceParams.empty()) m_sourceParams = {{0, m_sourceParams.back().second}};
  }
  bool room = true;
  for (std::size_t i = 0; i < m_screen.HeldCount(); ++i) {
    if (!settled.keep[i]) {
      ++m_rejected;
    } else if (room) {
      room = StoreHeld(m_screen.Held(i));
    }
    PassHeldShow();
  }
  m_screen.DropHeld();
  return room;
}

bool CFrameStore::StoreHeld(const HeldShow& show) {
  return Store(show.frame, show.hasShow ? &show.show : nullptr,
               show.hasShowExtras ? &show.showExtras : nullptr, show.leftTeam, show.rightTeam,
               show.hasExtras ? &show.extras : nullptr);
}

MatchFrame& CFrameStore::MakeRoom(bool fromShow) {
  if (m_frames.Capacity() - m_frames.Size() < kMinFreeFrames && m_frames.Capacity() < m_frameLimit) {
    m_frames.Grow();
  }
  return m_frames.Next(fromShow);
}

bool CFrameStore::Store(const MatchFrame& frame, const BinaryShow* show,
                        const BinaryExtras* showExtras, const char* leftTeam,
                        const char* rightTeam, const FrameExtras* extras) {
  if (m_frames.Size() >= m_frameLimit) return false;
  MatchFrame& current = MakeRoom(show != nullptr);
  current = frame;
  return Complete(current, show, showExtras, leftTeam, rightTeam, extras);
}

bool CFrameStore::Complete(MatchFrame& current, const BinaryShow* show,
                           const BinaryExtras* showExtras, const char* leftTeam,
                           const char* rightTeam, const FrameExtras* extras) {
  --m_holdoff;
  // The event is the store's to find; whatever a source left in its fields goes.
  current.eventKind = EventNone;
  current.eventSide = 0;
  current.eventPlayer = 0;
  std::fill(std::begin(current.eventText), std::end(current.eventText), '\0');
  const MatchFrame* previous = m_frames.Empty() ? nullptr : &m_frames.Last();
  if (previous != nullptr) {
    if (m_viewValues) {
      DeriveMotion(*previous, current, m_holdoff);
    } else {
      DeriveBallSpeed(current);
    }
  }
  DetectEvent(previous, current, m_startAnnounced, HalfCyclesInForce());
  m_frames.Commit(show, previous != nullptr);
  Appended(current.cycle, showExtras, leftTeam, rightTeam, extras);
  return true;
}

std::int32_t CFrameStore::HalfCyclesInForce() const {
  // The half ends where the parameters in force at the next frame end it.
  const MatchClock clock = m_sourceParams.empty() ? MatchClock{} : MatchClockOf(m_sourceParams.back().second);
  return HalfCyclesOf(clock);
}

void CFrameStore::Appended(std::int32_t cycle, const BinaryExtras* showExtras,
                           const char* leftTeam, const char* rightTeam, const FrameExtras* extras) {
  const std::size_t count = m_frames.Size();
  if (m_viewValues && (extras != nullptr || showExtras != nullptr || !m_extras.Empty())) {
    // Frames before that came without extras have none.
    while (m_extras.Size() < count) {
      const bool latest = m_extras.Size() + 1 == count;
      m_extras.Append(latest ? extras : nullptr, latest ? showExtras : nullptr);
    }
  }
  m_screen.NoteStored(cycle);
  SetTeamsLocked(leftTeam, rightTeam);
}

void CFrameStore::SetTeamsLocked(const char* leftName, const char* rightName) {
  // The flag describes the latest call alone; a later call that brings no new name lowers it
  // again.
  m_teamsChanged = false;
  // The first non-empty name stays until Clear, so the logo is looked up once per side and not
  // with every frame.
  if (m_leftTeam[0] == '\0' && leftName[0] != '\0') {
    CopyFixedText(m_leftTeam, leftName);
    CopyFixedText(m_leftLogo, m_logos.FindLogo(leftName).c_str());
    m_teamsChanged = true;
  }
  if (m_rightTeam[0] == '\0' && rightName[0] != '\0') {
    CopyFixedText(m_rightTeam, rightName);
    CopyFixedText(m_rightLogo, m_logos.FindLogo(rightName).c_str());
    m_teamsChanged = true;
  }
}

int CFrameStore::GetFrameCount() {
  std::lock_guard<std::mutex> lock(m_lock);
  return static_cast<int>(m_frames.Size());
}

std::size_t CFrameStore::GetFrameCapacity() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_frames.Capacity();
}

std::size_t CFrameStore::GetStoredBytes() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_frames.Bytes() + m_extras.Bytes();
}

bool CFrameStore::GetBlendedFrame(int a, int b, float fraction, MatchFrame& out) {
  std::lock_guard<std::mutex> lock(m_lock);
  const int count = static_cast<int>(m_frames.Size());
  const int low = std::min(a, b);
  const int high = std::max(a, b);
  if (count == 0 || high >= count || low < 0 || !m_frames.Holds(static_cast<std::size_t>(low))) return false;
  const MatchFrame& lowFrame = m_frames.Get(static_cast<std::size_t>(low), m_blendLow);
  const MatchFrame& highFrame = m_frames.Get(static_cast<std::size_t>(high), m_blendHigh);
  BlendFrames(a == low ? lowFrame : highFrame, lowFrame, highFrame, fraction, out);
  return true;
}

bool CFrameStore::CopyFrame(int index, MatchFrame& out) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (index < 0 || !m_frames.Holds(static_cast<std::size_t>(index))) return false;
  m_frames.Copy(static_cast<std::size_t>(index), out);
  return true;
}

bool CFrameStore::CopyFrameExtras(int index, FrameExtras& out) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (index < 0 || !m_extras.Holds(static_cast<std::size_t>(index))) return false;
  return m_extras.Copy(static_cast<std::size_t>(index), out);
}

bool CFrameStore::CopyLastFrame(MatchFrame& out) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_frames.Empty()) return false;
  out = m_frames.Last();
  return true;
}

void CFrameStore::GetTeams(TeamSnapshot& out) {
  std::lock_guard<std::mutex> lock(m_lock);
  CopyFixedText(out.leftTeam, m_leftTeam);
  CopyFixedText(out.rightTeam, m_rightTeam);
  CopyFixedText(out.leftLogo, m_leftLogo);
  CopyFixedText(out.rightLogo, m_rightLogo);
  out.teamsChanged = m_teamsChanged;
}

void CFrameStore::Clear() {
  std::lock_guard<std::mutex> lock(m_lock);
  ++m_epoch;
  m_frames.Release();
  m_extras.Release();
  m_startAnnounced = false;
  m_leftTeam[0] = m_rightTeam[0] = '\0';
  m_leftLogo[0] = m_rightLogo[0] = '\0';
  m_teamsChanged = false;
  m_sourceParams.clear();
  m_heldParams.clear();
  m_rejected = 0;
  m_liveShows = false;
  m_screen.Clear();
}

void CFrameStore::LeaveOutViewValues() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_viewValues = false;
}

void CFrameStore::RequireLiveShows() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_liveShows = true;
}

std::uint64_t CFrameStore::GetRejectedCount() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_rejected;
}

std::uint64_t CFrameStore::Epoch() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_epoch;
}

void CFrameStore::ReleaseFrames() {
  std::lock_guard<std::mutex> lock(m_lock);
  ++m_epoch;
  m_frames.Release();
  m_extras.Release();
  m_startAnnounced = false;
  m_screen.Clear();
  for (const auto& held : m_heldParams) ApplySourceParams(held.second);
  m_heldParams.clear();
  // The values in force at the end of the frames let go stay so from the next first frame.
  if (!m_sourceParams.empty()) m_sourceParams = {{0, m_sourceParams.back().second}};
}

// The frames stay; "Start" can be announced again at the next frame that follows a kick-off frame.
void CFrameStore::ForgetStart() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_startAnnounced = false;
}
