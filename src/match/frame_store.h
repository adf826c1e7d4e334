#pragma once
// The frames of the current source, the team names and logos: what a source hands down
// through IFrameSink is decoded, appended, completed (derivation and event) and kept here.
// Knows no source. Every operation takes the store's lock, records are entered on the
// sources' threads and read on the user-interface thread.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "match/cycle_screen.h"
#include "match/frame_extras.h"
#include "match/frame_sequence.h"
#include "match/stored_frames.h"
#include "match/frame_sink.h"
#include "match/frame_source.h"
#include "match/logo_table.h"
#include "match/match_frame.h"
#include "match/match_frames.h"
#include "match/show_decoder.h"

// A whole match is under 10,000 frames; the cap keeps a hostile file (a small gzip that
// inflates to gigabytes of shows) from taking all memory. Later records are dropped and
// the loader reports the cut.
inline constexpr std::size_t kMaxStoredFrames = 131072;
inline constexpr std::size_t kNoFrameLimit = static_cast<std::size_t>(-1);

class CFrameStore final : public IFrameSink, public IMatchFrames, public IFrameExtrasSource {
 public:
  // A store that keeps only the last keepLast frames (0: all of them), for readers that go
  // through a source once front to back, holds the same memory however long the source
  // runs: GetFrameCount still counts every frame taken, and the frames (and extras) of
  // indices before the last keepLast are no longer held. Such readers pass kNoFrameLimit.
  explicit CFrameStore(CLogoTable logos = {}, std::size_t frameLimit = kMaxStoredFrames,
                       std::size_t keepLast = 0);
  CFrameStore(const CFrameStore&) = delete;
  CFrameStore& operator=(const CFrameStore&) = delete;

  bool OnDisplayRecord(DisplayProtocol protocol, const std::uint8_t* record) override;
  bool OnDecodedFrame(const MatchFrame& frame, const char* leftTeam, const char* rightTeam,
                      const FrameExtras* extras) override;
  void OnServerParams(const ServerParams& params) override;
  bool OnSourceEnd() override;

  int GetFrameCount() override;
  bool CopyFrame(int index, MatchFrame& out) override;
  // Protocol-2 records (version-3 logs too) carry their extras; decoded frames carry what
  // their source handed down.
  bool CopyFrameExtras(int index, FrameExtras& out) override;
  bool CopyLastFrame(MatchFrame& out) override;
  bool GetBlendedFrame(int a, int b, float fraction, MatchFrame& out) override;
  void GetTeams(TeamSnapshot& out) override;
  std::size_t GetFrameCapacity();  // frames the storage has room for
  // The memory the frames and extras held take as the store keeps them (compact where it
  // can).
  std::size_t GetStoredBytes();
  // Frames dropped since the source began as damaged: values no server sends (a play mode
  // outside the server's table, a number that is not finite) or a cycle that disagrees with
  // the shows around it.
  std::uint64_t GetRejectedCount() override;
  // What the current source carried through OnServerParams, if anything.
  // The values in force at the first frame; GetSourceParamsAt those at a frame (a record in
  // the middle of a match applies from the frame after it on, not to the frames before).
  std::optional<ServerParams> GetSourceParams() override;
  std::optional<ServerParams> GetSourceParamsAt(int index) override;
  // Every record carried, with the first frame it applies to, in order (for a recording).
  std::vector<std::pair<std::size_t, ServerParams>> GetSourceParamsRecords();
  // Grows with every Clear and ReleaseFrames.
  std::uint64_t Epoch() override;

  // A new source: frames, names, logos and the start announcement forgotten; shows are
  // judged as a log's again.
  void Clear();
  // A live source: shows whose team names are not printable text or with an object far
  // outside the field are another program's, counted and not stored. (A log's names are
  // its own bytes, shown as they are.)
  void RequireLiveShows();
  // For a reader that counts the match from the ball's motion, the players' places and
  // states and the events, and shows nothing: new frames derive the ball's speed alone (the
  // display directions, turn rates and motion classes stay as their source gave them) and
  // keep no extras (CopyFrameExtras finds none).
  // For the store's whole life; meant for a store that keeps only its last frames, which
  // keeps them whole (compact frames derive every value again when read).
  void LeaveOutViewValues();
  // The frames and the start announcement forgotten; names, logos and the server values in
  // force stay (from the next frame on).
  void ReleaseFrames();
  // The next frame may announce the start again.
  void ForgetStart();

