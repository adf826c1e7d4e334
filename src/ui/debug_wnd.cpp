#include "ui/debug_wnd.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cstring>

namespace {
// The window's line break is "\r\n"; the text control breaks lines at "\n".
QString DisplayText(const char* text) {
  QString display = QString::fromUtf8(text);
  display.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  display.remove(QLatin1Char('\r'));
  return display;
}
}  // namespace

CDebugWnd::CDebugWnd(const char* logPath, QWidget* parent)
    : QDialog(parent), m_text(new QPlainTextEdit(this)) {
  m_logFile.Open(logPath);
  setWindowTitle(QStringLiteral("Debug output"));
  setAttribute(Qt::WA_QuitOnClose, false);
  m_text->setReadOnly(true);
  m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  m_text->installEventFilter(this);
  installEventFilter(this);
  m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(3, 2, 3, 2);
  layout->addWidget(m_text);
  resize(280, 200);
}

void CDebugWnd::Print(const char* text) {
  char buffer[kDebugTextMax + 3];
  const std::size_t length = strnlen(text, kDebugTextMax);
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  m_logFile.Write(buffer);
  std::memcpy(buffer + length, "\r\n", 3);

  TrimLines();
  QTextCursor cursor(m_text->document());
  cursor.setPosition(0);
  cursor.insertText(DisplayText(buffer));
  m_text->moveCursor(QTextCursor::Start);
  m_text->ensureCursorVisible();
}

// Above the line limit the eight lines above the last one give way to a line of three
// blanks, and the last line gains a full stop in front.
void CDebugWnd::TrimLines() {
  const int n = LineCount();
  if (n <= kDebugMaxLines) return;
  QTextDocument* document = m_text->document();
  QTextCursor cursor(document);
  cursor.setPosition(document->findBlockByNumber(n - 9).position());
  cursor.setPosition(document->findBlockByNumber(n - 1).position(), QTextCursor::KeepAnchor);
  cursor.insertText(QStringLiteral("   \n."));
}

bool CDebugWnd::eventFilter(QObject* watched, QEvent* event) {
  // The main window's shortcuts are application-wide (they work in the 3D view); taking the
  // override here hands every key to this window instead.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

QString CDebugWnd::Text() const { return m_text->toPlainText(); }

int CDebugWnd::LineCount() const { return m_text->document()->blockCount(); }
