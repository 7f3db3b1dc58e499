/*
 * Turns quit signals into a call on the event loop by a socket pair: the handler writes one byte
 * to end 0, and a QSocketNotifier on end 1 reads it and calls onQuit. Because the pair is global,
 * only one object installs anything. A constructor that finds the pair already open, or whose
 * socketpair fails, leaves notifier_ null, and its destructor then does nothing. The destructor
 * restores the earlier handlers before closing the descriptors.
 */
#include "platform/QuitSignals.h"

#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace varnel {

namespace {
// A signal handler may only write to a descriptor; the event loop reads the other end.
int g_pipe[2] = {-1, -1};
constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};
// Holds, index for index with kSignals, the handlers in force before the constructor.
struct sigaction g_before[kSignals.size()];

void OnSignal(int) {
  const char byte = 1;
  // write is async-signal-safe, and its result is deliberately ignored.
  [[maybe_unused]] const ssize_t n = ::write(g_pipe[0], &byte, 1);
}
}  // namespace

QuitSignals::QuitSignals(std::function<void()> onQuit) : onQuit_(std::move(onQuit)) {
  if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) return;
  notifier_ = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read);
  QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] {
    char buf[16];
    // One read takes up to 16 pending bytes, so signals arriving before the loop wakes lead to a
    // single onQuit call.
    [[maybe_unused]] const ssize_t n = ::read(g_pipe[1], buf, sizeof buf);
    if (onQuit_) onQuit_();
  });
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  // SA_RESTART resumes system calls the signal interrupted instead of failing them with EINTR.
  sa.sa_flags = SA_RESTART;
  for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &sa, &g_before[i]);
}

QuitSignals::~QuitSignals() {
  if (!notifier_) return;
  // The handlers are restored first, so none can write to a descriptor after it is closed.
  for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &g_before[i], nullptr);
  delete notifier_;
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  // Resetting to -1 lets a later QuitSignals pass the check in the constructor and install again.
  g_pipe[0] = g_pipe[1] = -1;
}

}  // namespace varnel
