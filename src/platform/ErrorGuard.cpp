#include "platform/ErrorGuard.h"

#include "text/Errors.h"

namespace varnel {

void ShowGeneralError(const char* text) {
  try {
    Prompts::Current().Message(text, MessageIcon::Error);
  } catch (...) {
    // Nothing may leave a handler; a failing message box has nowhere else to report.
  }
}

std::string ErrorPlaceText(const std::exception& e) {
  const auto* place = dynamic_cast<const ErrorPlace*>(&e);
  if (!place || !place->Known()) return {};
  std::string text;
  if (!place->File().empty()) text = "Файл: " + place->File();
  auto line = [&](const std::string& part) {
    if (!text.empty()) text += "\n";
    text += part;
  };
  if (place->Line() > 0) line("Строка: " + std::to_string(place->Line()));
  if (place->Offset() >= 0) line("Смещение от начала файла: " + std::to_string(place->Offset()) + " байт");
  return text;
}

void ShowGeneralError(const std::exception& e) {
  try {
    const std::string detail = ErrorPlaceText(e);
    if (detail.empty())
      Prompts::Current().Message(e.what(), MessageIcon::Error);
    else
      Prompts::Current().MessageWithDetail(e.what(), detail, MessageIcon::Error);
  } catch (...) {
    // Nothing may leave a handler; a failing message box has nowhere else to report.
  }
}

}  // namespace varnel
