/*
 * Builds a dialog that turns the user's choices into a cycle range and a picture look; it writes
 * no clip itself. The constructor fills the widgets from the tables below and from the match's
 * first, last and current cycle. Range() and ChooseLook() then read the widgets directly, so they
 * give whatever the boxes show at that moment. The combo boxes carry only texts: a selected index
 * is the link back to a table entry, so box order and table order must stay the same.
 */
#include "ui/export_clip_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {
constexpr int kDefaultSeconds = 10;
constexpr int kMaxSeconds = 600;

// The cameras as the view's keys number them.
constexpr const char* kCameras[] = {"1 Overhead", "2 Broadcast", "3 Behind the left goal",
                                    "4 Behind the right goal", "5 Free orbit"};
// Counted from 1 like the labels, so 2 is "2 Broadcast"; the two defaults below are indexes from
// 0.
constexpr int kDefaultCamera = 2;
struct PictureSize {
  int width, height;
};
constexpr PictureSize kSizes[] = {{640, 360}, {1280, 720}, {1920, 1080}};
// Index 1 is 1280 x 720.
constexpr int kDefaultSize = 1;
constexpr int kFrameRates[] = {10, 25, 50};
constexpr int kDefaultFrameRate = 1;
}  // namespace

CExportClipDlg::CExportClipDlg(int currentCycle, int firstCycle, int lastCycle, QWidget* parent)
    : QDialog(parent), m_current(currentCycle), m_first(firstCycle), m_last(lastCycle) {
  setWindowTitle(QStringLiteral("Export Clip"));
  m_around = new QRadioButton(QStringLiteral("&Around the current cycle (%1), seconds before and after:")
                                  .arg(currentCycle), this);
  m_seconds = new QSpinBox(this);
  m_seconds->setRange(1, kMaxSeconds);
  m_seconds->setValue(kDefaultSeconds);
  m_cycles = new QRadioButton(QStringLiteral("&Cycles from"), this);
  m_from = new QSpinBox(this);
  m_to = new QSpinBox(this);
  for (QSpinBox* box : {m_from, m_to}) box->setRange(firstCycle, lastCycle);
  // The typed range starts as the same cycles that the default seconds give, so switching to it
  // begins from a sensible place.
  const CycleRange around = RangeAround(currentCycle, kDefaultSeconds, firstCycle, lastCycle);
  m_from->setValue(around.from);
  m_to->setValue(around.to);
  // Both radio buttons have the dialog as parent, so Qt keeps them exclusive: checking one
  // unchecks the other.
  m_around->setChecked(true);

  auto* grid = new QGridLayout;
  grid->addWidget(m_around, 0, 0, 1, 3);
  grid->addWidget(m_seconds, 0, 3);
  grid->addWidget(m_cycles, 1, 0);
  grid->addWidget(m_from, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("to"), this), 1, 2);
  grid->addWidget(m_to, 1, 3);
  m_camera = new QComboBox(this);
  for (const char* camera : kCameras) m_camera->addItem(QString::fromLatin1(camera));
  m_camera->setCurrentIndex(kDefaultCamera - 1);
  m_size = new QComboBox(this);
  for (const PictureSize& size : kSizes) m_size->addItem(QStringLiteral("%1 x %2").arg(size.width).arg(size.height));
  m_size->setCurrentIndex(kDefaultSize);
  m_fps = new QComboBox(this);
  for (int fps : kFrameRates) m_fps->addItem(QStringLiteral("%1 pictures a second").arg(fps));
  m_fps->setCurrentIndex(kDefaultFrameRate);
  auto* look = new QFormLayout;
  look->addRow(QStringLiteral("Ca&mera:"), m_camera);
  look->addRow(QStringLiteral("Picture &size:"), m_size);
  look->addRow(QStringLiteral("&Frame rate:"), m_fps);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Only the text changes; the button keeps its accept role, so it still closes the dialog through
  // accepted.
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Export..."));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(look);
  layout->addWidget(buttons);
  // Typing a cycle picks the typed range.
  for (QSpinBox* box : {m_from, m_to})
    connect(box, &QSpinBox::valueChanged, this, [this] { m_cycles->setChecked(true); });
  // Connected after the starting values are set, so filling the boxes above picks nothing. The
  // signal comes only when the number really changes.
  connect(m_seconds, &QSpinBox::valueChanged, this, [this] { m_around->setChecked(true); });
}

CycleRange CExportClipDlg::Range() const {
  if (m_around->isChecked()) return RangeAround(m_current, m_seconds->value(), m_first, m_last);
  // The ends may be typed in either order: from 300 to 200 gives {200, 300}.
  return {std::min(m_from->value(), m_to->value()), std::max(m_from->value(), m_to->value())};
}

void CExportClipDlg::ChooseLook(ClipRequest& request) const {
  request.camera = m_camera->currentIndex() + 1;
  // A combo box with no selection has index -1, which the clamp turns into the first entry, 640 x
  // 360, instead of reading before the table.
  const PictureSize& size = kSizes[std::clamp(m_size->currentIndex(), 0, static_cast<int>(std::size(kSizes)) - 1)];
  request.width = size.width;
  request.height = size.height;
  request.fps = kFrameRates[std::clamp(m_fps->currentIndex(), 0, static_cast<int>(std::size(kFrameRates)) - 1)];
}
