/*
 * Builds the JSON text of frames by appending to one string, then writes it to stdout. Objects
 * become arrays without keys, so their meaning rests on position alone, and free text passes
 * through JsonString for quoting. The closing summary is a separate line that also flushes and
 * reports whether that worked.
 */
#include "dump_json.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/name_text.h"

namespace {

void AppendReal(std::string& out, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  out += text;
}

void AppendInt(std::string& out, long long value) { out += std::to_string(value); }

// Eighteen values in a fixed order: flags, seven reals, five integers, the motion class and four
// reals. A reader finds them by index, so inserting or moving one shifts the rest.
void AppendObject(std::string& out, const ObjectState& o) {
  out += '[';
  AppendInt(out, o.modeFlags);
  for (double v : {o.x, o.y, o.vx, o.vy, o.bodyAngle, o.headAngle, o.speed}) {
    out += ',';
    AppendReal(out, v);
  }
  for (int v : {o.stamina, o.effort, o.recovery, o.viewWidth, o.viewQuality}) {
    out += ',';
    AppendInt(out, v);
  }
  out += ',';
  AppendInt(out, o.motionClass);
  for (double v : {o.facing, o.headFacing, o.bodyTurnRate, o.headTurnRate}) {
    out += ',';
    AppendReal(out, v);
  }
  out += ']';
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  ForEachNameCharacter(text, [&out](std::uint32_t point) {
    if (point == '"' || point == '\\') {
      out += '\\';
      out += static_cast<char>(point);
    } else if (IsControlCharacter(point)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(point));
      out += escape;
    } else {
      AppendUtf8(out, point);
    }
  });
  out += '"';
  return out;
}

std::string FrameJson(int index, const MatchFrame& frame) {
  std::string out;
  out.reserve(4096);
  out += "{\"index\":";
  AppendInt(out, index);
  out += ",\"cycle\":";
  AppendInt(out, frame.cycle);
  out += ",\"mode\":";
  AppendInt(out, frame.matchMode);
  out += ",\"score\":[";
  AppendInt(out, frame.scoreLeft);
  out += ',';
  AppendInt(out, frame.scoreRight);
  out += "],\"event\":{\"kind\":";
  AppendInt(out, frame.eventKind);
  out += ",\"side\":";
  AppendInt(out, frame.eventSide);
  out += ",\"text\":";
  // The field is a fixed array; strnlen stops at its end even when the text fills it and no zero
  // follows.
  out += JsonString(std::string_view(frame.eventText, strnlen(frame.eventText, sizeof frame.eventText)));
  out += "},\"objects\":[";
  for (int i = 0; i < kObjectCount; ++i) {
    if (i > 0) out += ',';
    AppendObject(out, frame.objects[i]);
  }
  out += "]}";
  return out;
}

void PrintFrameLine(int index, const MatchFrame& frame) {
  std::string line = FrameJson(index, frame);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
}

bool PrintSummaryLine(int frames, const TeamSnapshot& teams) {
  // The temporary strings live until the whole printf statement ends, so their c_str() pointers
  // hold during the call.
  std::printf("{\"summary\":{\"frames\":%d,\"teams\":[%s,%s],\"logos\":[%s,%s]}}\n", frames,
              JsonString(teams.leftTeam).c_str(), JsonString(teams.rightTeam).c_str(),
              JsonString(teams.leftLogo).c_str(), JsonString(teams.rightLogo).c_str());
  return std::fflush(stdout) == 0;
}
