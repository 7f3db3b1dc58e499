#pragma once
// Ends a program once its window has shown its first frame: the window's first paint is
// done, with its children and the flush to the screen, before the event loop turns again.
// The process then exits at once, so that its time is the time to the first frame (nothing
// of the shutdown, which a person does not wait for at start).
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace varnel::bench {

class QuitAfterFirstFrame : public QObject {
 public:
  explicit QuitAfterFirstFrame(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (ev->type() == QEvent::Paint && !quitting_) {
      quitting_ = true;
      QTimer::singleShot(0, qApp, [] {
        std::fflush(nullptr);
        std::_Exit(0);
      });
    }
    return QObject::eventFilter(obj, ev);
  }

 private:
  bool quitting_ = false;
};

}  // namespace varnel::bench
