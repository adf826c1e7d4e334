#pragma once
// The referee's commands to the server being watched: kick off, a free kick for a side at
// the ball's place in the newest frame, and a dropped ball at a point picked in the 3D view.
// They go out through the store's link to the address of the server's first answer; what
// the link does with a text it cannot send is its own (the command rules enable these only
// while receiving). Runs on the GUI thread.

#include <cstdint>
#include <string>

#include "sources/monitor_protocol.h"

class CMatchStore;
struct MatchFrame;

// The texts as the server reads them; positions in sixteenths of a metre, the server's y.
std::string KickOffText();
std::string FreeKickText(const MatchFrame& newest, RefereeKick side);
// x16, y16 as the view gives them: its y axis points the other way of the server's.
std::string DropBallText(std::int32_t x16, std::int32_t y16);

class CRefereeCommands {
 public:
  explicit CRefereeCommands(CMatchStore& store) : m_store(store) {}

  void KickOff();
  void FreeKick(RefereeKick side);
  void DropBallAt(std::int32_t x16, std::int32_t y16);

 private:
  CMatchStore& m_store;
};
