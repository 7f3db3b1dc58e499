#pragma once
// One way to make a menu command and to connect a user action to its handler: the handler
// runs inside ErrorGuard, so that an error is shown and the event loop goes on.
#include <QAction>
#include <QMenu>
#include <QObject>
#include <functional>
#include <utility>

#include "platform/ErrorGuard.h"

namespace varnel {

// Adds an action captioned `caption` to `menu`; choosing it runs `handler` inside ErrorGuard.
// An empty handler makes an action for the caller to connect itself.
QAction* AddCommand(QMenu* menu, const char* caption, std::function<void()> handler = {});

// Connects `signal` of `sender` to `handler`, which is called with the signal's arguments
// inside ErrorGuard; the connection ends with `context`.
template <class Sender, class Signal, class Handler>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, QObject* context, Handler handler) {
  return QObject::connect(sender, signal, context, [handler = std::move(handler)](auto&&... args) {
    ErrorGuard([&] { handler(args...); });
  });
}

}  // namespace varnel
