#pragma once
// File names as the file system holds them: bytes, which need not be valid UTF-8. Qt's file
// dialog and drops hand over text, in which a byte that is no UTF-8 has become U+FFFD; such
// a name is found again among the folder's entries.

#include <QByteArray>
#include <QString>

// The path's bytes: QFile::encodeName when that names an existing file, else the entry of
// each folder whose decoded name is the text's (the first such entry in folder order), else
// QFile::encodeName.
QByteArray NativePath(const QString& path);
