#pragma once
// The picture and data save dialogs that the windows share. Start-up makes one and hands it
// to every window that saves; each command leaves its own file-name proposal in it, and the
// folder and file type last chosen carry over from window to window.
#include "platform/Prompts.h"

namespace varnel {

// Shown when a save dialog is cancelled or its file type is not one the command writes.
extern const char* const kNotSaved;  // "Сохранение не произведено!"

struct SaveDialogs {
  SaveDialogs();
  FileDialogState SaveChartDialog;
  FileDialogState SaveDataDialog;
};

}  // namespace varnel
