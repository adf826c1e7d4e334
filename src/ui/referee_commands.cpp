/*
 * Builds the referee's command texts and sends them through the store. The text functions only
 * compute; the class fetches the newest frame where one is needed.
 */
#include "ui/referee_commands.h"

#include <limits>

#include "match/integer_cut.h"
#include "match/match_frame.h"
#include "sources/match_store.h"
#include "sources/monitor_protocol.h"

namespace {

// Kept inside the 32-bit range.
std::int32_t Negated(std::int32_t value) {
  // The minimum has no positive counterpart: -2147483648 becomes 2147483647 instead of
  // overflowing.
  return value == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max()
                                                           : -value;
}

}  // namespace

std::string KickOffText() { return kKickOffCommand; }

std::string FreeKickText(const MatchFrame& newest, RefereeKick side) {
  return RefereeKickCommand(ToSixteenths(newest.objects[0].x), ToSixteenths(newest.objects[0].y), side);
}

std::string DropBallText(std::int32_t x16, std::int32_t y16) {
  // Only y changes sign: a pick at (160, 80) goes out as (160, -80).
  return RefereeKickCommand(x16, Negated(y16), RefereeKick::DropBall);
}

void CRefereeCommands::KickOff() { m_store.SendCommand(KickOffText().c_str()); }

void CRefereeCommands::FreeKick(RefereeKick side) {
  MatchFrame newest{};
  // After a failed copy the kick is built from a fresh MatchFrame.
  if (!m_store.Frames().CopyLastFrame(newest)) newest = MatchFrame{};
  m_store.SendCommand(FreeKickText(newest, side).c_str());
}

void CRefereeCommands::DropBallAt(std::int32_t x16, std::int32_t y16) {
  m_store.SendCommand(DropBallText(x16, y16).c_str());
}
