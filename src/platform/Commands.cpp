#include "platform/Commands.h"

namespace varnel {

QAction* AddCommand(QMenu* menu, const char* caption, std::function<void()> handler) {
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  // Held by the action itself: a menu disconnects what an action sends it when the action is
  // taken out of it, so a command moved within its menu would lose its handler.
  if (handler)
    QObject::connect(action, &QAction::triggered, action,
                     [handler = std::move(handler)] { ErrorGuard(handler); });
  return action;
}

}  // namespace varnel
