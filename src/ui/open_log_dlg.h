#pragma once
// File > Open's dialog: several game logs at once, the first filter covering every kind the
// viewer reads, plain or gzip, then the classic filters; it starts in the folder a log was
// last opened from (the settings' group "OpenDialog", key "folder").

#include <QStringList>

class QWidget;

// The names of the filters, in the order the dialog offers them.
QStringList OpenLogFilters();
// Runs the dialog modally over parent; the files chosen, or none when cancelled.
QStringList PickLogFiles(QWidget* parent);
