/*
 * Keeps waiting sentences in arrival order and picks which is said next. Push makes room by
 * priority as sentences come in; Pop discards what is too old or belongs to the wrong part of the
 * match, then hands out the highest priority left. Both age limits depend on the sentence's
 * priority.
 */
#include "utterance_queue.h"

#include <algorithm>

std::int64_t CUtteranceQueue::MaxAgeMs(Priority priority) {
  switch (priority) {
    case Priority::Goal: return 12000;
    case Priority::Shot: return 5000;
    case Priority::Announcement: return 6000;
    default: return 4000;
  }
}

std::int32_t CUtteranceQueue::MaxLagCycles(Priority priority) {
  switch (priority) {
    case Priority::Goal: return 400;  // the restart after a goal takes a while
    case Priority::Shot: return 60;
    case Priority::Announcement: return 80;
    default: return 40;
  }
}

void CUtteranceQueue::Push(Utterance utterance) {
  // A new Shot clears waiting Play, Pass and Shot sentences; a new Play clears just other Play
  // ones.
  std::erase_if(m_items, [&](const Utterance& waiting) {
    return waiting.priority <= utterance.priority && waiting.priority != Priority::Goal &&
           waiting.priority != Priority::Announcement;
  });
  if (m_items.size() >= kCapacity) {
    // min_element returns the first of equals, and the list is in arrival order, so the oldest
    // goes.
    const auto least = std::min_element(
        m_items.begin(), m_items.end(),
        [](const Utterance& a, const Utterance& b) { return a.priority < b.priority; });
    if (least->priority > utterance.priority) return;
    m_items.erase(least);
  }
  m_items.push_back(std::move(utterance));
}

std::optional<Utterance> CUtteranceQueue::Pop(std::int64_t nowMs, std::int32_t newestCycle) {
  std::erase_if(m_items, [&](const Utterance& waiting) {
    const std::int64_t lag = std::int64_t{newestCycle} - waiting.cycle;
    // A match played backward or sought elsewhere has moved on as well.
    return nowMs - waiting.queuedAtMs > MaxAgeMs(waiting.priority) || lag < 0 ||
           lag > MaxLagCycles(waiting.priority);
  });
  if (m_items.empty()) return std::nullopt;
  // Among equal priorities max_element also returns the first, so those are spoken in arrival
  // order.
  const auto best = std::max_element(
      m_items.begin(), m_items.end(),
      [](const Utterance& a, const Utterance& b) { return a.priority < b.priority; });
  Utterance next = std::move(*best);
  m_items.erase(best);
  return next;
}
