/*
 * Formats into a stack buffer; vsnprintf cuts at kDebugTextMax characters and still terminates the
 * text.
 */
#include "present/debug_output.h"

#include <cstdarg>
#include <cstdio>

void DebugPrint(IDebugOutput& out, const char* format, ...) {
  char text[kDebugTextMax + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  out.Print(text);
}
