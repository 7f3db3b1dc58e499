#pragma once
// Lets any widget take files dragged onto it from a file manager: local file URLs are
// accepted anywhere on the widget and handed to a callback as paths. The callback runs
// after the drop has finished, so a message box it shows does not hold up the drag source.
#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QMimeData;
class QWidget;

namespace varnel {

// The local file paths among the URLs of a drag, in their order (bytes as the file system
// names them); empty when the drag carries none.
std::vector<std::string> DroppedLocalFiles(const QMimeData& data);

class FileDrop : public QObject {
  Q_OBJECT
 public:
  using Handler = std::function<void(const std::vector<std::string>& paths)>;
  // Installs itself on target, which owns it.
  FileDrop(QWidget* target, Handler onDrop);

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;

 private:
  Handler onDrop_;
};

}  // namespace varnel
