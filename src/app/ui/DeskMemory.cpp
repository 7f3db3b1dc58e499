#include "app/ui/DeskMemory.h"

#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QSettings>
#include <QSplitter>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <filesystem>

#include "platform/Prompts.h"

namespace varnel {

namespace {

int FitSpan(int pos, int len, int lo, int areaLen) {
  return std::clamp(pos, lo, lo + areaLen - len);
}

long long Overlap(const QRect& a, const QRect& b) {
  const QRect r = a.intersected(b);
  return r.isEmpty() ? 0 : static_cast<long long>(r.width()) * r.height();
}

QString Key(const QString& key, const char* field) {
  return key + "/" + field;
}

// A frame of a window manager is a few dozen pixels at most; anything else is not one.
QMargins PlausibleFrame(const QMargins& m) {
  for (int side : {m.left(), m.top(), m.right(), m.bottom()})
    if (side < 0 || side > 200) return {};
  return m;
}

// The frame around a window's client area (title bar and borders of the window manager).
QMargins FrameOf(const QWidget& window) {
  const QRect inner = window.geometry(), outer = window.frameGeometry();
  return PlausibleFrame(QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                 outer.right() - inner.right(), outer.bottom() - inner.bottom()));
}

class DeskWatcher : public QObject {
 public:
  DeskWatcher(DeskMemory& desk, QWidget& window, QString key) : desk_(desk), window_(&window), key_(std::move(key)) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (obj == window_ && ev->type() == QEvent::Hide && window_) desk_.SaveWindow(*window_, key_);
    return false;
  }

 private:
  DeskMemory& desk_;
  QPointer<QWidget> window_;
  QString key_;
};

}  // namespace

QRect FitIntoArea(const QRect& window, const QRect& area) {
  const int w = std::min(window.width(), area.width());
  const int h = std::min(window.height(), area.height());
  return {FitSpan(window.x(), w, area.x(), area.width()), FitSpan(window.y(), h, area.y(), area.height()), w,
          h};
}

QRect PlaceOnScreens(const QRect& saved, const QList<QRect>& areas) {
  const QRect* best = nullptr;
  long long bestOverlap = -1;
  for (const QRect& a : areas) {
    if (a.isEmpty()) continue;
    const long long o = Overlap(saved, a);
    if (o > bestOverlap) {
      best = &a;
      bestOverlap = o;
    }
  }
  return best ? FitIntoArea(saved, *best) : saved;
}

std::string DialogFolder(const FileDialogState& dialog) {
  const std::filesystem::path chosen(dialog.fileName);
  if (chosen.is_absolute() && chosen.has_parent_path()) return chosen.parent_path().string();
  return dialog.folder;
}

DeskMemory::DeskMemory(QSettings& settings, QList<QRect> areas)
    : settings_(settings), areas_(std::move(areas)) {}

DeskMemory::~DeskMemory() = default;

void DeskMemory::Watch(QWidget& window, const QString& key) {
  watchers_.push_back(std::make_unique<DeskWatcher>(*this, window, key));
}

void DeskMemory::StopWatching() {
  watchers_.clear();
}

void DeskMemory::SaveWindow(const QWidget& window, const QString& key) {
  // A window without a native window of its own is not on screen: never shown this run, or
  // closed, and then saved as it was hidden.
  if (!window.testAttribute(Qt::WA_WState_Created)) return;
  settings_.setValue(Key(key, "geometry"), window.normalGeometry());
  const QMargins frame = FrameOf(window);
  settings_.setValue(Key(key, "frame"), QVariantList{frame.left(), frame.top(), frame.right(), frame.bottom()});
  settings_.setValue(Key(key, "maximized"), window.isMaximized());
  if (const auto* main = qobject_cast<const QMainWindow*>(&window))
    settings_.setValue(Key(key, "docks"), main->saveState());
  QVariantList splitters;
  for (const QSplitter* s : window.findChildren<QSplitter*>()) {
    QVariantList sizes;
    for (int size : s->sizes()) sizes.push_back(size);
    splitters.push_back(sizes);
  }
  settings_.setValue(Key(key, "splitters"), splitters);
}

bool DeskMemory::RestoreWindow(QWidget& window, const QString& key) const {
  const QRect saved = settings_.value(Key(key, "geometry")).toRect();
  if (saved.isValid() && !saved.isEmpty()) {
    // The frame is placed within the area too, so that the title bar stays in reach.
    QMargins frame;
    const QVariantList f = settings_.value(Key(key, "frame")).toList();
    if (f.size() == 4) frame = PlausibleFrame(QMargins(f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt()));
    // Placed by its frame: a window manager puts the frame where a window not yet shown is
    // moved to, so the window comes back where it was rather than one title bar lower.
    const QRect placed = PlaceOnScreens(saved.marginsAdded(frame), areas_);
    window.resize(placed.marginsRemoved(frame).size());
    window.move(placed.topLeft());
  }
  if (auto* main = qobject_cast<QMainWindow*>(&window))
    if (const QByteArray docks = settings_.value(Key(key, "docks")).toByteArray(); !docks.isEmpty())
      main->restoreState(docks);
  if (settings_.value(Key(key, "maximized")).toBool())
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
  // A window not yet shown has not laid out its children; splitter sizes given to a splitter
  // of no size would be squeezed to nothing.
  if (QLayout* layout = window.layout()) layout->activate();
  const QVariantList splitters = settings_.value(Key(key, "splitters")).toList();
  const QList<QSplitter*> here = window.findChildren<QSplitter*>();
  bool restored = false;
  for (qsizetype i = 0; i < std::min(splitters.size(), here.size()); ++i) {
    const QVariantList stored = splitters[i].toList();
    if (stored.size() != here[i]->count()) continue;  // a splitter laid out differently now
    QList<int> sizes;
    bool usable = true;
    for (const QVariant& v : stored) {
      bool ok = false;
      const int size = v.toInt(&ok);
      usable = usable && ok && size >= 0;
      sizes.push_back(size);
    }
    if (usable) {
      here[i]->setSizes(sizes);
      restored = true;
    }
  }
  return restored;
}

void DeskMemory::SaveDialog(const FileDialogState& dialog, const QString& key) {
  const std::string folder = DialogFolder(dialog);
  if (!folder.empty()) settings_.setValue(Key(key, "folder"), QString::fromStdString(folder));
}

void DeskMemory::RestoreDialog(FileDialogState& dialog, const QString& key) const {
  const QString folder = settings_.value(Key(key, "folder")).toString();
  if (!folder.isEmpty()) dialog.folder = folder.toStdString();
}

}  // namespace varnel
