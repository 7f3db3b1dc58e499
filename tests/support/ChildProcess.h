#pragma once
// Running part of a test in a child process: for what ends the process or changes it for good
// (signals and their handlers, resource limits).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <string>

namespace varnel::test {

// How a child process ended, and what it said.
struct ChildEnd {
  int signal = 0;  // the signal that ended it, 0 when it exited
  int code = -1;   // its exit status, when it exited
  std::string said;
};

// Runs `body` in a child process and waits for it. What the body returns (or the text of an
// exception it raises) comes back through a pipe; then the child exits with the status the
// body left in its argument (0 unless it set one).
inline ChildEnd InChild(const std::function<std::string(int& exitCode)>& body) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    int code = 0;
    std::string said;
    try {
      said = body(code);
    } catch (const std::exception& e) {
      said = e.what();
    }
    (void)!::write(fds[1], said.data(), said.size());
    ::_exit(code);
  }
  ::close(fds[1]);
  ChildEnd end;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) end.said.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  if (WIFEXITED(status)) end.code = WEXITSTATUS(status);
  return end;
}

}  // namespace varnel::test
