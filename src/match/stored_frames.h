#pragma once
// The frame store's frames in arrival order, kept whole or, while every one came the same
// way, compact: frames from binary shows as the show's own values, frames a source decoded
// (text and JSON records) as the values read, each with what the store added to its frame
// (motion classes, event), a third or a half of a frame's memory, decoded again into the
// very same frame, bit for bit, whenever one is read. A frame that comes the other way, or
// a decoded one whose values the store would not derive again (a height or a vertical
// speed), turns the compact frames whole. A sequence that keeps only its last frames keeps
// them whole (it uses its memory round and round anyway). One owner, on the owner's lock.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "match/event_detection.h"
#include "match/frame_extras.h"
#include "match/frame_sequence.h"
#include "match/match_frame.h"
#include "match/motion_derivation.h"
#include "match/show_decoder.h"

// How a store's records are kept: Open while none came (room made for either compact way,
// or none yet), Shows and Decoded compact, Whole as the records themselves.
enum class StoredForm : std::uint8_t { Open, Shows, Decoded, Whole };

// Calls op with the sequence the records are kept in by form (while open, the shows' one).
template <typename Shows, typename Decoded, typename Whole, typename Op>
decltype(auto) VisitStored(StoredForm form, const Shows& shows, const Decoded& decoded,
                           const Whole& whole, Op op) {
  switch (form) {
    case StoredForm::Decoded:
      return op(decoded);
    case StoredForm::Whole:
      return op(whole);
    case StoredForm::Open:
    case StoredForm::Shows:
      break;
  }
  return op(shows);
}

class CStoredFrames {
 public:
  // As CBlockSequence's: step is the size of every block after the first; keepLast > 0
  // keeps only that many of the last frames.
  CStoredFrames(std::size_t step, std::size_t keepLast);
  CStoredFrames(const CStoredFrames&) = delete;
  CStoredFrames& operator=(const CStoredFrames&) = delete;

  std::size_t Size() const;
  bool Empty() const { return Size() == 0; }
  std::size_t Capacity() const;
  bool Holds(std::size_t index) const;
  void ReserveFirst(std::size_t count);
  void Grow();
  // Forgets every frame and releases all storage; frames may be compact again, either way.
  void Release();

  // Where the next frame is written and completed before Commit appends it: its place
  // among whole frames, or a frame of this sequence's own. fromShow: the frame is decoded
  // from a binary show, else a source decoded it; the first frame decides which frames are
  // kept compact, and one that comes the other way turns them whole. The caller has made
  // room.
  MatchFrame& Next(bool fromShow);
  // Appends the frame written at Next(). show: the binary show it was decoded from (kept
  // in its place while the frames are compact; null when fromShow was false); derived:
  // whether its motion was derived from the frame before it.
  void Commit(const BinaryShow* show, bool derived);

  // Whether the last frame appended is kept as its show (compact and not Empty()).
  bool LastIsShow() const { return m_form == Form::Shows && !m_shows.Empty(); }
  // The show of that frame (LastIsShow()).
  const BinaryShow& LastShow() const { return m_shows[m_shows.Size() - 1].show; }
  // The ball's speed in the last frame appended (not Empty()).
  double LastBallSpeed() const;
  // Where, while LastIsShow(), the next frame's show may be read, to be kept there by
  // CommitShow without a copy. The caller has made room.
  BinaryShow& NextShow() { return m_shows.Place().show; }
  // Appends, while LastIsShow(), a frame decoded from show and derived from the frame
  // before, with its motion classes, ball speed and event, without its whole frame: that is
  // decoded only when the last frame is read. The caller has made room.
  void CommitShow(const BinaryShow& show, const ShowMotion& motion, const FoundEvent& event);

  // The frame at index (Holds(index)), whole.
  void Copy(std::size_t index, MatchFrame& out) const;
  // The same, either the frame kept or the frame decoded into scratch.
  const MatchFrame& Get(std::size_t index, MatchFrame& scratch) const;
  // The last frame appended (not Empty()).
  const MatchFrame& Last() const;
  // The memory the frames held take, as kept.
  std::size_t Bytes() const;

 private:
  using Form = StoredForm;

  struct StoredEvent {
    std::int32_t kind;
    std::int32_t side;
    std::int32_t player;
    char text[sizeof MatchFrame::eventText];

    void Keep(const MatchFrame& frame);
    void Put(MatchFrame& frame) const;
  };

  struct ShowFrame {
    BinaryShow show;
    StoredEvent event;
    std::int8_t motionClass[kObjectCount];
    bool derived;
  };

  // An object of a decoded frame: its values as read. Its height and vertical speed are
  // zero and the rest is derived from the frame before, as the store derived it.
  struct DecodedObject {
    double x;
    double y;
    double vx;
    double vy;
    double bodyAngle;
    double headAngle;
    std::int32_t modeFlags;
    std::int16_t stamina;
    std::int16_t effort;
    std::int16_t recovery;
    std::int16_t viewWidth;
    std::int16_t viewQuality;
    std::int8_t motionClass;
  };

  struct DecodedFrame {
    DecodedObject objects[kObjectCount];
    std::int32_t cycle;
    std::int32_t matchMode;
    std::int32_t scoreLeft;
    std::int32_t scoreRight;
    StoredEvent event;
  };

