/*
 * Resolves a path from left to right, scanning a folder only for a part with U+FFFD that does not
 * exist as encoded, because each lookup needs the real bytes of the folders before it.
 */
#include "ui/native_path.h"

#include <QFile>
#include <QList>

#include <dirent.h>
#include <sys/stat.h>

namespace {

bool Exists(const QByteArray& path) {
  struct stat st {};
  // lstat does not follow links, so a dangling link still counts as existing.
  return ::lstat(path.constData(), &st) == 0;
}

// The entry of folder whose name reads as name once decoded; empty when none does.
QByteArray FindEntry(const QByteArray& folder, const QString& name) {
  DIR* dir = ::opendir(folder.constData());
  if (dir == nullptr) return {};
  QByteArray found;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray bytes(entry->d_name);
    if (QFile::decodeName(bytes) == name) {
      found = bytes;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

QByteArray NativePath(const QString& path) {
  const QByteArray encoded = QFile::encodeName(path);
  if (!path.contains(QChar::ReplacementCharacter) || Exists(encoded)) return encoded;
  const QStringList parts = path.split(QLatin1Char('/'));
  QByteArray resolved;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    if (i > 0) resolved += '/';
    // "a//b" and a leading "/" give empty parts: the slash alone.
    if (part.isEmpty()) continue;
    QByteArray bytes = QFile::encodeName(part);
    if (part.contains(QChar::ReplacementCharacter) && !Exists(resolved + bytes)) {
      // Here resolved is empty or ends in a slash: "a/b/" is opened as "a/b", "/" stays, and a
      // relative first part is sought in ".".
      const QByteArray folder = resolved.isEmpty() ? QByteArray(".")
                                : resolved == "/"  ? resolved
                                                   : resolved.chopped(1);
      bytes = FindEntry(folder, part);
      // One part without a match gives up the whole lookup.
      if (bytes.isEmpty()) return encoded;
    }
    resolved += bytes;
  }
  return resolved;
}
