/*
 * Each press of OK hands the typed text to the supplied lookup, and the base class closes the
 * dialog only when the frame returned is not negative.
 */
#include "ui/goto_cycle_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CGotoCycleDlg::CGotoCycleDlg(Lookup lookup, QWidget* parent)
    : QDialog(parent), m_lookup(std::move(lookup)), m_edit(new QLineEdit(this)),
      m_error(new QLabel(this)) {
  setWindowTitle(QStringLiteral("Go to Cycle"));
  m_error->setStyleSheet(QStringLiteral("color: #b00000;"));
  m_error->hide();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &CGotoCycleDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Cycle:"), m_edit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(m_error);
  layout->addWidget(buttons);
}

// Tests isHidden() rather than isVisible(), so the text can be read even while the dialog itself
// is not on screen.
QString CGotoCycleDlg::ErrorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

void CGotoCycleDlg::accept() {
  const CycleLookup found = m_lookup(m_edit->text());
  if (found.frame < 0) {
    m_error->setText(QString::fromStdString(found.error));
    m_error->show();
    // Selecting the rejected text lets the next key typed replace it.
    m_edit->selectAll();
    m_edit->setFocus();
    return;
  }
  m_frame = found.frame;
  QDialog::accept();
}