  const CLogoTable& Logos() const { return m_logos; }

 private:
  // A frame with values no server sends is counted and dropped; one whose cycle the screen
  // doubts is held until it is judged. False once the store is full.
  bool Take(const MatchFrame& frame, const char* leftTeam, const char* rightTeam,
            const FrameExtras* extras);
  // The same for a frame decoded from m_show at MakeRoom's place (or into m_unstored when
  // the store is full), with the extras of its protocol-2 show: a frame stored is
  // completed there without a copy.
  bool TakePlaced(MatchFrame& frame, const char* leftTeam, const char* rightTeam,
                  const BinaryExtras* showExtras);
  // Stores the show, which follows a frame kept as a show, when it is surely stored, without
  // decoding it (DeriveShowMotion); false, with nothing changed, when it is not taken so: it
  // is then decoded and taken as any.
  bool TakeUndecoded(const BinaryShow& show, const char* leftTeam, const char* rightTeam,
                     const BinaryExtras* showExtras);
  // Drops, holds or stores (through store) a frame by its values and its cycle.
  template <typename StoreIt>
  bool Judge(const MatchFrame& frame, const char* leftTeam, const char* rightTeam,
             const FrameExtras* extras, const BinaryShow* show, const BinaryExtras* showExtras,
             StoreIt&& store);
  // Grows the frames when they are nearly full and gives the next frame's place (fromShow:
  // for a frame decoded from a binary show).
  MatchFrame& MakeRoom(bool fromShow);
  // Stores or drops the held shows as far as the screen can tell; ended: the source has no
  // more.
  bool Settle(bool ended);
  // Stores the held shows on the screen's run and drops the others.
  bool StoreRun(const CCycleScreen::Settlement& settled);
  bool StoreHeld(const HeldShow& show);
  // A record applies from the next frame stored.
  void ApplySourceParams(const ServerParams& params);
  // The oldest show held is stored or dropped: the records that came right after it apply.
  void PassHeldShow();
  // Appends, completes and announces one frame, keeps its extras and takes its names.
  bool Store(const MatchFrame& frame, const BinaryShow* show, const BinaryExtras* showExtras,
             const char* leftTeam, const char* rightTeam, const FrameExtras* extras);
  // Completes the frame written at MakeRoom's place (derivation, event), appends it, keeps
  // its extras and takes its names.
  bool Complete(MatchFrame& current, const BinaryShow* show, const BinaryExtras* showExtras,
                const char* leftTeam, const char* rightTeam, const FrameExtras* extras);
  // The cycle that ends the first half for the next frame stored.
  std::int32_t HalfCyclesInForce() const;
  // After a frame of that cycle is appended: keeps its extras and takes its names.
  void Appended(std::int32_t cycle, const BinaryExtras* showExtras, const char* leftTeam,
                const char* rightTeam, const FrameExtras* extras);
  void SetTeamsLocked(const char* leftName, const char* rightName);

  std::mutex m_lock;
  const CLogoTable m_logos;
  const std::size_t m_frameLimit;
  CStoredFrames m_frames;
  // Empty while the source carried no extras; once one came, one per frame (zero-filled
  // for frames that came without).
  CStoredExtras m_extras;
  DecoderHistory m_history;
  // The binary show being taken and its extras; where it is decoded once the store is full
  // (its history still counts); the two frames a blended frame is made of.
  BinaryShow m_show{};
  BinaryExtras m_showExtras{};
  MatchFrame m_unstored{};
  MatchFrame m_blendLow{};
  MatchFrame m_blendHigh{};
  CCycleScreen m_screen;
  std::int32_t m_holdoff = 1;
  bool m_startAnnounced = false;
  char m_leftTeam[32] = {};
  char m_rightTeam[32] = {};
  char m_leftLogo[256] = {};
  char m_rightLogo[256] = {};
  bool m_teamsChanged = false;
  // What the source carried, each with the first frame it applies to, in order.
  std::vector<std::pair<std::size_t, ServerParams>> m_sourceParams;
  // Records that came while shows were held, each with how many of the shows held came
  // before it, in order.
  std::vector<std::pair<std::size_t, ServerParams>> m_heldParams;
  std::uint64_t m_rejected = 0;
  bool m_liveShows = false;
  bool m_viewValues = true;
  std::uint64_t m_epoch = 0;
};
