#include "platform/Commands.h"

namespace varnel {

QAction* AddCommand(QMenu* menu, const char* caption, std::function<void()> handler) {
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  if (handler)
    QObject::connect(action, &QAction::triggered, menu,
                     [handler = std::move(handler)] { ErrorGuard(handler); });
  return action;
}

}  // namespace varnel
