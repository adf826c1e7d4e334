#pragma once
// Names as every window shows them: the bytes a log, a server or a file system gave read by
// the one rule of base/name_text.h (valid UTF-8 kept, any other byte as Latin-1, control
// characters written as \xNN), as Qt text, and file names so for stderr.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

#include "base/name_text.h"

// A name in a fixed field of the frames (a team's), ended by its first 0 byte or the field's end.
template <std::size_t N>
QString NameText(const char (&field)[N]) {
  return QString::fromStdString(PrintableName(field));
}

// A file name as the file system holds it (any bytes), for stderr: a terminal gets its
// control characters as \xNN, never an escape sequence of the name's.
inline std::string PrintablePath(const QByteArray& path) {
  return PrintableName(std::string_view(path.constData(), static_cast<std::size_t>(path.size())));
}
