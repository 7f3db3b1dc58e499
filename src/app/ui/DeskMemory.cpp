#include "app/ui/DeskMemory.h"

#include <QLayout>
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

void DeskMemory::SaveWindow(const QWidget& window, const QString& key) {
  // A window that never had a native window of its own was never on screen this run.
  if (!window.testAttribute(Qt::WA_WState_Created)) return;
  settings_.setValue(Key(key, "geometry"), window.normalGeometry());
  settings_.setValue(Key(key, "maximized"), window.isMaximized());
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
  if (saved.isValid() && !saved.isEmpty()) window.setGeometry(PlaceOnScreens(saved, areas_));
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
