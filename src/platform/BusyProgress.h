#pragma once
// Long work on the user-interface thread: a busy cursor for as long as the object lives,
// and the step under way shown in a status line and painted at once. No events are
// processed meanwhile, so no other command can start in the middle of this one.
#include <cstddef>
#include <string>

class QStatusBar;

namespace varnel {

class BusyProgress {
 public:
  // `bar` may be null (no status line); `task` starts every step's text.
  BusyProgress(QStatusBar* bar, std::string task);
  ~BusyProgress();  // restores the cursor and takes the step text away
  BusyProgress(const BusyProgress&) = delete;
  BusyProgress& operator=(const BusyProgress&) = delete;

  // Shows "<task>: <what>…".
  void Step(const std::string& what);
  // Shows "<task>: <done + 1> из <total>…" for the item about to be worked on.
  void Step(std::size_t done, std::size_t total);

 private:
  void Show(const std::string& text);
  QStatusBar* bar_;
  std::string task_;
};

}  // namespace varnel
