#include "platform/ErrorGuard.h"

namespace varnel {

void ShowGeneralError(const char* text) {
  try {
    Prompts::Current().Message(text, MessageIcon::Error);
  } catch (...) {
    // Nothing may leave a handler; a failing message box has nowhere else to report.
  }
}

}  // namespace varnel
