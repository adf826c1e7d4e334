#pragma once
// The local files a drag carries, in drop order: what both windows accept as dropped files.

#include <QMimeData>
#include <QStringList>
#include <QUrl>

inline QStringList DroppedPaths(const QMimeData* mime) {
  QStringList paths;
  if (mime == nullptr) return paths;
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  return paths;
}
