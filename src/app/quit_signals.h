#pragma once
// SIGINT, SIGTERM and SIGHUP end the program the way File > Exit does: the handler only
// writes the signal's number into a socket pair, and the event loop reads it and calls the
// quit function on the user-interface thread. A second signal is ignored, so that a second
// Ctrl+C does not cut short the exit's save of a received match; a third ends the program at
// once (a program that hangs while closing).

#include <QObject>

#include <functional>

class QSocketNotifier;

class CQuitSignals : public QObject {
  Q_OBJECT

 public:
  // Installs the handlers; quit runs on the thread that owns this object. At most one
  // instance exists at a time (the handlers reach it through a process-wide descriptor).
  // When the socket pair or a handler cannot be set up, the default actions stay.
  explicit CQuitSignals(std::function<void(int signalNumber)> quit, QObject* parent = nullptr);
  // Puts the default actions back and closes the pair.
  ~CQuitSignals() override;
  CQuitSignals(const CQuitSignals&) = delete;
  CQuitSignals& operator=(const CQuitSignals&) = delete;

 private:
  void OnReadable();

  std::function<void(int)> m_quit;
  int m_fds[2] = {-1, -1};
  QSocketNotifier* m_notifier = nullptr;
};
