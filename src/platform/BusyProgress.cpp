/*
 * Keeps a wait cursor for the object's lifetime and writes the task's step text to an optional
 * status bar, painting it at once.
 */
#include "platform/BusyProgress.h"

#include <QApplication>
#include <QStatusBar>

namespace varnel {

BusyProgress::BusyProgress(QStatusBar* bar, std::string task) : bar_(bar), task_(std::move(task)) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Show(task_ + "…");
}

BusyProgress::~BusyProgress() {
  if (bar_) bar_->clearMessage();
  QApplication::restoreOverrideCursor();
}

void BusyProgress::Step(const std::string& what) {
  Show(task_ + ": " + what + "…");
}

// For example, done 0 and total 3 show "task: 1 из 3…".
void BusyProgress::Step(std::size_t done, std::size_t total) {
  Show(task_ + ": " + std::to_string(done + 1) + " из " + std::to_string(total) + "…");
}

void BusyProgress::Show(const std::string& text) {
  if (!bar_) return;
  bar_->showMessage(QString::fromStdString(text));
  // Painted now: the work that follows keeps the event loop from doing it.
  if (bar_->isVisible()) bar_->repaint();
}

}  // namespace varnel
