#pragma once
// The messages the I-V window shows itself, each with its icon and a single OK button.
#include "platform/Prompts.h"

namespace varnel {

struct VahMessage {
  const char* text;
  MessageIcon icon;
};

// An open dialog was cancelled ("Обработать и добавить", the DAT command, "Добавить обработанное").
inline constexpr VahMessage kVahNoFileChosen{"Файл не выбран!", MessageIcon::Information};
// A recording or a filtered file that does not exist.
inline constexpr VahMessage kVahFileNotFound{"Файл не найден!", MessageIcon::Error};
// A recording that exists but cannot be read: this text, then the file's name and the reason
// (the status line's text).
inline constexpr VahMessage kVahRecordingNotRead{"Не удалось прочитать запись ", MessageIcon::Error};
// The picture dialog was cancelled, or its filter index is not 1, 2 or 3.
inline constexpr VahMessage kVahNotSaved{"Сохранение не произведено!", MessageIcon::Information};

// Shows one of the messages above through the installed prompts.
inline void ShowVahMessage(const VahMessage& m) {
  Prompts::Current().Message(m.text, m.icon);
}

}  // namespace varnel
