#pragma once
// Runs a step when the scope ends, whether it ends normally or by an error: what a command
// changed before an error stays changed, then the error goes on.
#include <utility>

namespace varnel {

template <class F>
class ScopeExit {
 public:
  explicit ScopeExit(F f) : f_(std::move(f)) {}
  ~ScopeExit() { f_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  F f_;
};

}  // namespace varnel
