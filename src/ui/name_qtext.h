#pragma once
// Names as every window shows them: the bytes a log, a server or a file system gave read by
// the one rule of base/name_text.h (valid UTF-8 kept, any other byte as Latin-1, control
// characters written as \xNN), as Qt text.

#include <QString>

#include <cstddef>

#include "base/name_text.h"

// A name in a fixed field of the frames (a team's), ended by its first 0 byte or the field's end.
template <std::size_t N>
QString NameText(const char (&field)[N]) {
  return QString::fromStdString(PrintableName(field));
}
