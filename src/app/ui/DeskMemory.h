#pragma once
// Remembers the desk between runs: where each window stood and how big it was, the
// positions of its splitters, and the folder each file dialog last looked in. A restored
// window is kept within the available area of a screen, so a desk remembered on a larger
// or a second monitor never puts a window out of reach.
#include <QList>
#include <QRect>
#include <QString>
#include <memory>
#include <string>
#include <vector>

class QObject;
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
  ~DeskMemory();
  DeskMemory(const DeskMemory&) = delete;
  DeskMemory& operator=(const DeskMemory&) = delete;

  // A window's normal geometry, the frame the window manager put around it, its maximised
  // state, the sizes of every splitter inside it (in the order they were created) and, for
  // a main window, the places and sizes of its docked panels. A window that is not on
  // screen now keeps what was stored (Qt gives up a closed window's native window, and with
  // it what is known of its place).
  void SaveWindow(const QWidget& window, const QString& key);
  // Restores what SaveWindow stored, the window with its frame within the screens'
  // available area; a missing or unusable entry leaves the window as it is. Returns true
  // when the sizes of at least one splitter were restored.
  bool RestoreWindow(QWidget& window, const QString& key) const;
  // Saves the window each time it is hidden, closed or minimised, while its place is still
  // known, until StopWatching; so a window closed before the program ends is remembered as
  // it was last seen.
  void Watch(QWidget& window, const QString& key);
  void StopWatching();
  void SaveDialog(const FileDialogState& dialog, const QString& key);
  void RestoreDialog(FileDialogState& dialog, const QString& key) const;
  // The settings file itself, for windows that keep settings of their own there.
  QSettings& Settings() const { return settings_; }

 private:
  QSettings& settings_;
  QList<QRect> areas_;
  std::vector<std::unique_ptr<QObject>> watchers_;
};

}  // namespace varnel
