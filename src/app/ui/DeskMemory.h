#pragma once
// Remembers the desk between runs: where each window stood and how big it was, the
// positions of its splitters, and the folder each file dialog last looked in. A restored
// window is kept within the available area of a screen, so a desk remembered on a larger
// or a second monitor never puts a window out of reach.
#include <QList>
#include <QRect>
#include <QString>
#include <string>

class QSettings;
class QWidget;

namespace varnel {

struct FileDialogState;

// The rectangle moved (and, if need be, shrunk) to lie wholly inside area.
QRect FitIntoArea(const QRect& window, const QRect& area);
// The remembered rectangle placed on the screen area that holds most of it (the first area
// when it lies on none), fitted into that area. Empty areas are skipped; with none left the
// rectangle is returned as it is.
QRect PlaceOnScreens(const QRect& saved, const QList<QRect>& areas);
// The folder a file dialog should open in next: that of the file last chosen in it (an
// absolute path), else the folder it was given.
std::string DialogFolder(const FileDialogState& dialog);

class DeskMemory {
 public:
  // Reads and writes settings; areas are the screens' available rectangles.
  DeskMemory(QSettings& settings, QList<QRect> areas);

  // A window's normal geometry, maximised state and the sizes of every splitter inside it,
  // in the order they were created. A window that was never shown keeps what was stored.
  void SaveWindow(const QWidget& window, const QString& key);
  // Restores what SaveWindow stored; a missing or unusable entry leaves the window as it is.
  // Returns true when the sizes of at least one splitter were restored.
  bool RestoreWindow(QWidget& window, const QString& key) const;
  void SaveDialog(const FileDialogState& dialog, const QString& key);
  void RestoreDialog(FileDialogState& dialog, const QString& key) const;
  // The settings file itself, for windows that keep settings of their own there.
  QSettings& Settings() const { return settings_; }

 private:
  QSettings& settings_;
  QList<QRect> areas_;
};

}  // namespace varnel
