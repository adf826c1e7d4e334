/*
 * Lets the user choose a clip's cycles in one of two ways and returns them as one ordered range.
 * The radio buttons hold the choice, and editing a number box moves it to the matching button.
 * Range works out the result from the controls when asked, so it can be read after the dialog has
 * closed.
 */
#include "ui/export_clip_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kDefaultSeconds = 10;
constexpr int kMaxSeconds = 600;
}  // namespace

CExportClipDlg::CExportClipDlg(int currentCycle, int firstCycle, int lastCycle, QWidget* parent)
    : QDialog(parent), m_current(currentCycle), m_first(firstCycle), m_last(lastCycle) {
  setWindowTitle(QStringLiteral("Export Clip"));
  m_around = new QRadioButton(QStringLiteral("&Around the current cycle (%1), seconds before and after:")
                                  .arg(currentCycle), this);
  m_seconds = new QSpinBox(this);
  m_seconds->setRange(1, kMaxSeconds);
  m_seconds->setValue(kDefaultSeconds);
  // Both radio buttons have the dialog as parent, so Qt keeps just one checked; Range relies on
  // this and tests only m_around.
  m_cycles = new QRadioButton(QStringLiteral("&Cycles from"), this);
  m_from = new QSpinBox(this);
  m_to = new QSpinBox(this);
  // The range must be set before the values: a spin box starts at 0 to 99 and would cut cycle 2900
  // down to 99.
  for (QSpinBox* box : {m_from, m_to}) box->setRange(firstCycle, lastCycle);
  const CycleRange around = RangeAround(currentCycle, kDefaultSeconds, firstCycle, lastCycle);
  // The boxes are filled before their signals are connected below, so this does not count as
  // typing.
  m_from->setValue(around.from);
  m_to->setValue(around.to);
  m_around->setChecked(true);

  auto* grid = new QGridLayout;
  grid->addWidget(m_around, 0, 0, 1, 3);
  grid->addWidget(m_seconds, 0, 3);
  grid->addWidget(m_cycles, 1, 0);
  grid->addWidget(m_from, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("to"), this), 1, 2);
  grid->addWidget(m_to, 1, 3);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Export..."));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
  // Typing a cycle picks the typed range.
  for (QSpinBox* box : {m_from, m_to})
    connect(box, &QSpinBox::valueChanged, this, [this] { m_cycles->setChecked(true); });
  connect(m_seconds, &QSpinBox::valueChanged, this, [this] { m_around->setChecked(true); });
}

CycleRange CExportClipDlg::Range() const {
  if (m_around->isChecked()) return RangeAround(m_current, m_seconds->value(), m_first, m_last);
  // The ends may be typed in either order: from 500 to 300 gives 300 to 500.
  return {std::min(m_from->value(), m_to->value()), std::max(m_from->value(), m_to->value())};
}
