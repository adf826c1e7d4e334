#pragma once
// The frame store's frames in arrival order, kept whole or, while every one came from a
// binary show, compact: the show's own values with what the store added to its frame
// (motion classes, event), under a third of a frame's memory, decoded again into the very
// same frame, bit for bit, whenever one is read. A frame that comes any other way turns
// the compact frames whole. A sequence that keeps only its last frames keeps them whole (it
// uses its memory round and round anyway). One owner, on the owner's lock.

#include <cstddef>
#include <cstdint>

#include "match/frame_extras.h"
#include "match/frame_sequence.h"
#include "match/match_frame.h"
#include "match/show_decoder.h"

class CStoredFrames {
 public:
  // As CBlockSequence's: step is the size of every block after the first; keepLast > 0
  // keeps only that many of the last frames.
  CStoredFrames(std::size_t step, std::size_t keepLast);
  CStoredFrames(const CStoredFrames&) = delete;
  CStoredFrames& operator=(const CStoredFrames&) = delete;

  std::size_t Size() const { return m_compact ? m_compactFrames.Size() : m_whole.Size(); }
  bool Empty() const { return Size() == 0; }
  std::size_t Capacity() const { return m_compact ? m_compactFrames.Capacity() : m_whole.Capacity(); }
  bool Holds(std::size_t index) const {
    return m_compact ? m_compactFrames.Holds(index) : m_whole.Holds(index);
  }
  void ReserveFirst(std::size_t count);
  void Grow();
  // Forgets every frame and releases all storage; frames may be compact again.
  void Release();

  // Where the next frame is written and completed before Commit appends it: its place
  // among whole frames, or a frame of this sequence's own. fromShow: the frame is decoded
  // from a binary show; one that is not turns the frames whole. The caller has made room.
  MatchFrame& Next(bool fromShow);
  // Appends the frame written at Next(). show: the binary show it was decoded from (kept
  // in its place while the frames are compact; null when fromShow was false); derived:
  // whether its motion was derived from the frame before it.
  void Commit(const BinaryShow* show, bool derived);

  // The frame at index (Holds(index)), whole.
  void Copy(std::size_t index, MatchFrame& out) const;
  // The same, either the frame kept or the frame decoded into scratch.
  const MatchFrame& Get(std::size_t index, MatchFrame& scratch) const;
  // The last frame appended (not Empty()).
  const MatchFrame& Last() const;

 private:
  struct CompactFrame {
    BinaryShow show;
    std::int32_t eventKind;
    std::int32_t eventSide;
    std::int32_t eventPlayer;
    char eventText[sizeof MatchFrame::eventText];
    std::int8_t motionClass[kObjectCount];
    bool derived;
  };

  // Decodes the compact frame at index into out, every field.
  void Expand(std::size_t index, MatchFrame& out) const;
  // Turns the compact frames whole, with the same room.
  void MakeWhole();

  const std::size_t m_keepLast;
  bool m_compact;
  CBlockSequence<MatchFrame> m_whole;
  CBlockSequence<CompactFrame> m_compactFrames;
  // While compact, the last frame appended and the next one being written, in turn.
  MatchFrame m_recent[2] = {};
  // The frame Expand decoded last and its index, which the next one derives from when
  // frames are read in order.
  mutable MatchFrame m_expanded{};
  mutable std::size_t m_expandedIndex = static_cast<std::size_t>(-1);
};

// The extras beside the frames, one per frame once any came, kept whole or, while every
// one came from a protocol-2 show (or none came with its frame), compact: the show's own
// integers, decoded again to the same extras when read. Extras that come any other way turn
// them whole. Kept whole when only the last ones are kept. One owner, on the owner's lock.
class CStoredExtras {
 public:
  CStoredExtras(std::size_t step, std::size_t keepLast);
  CStoredExtras(const CStoredExtras&) = delete;
  CStoredExtras& operator=(const CStoredExtras&) = delete;

  std::size_t Size() const { return m_compact ? m_compactExtras.Size() : m_whole.Size(); }
  bool Empty() const { return Size() == 0; }
  bool Holds(std::size_t index) const {
    return m_compact ? m_compactExtras.Holds(index) : m_whole.Holds(index);
  }
  // Forgets every record and releases all storage; records may be compact again.
  void Release();

  // Appends the next frame's extras: the source's own (extras), those of the protocol-2
  // show it was decoded from (show), or none when both are null.
  void Append(const FrameExtras* extras, const BinaryExtras* show);
  // The extras at index; false when its frame came without any.
  bool Copy(std::size_t index, FrameExtras& out) const;

 private:
  struct CompactExtras {
    BinaryExtras show;
    bool none;
  };

  void MakeWhole();

  const std::size_t m_keepLast;
  bool m_compact;
  CBlockSequence<FrameExtras> m_whole;
  CBlockSequence<CompactExtras> m_compactExtras;
};