  // Calls op with the sequence the frames are kept in (while open, either compact one: both
  // have the same room).
  template <typename Op>
  decltype(auto) Visit(Op op) const {
    return VisitStored(m_form, m_shows, m_decoded, m_whole, op);
  }
  // Keeps the frames the way the first one came (fromShow), the other compact form's room
  // let go.
  void Open(bool fromShow);
  // Appends the frame written at Next() as its values; false when the store would not
  // derive it again to the same bits.
  bool KeepDecoded(const MatchFrame& frame, bool derived);
  // Decodes the compact frame at index into out, every field.
  void Expand(std::size_t index, MatchFrame& out) const;
  void ExpandShow(std::size_t index, MatchFrame& out) const;
  void ExpandDecoded(std::size_t index, MatchFrame& out) const;
  // Turns the compact frames whole, with the same room.
  void MakeWhole();

  const std::size_t m_keepLast;
  Form m_form;
  CBlockSequence<MatchFrame> m_whole;
  CBlockSequence<ShowFrame> m_shows;
  CBlockSequence<DecodedFrame> m_decoded;
  // While compact, the last frame appended and the next one being written, in turn; the
  // last one is decoded when read if it was appended by CommitShow, whose ball speed is kept.
  mutable MatchFrame m_recent[2] = {};
  mutable bool m_lastDecoded = true;
  double m_lastBallSpeed = 0;
  // While decoded frames are compact, the first one as it came: it was not derived, so its
  // derived values are the source's own.
  MatchFrame m_first{};
  // The show frame ExpandShow decoded last and its index, which the next one derives from
  // when frames are read in order.
  mutable MatchFrame m_expanded{};
  mutable std::size_t m_expandedIndex = static_cast<std::size_t>(-1);
  // The values of the decoded frame before the one ExpandDecoded decodes that its
  // derivation reads (the cycle and the angles).
  mutable MatchFrame m_before{};
};

inline std::size_t CStoredFrames::Size() const {
  return Visit([](const auto& frames) { return frames.Size(); });
}

inline std::size_t CStoredFrames::Capacity() const {
  return Visit([](const auto& frames) { return frames.Capacity(); });
}

inline bool CStoredFrames::Holds(std::size_t index) const {
  return Visit([index](const auto& frames) { return frames.Holds(index); });
}

inline std::size_t CStoredFrames::Bytes() const {
  return Visit([](const auto& frames) {
    return frames.Size() * sizeof(std::remove_cvref_t<decltype(frames[0])>);
  });
}

// The extras beside the frames, one per frame once any came, kept whole or, while every
// one came the same way (or none came with its frame), compact: those of protocol-2 shows as
// the show's own integers; a source's own (text and JSON records) as the values that change
// from frame to frame, with the command counters as steps from the last record that fixed
// what stays (the player types, how many counters, the counters' base). Both decode again to
// the same extras when read. Extras that come the other way turn them whole. Kept whole when
// only the last ones are kept. One owner, on the owner's lock.
class CStoredExtras {
 public:
  CStoredExtras(std::size_t step, std::size_t keepLast);
  CStoredExtras(const CStoredExtras&) = delete;
  CStoredExtras& operator=(const CStoredExtras&) = delete;

  std::size_t Size() const;
  bool Empty() const { return Size() == 0; }
  bool Holds(std::size_t index) const;
  // Forgets every record and releases all storage; records may be compact again.
  void Release();

  // Appends the next frame's extras: the source's own (extras), those of the protocol-2
  // show it was decoded from (show), or none when both are null.
  void Append(const FrameExtras* extras, const BinaryExtras* show);
  // While compact, where the next record's show extras may be read, to be kept there by the
  // Append that passes them without a copy; null while whole.
  BinaryExtras* NextShowExtras();
  // The extras at index; false when its frame came without any.
  bool Copy(std::size_t index, FrameExtras& out) const;
  // The memory the records held take, as kept.
  std::size_t Bytes() const;

 private:
  using Form = StoredForm;

  struct ShowExtras {
    BinaryExtras show;
    bool none;
  };

  // What of a player's extras changes from frame to frame; the rest is his base's.
  struct DecodedPlayer {
    float stamina;
    float effort;
    float recovery;
    float capacity;
    std::uint32_t stateWord;
    std::uint8_t counterSteps[kPlayerCounterCount];  // each counter less the base's
    std::int8_t focusSide;
    std::int8_t focusUnum;
    std::uint8_t carried;  // a player's focus comes and goes
  };

  struct DecodedExtras {
    DecodedPlayer players[2 * kPlayersPerTeam];
    std::uint32_t base;  // the index of the record in m_bases, kNoBase for none
  };

  static constexpr std::uint32_t kNoBase = static_cast<std::uint32_t>(-1);
  // More bases than this, at more than one for kFramesPerBase frames, turn the extras whole.
  static constexpr std::size_t kFewBases = 16;
  static constexpr std::size_t kFramesPerBase = 8;

  template <typename Op>
  decltype(auto) Visit(Op op) const {
    return VisitStored(m_form, m_shows, m_decoded, m_whole, op);
  }
  void AppendShow(const BinaryExtras* show);
  void AppendDecoded(const FrameExtras* extras);
  void Expand(std::size_t index, FrameExtras& out) const;
  void MakeWhole();

  const std::size_t m_keepLast;
  Form m_form;
  CBlockSequence<FrameExtras> m_whole;
  CBlockSequence<ShowExtras> m_shows;
  CBlockSequence<DecodedExtras> m_decoded;
  // The decoded extras that fixed what stays, each whole: a new one whenever the extras no
  // longer fit the last (a player replaced, a counter 256 beyond its base).
  std::vector<FrameExtras> m_bases;
};

inline std::size_t CStoredExtras::Size() const {
  return Visit([](const auto& records) { return records.Size(); });
}

inline bool CStoredExtras::Holds(std::size_t index) const {
  return Visit([index](const auto& records) { return records.Holds(index); });
}
