#pragma once
// Every handler that a user action starts runs inside ErrorGuard: an exception is shown as
// the general error message (a message box with its text) and the event loop goes on.
#include <exception>
#include <string>
#include <utility>

#include "platform/Prompts.h"

namespace varnel {

void ShowGeneralError(const char* text);
// The error's text, with the place in a file where it was found (when the error knows it)
// as the message's detail.
void ShowGeneralError(const std::exception& e);
// The detail text of an error's place: the file's name and the line or byte offset; empty
// when the error knows no place.
std::string ErrorPlaceText(const std::exception& e);

template <class F>
void ErrorGuard(F&& f) noexcept {
  try {
    std::forward<F>(f)();
  } catch (const std::exception& e) {
    ShowGeneralError(e);
  } catch (...) {
    ShowGeneralError("Unknown error");
  }
}

}  // namespace varnel
