#pragma once
// The text of the error a call raises, or "(no error)".
#include <exception>
#include <functional>
#include <string>

namespace varnel::test {

inline std::string ErrorText(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace varnel::test
