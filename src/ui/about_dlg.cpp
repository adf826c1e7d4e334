/*
 * Builds the whole dialog once in its constructor: a fixed-size column whose widgets are children
 * of the dialog and are deleted with it, closed by OK through accept.
 */
#include "ui/about_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/app_icons.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About Corvane ..."));
  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("iconLabel"));
  // AppIcon includes a 32-pixel drawing, so at normal display scaling this size needs no resizing.
  icon->setPixmap(AppIcon().pixmap(32, 32));
  icon->setAlignment(Qt::AlignCenter);
  auto* version = new QLabel(QStringLiteral("Version 2.0"), this);
  version->setObjectName(QStringLiteral("versionLabel"));
  version->setAlignment(Qt::AlignCenter);
  version->setTextFormat(Qt::PlainText);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CAboutDlg::accept);
  auto* column = new QVBoxLayout(this);
  column->addWidget(icon);
  column->addWidget(version);
  column->addWidget(ok, 0, Qt::AlignHCenter);
  setFixedSize(190, 170);
}
