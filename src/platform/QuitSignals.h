#pragma once
// The signals by which the system asks a program to end (SIGTERM when the desktop session
// ends or the system shuts down, SIGHUP when the terminal goes, SIGINT for Ctrl+C), turned
// into a call on the user-interface thread, so that the program can close as if the user
// had closed it: files written, window places kept.
#include <functional>

class QSocketNotifier;

namespace varnel {

class QuitSignals {
 public:
  // Calls `onQuit` on the event loop's thread for each of the signals that arrives while
  // this object lives; the handlers in force before are restored when it goes.
  explicit QuitSignals(std::function<void()> onQuit);
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

 private:
  std::function<void()> onQuit_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace varnel
