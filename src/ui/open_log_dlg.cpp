#include "ui/open_log_dlg.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include "ui/app_texts.h"

namespace {

constexpr const char* kGroup = "OpenDialog";
constexpr const char* kFolderKey = "folder";

}  // namespace

QStringList OpenLogFilters() {
  // Binary and text game logs and JSON logs are all .rcg as the server names them; a JSON
  // log may also be .json.
  QStringList filters{QStringLiteral("Game logs (*.rcg *.rcg.gz *.json *.json.gz)")};
  filters << QString::fromLatin1(kOpenFilter).split(QStringLiteral(";;"));
  return filters;
}

QStringList PickLogFiles(QWidget* parent) {
  QSettings settings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kAppTitle));
  settings.beginGroup(QString::fromLatin1(kGroup));
  QFileDialog dialog(parent, QStringLiteral("Open"));
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters(OpenLogFilters());
  const QString folder = settings.value(QString::fromLatin1(kFolderKey)).toString();
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) dialog.setDirectory(folder);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  if (!files.isEmpty()) {
    settings.setValue(QString::fromLatin1(kFolderKey), QFileInfo(files.front()).absolutePath());
  }
  return files;
}
