/*
 * Lets a widget accept local files dragged onto it, through an event filter installed on that
 * widget. On DragEnter and DragMove the filter accepts only drags whose URLs include at least one
 * local file, as DroppedLocalFiles finds them. On Drop it collects those paths again and queues
 * the callback with them, so the handler runs from the event loop after the drop event has
 * returned.
 */
#include "platform/FileDrop.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace varnel {

std::vector<std::string> DroppedLocalFiles(const QMimeData& data) {
  std::vector<std::string> out;
  if (!data.hasUrls()) return out;
  for (const QUrl& url : data.urls())
    if (url.isLocalFile()) out.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  return out;
}

// QObject(target) makes the widget the parent, so the filter is deleted together with it.
FileDrop::FileDrop(QWidget* target, Handler onDrop) : QObject(target), onDrop_(std::move(onDrop)) {
  // A drag over a child that takes no drops itself goes to the nearest parent that does.
  target->setAcceptDrops(true);
  target->installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* obj, QEvent* ev) {
  switch (ev->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* e = static_cast<QDropEvent*>(ev);
      // Returning false leaves a drag with no local files to the widget's own handling.
      if (!e->mimeData() || DroppedLocalFiles(*e->mimeData()).empty()) return false;
      e->setDropAction(Qt::CopyAction);
      e->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* e = static_cast<QDropEvent*>(ev);
      std::vector<std::string> paths =
          e->mimeData() ? DroppedLocalFiles(*e->mimeData()) : std::vector<std::string>{};
      if (paths.empty()) return false;
      e->setDropAction(Qt::CopyAction);
      e->accept();
      // The paths are moved into the queued call. The call is bound to this, so it does not run if
      // the filter is deleted first.
      QMetaObject::invokeMethod(
          this, [this, paths = std::move(paths)] { onDrop_(paths); }, Qt::QueuedConnection);
      return true;
    }
    default:
      return QObject::eventFilter(obj, ev);
  }
}

}  // namespace varnel
