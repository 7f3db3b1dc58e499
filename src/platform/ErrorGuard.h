#pragma once
// Every handler that a user action starts runs inside ErrorGuard: an exception is shown as
// the general error message (a message box with its text) and the event loop goes on.
#include <exception>
#include <utility>

#include "platform/Prompts.h"

namespace varnel {

void ShowGeneralError(const char* text);

template <class F>
void ErrorGuard(F&& f) noexcept {
  try {
    std::forward<F>(f)();
  } catch (const std::exception& e) {
    ShowGeneralError(e.what());
  } catch (...) {
    ShowGeneralError("Unknown error");
  }
}

}  // namespace varnel
