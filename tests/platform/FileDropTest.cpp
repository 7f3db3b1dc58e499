// Files dragged from a file manager onto a widget reach its callback as local paths, after
// the drop has finished; drags without local files are left to the widget.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "platform/FileDrop.h"

namespace varnel {
namespace {

TEST(FileDrop, OnlyLocalFilesAreTaken) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/data/a b.txt"), QUrl("https://example.org/c.txt"),
                QUrl::fromLocalFile("/data/спектр.spectrs")});
  EXPECT_EQ(DroppedLocalFiles(data), (std::vector<std::string>{"/data/a b.txt", "/data/спектр.spectrs"}));
  QMimeData text;
  text.setText("/data/a.txt");
  EXPECT_TRUE(DroppedLocalFiles(text).empty());
}

TEST(FileDrop, TheCallbackRunsAfterTheDrop) {
  QWidget target;
  target.resize(100, 100);
  std::vector<std::vector<std::string>> calls;
  new FileDrop(&target, [&](const std::vector<std::string>& paths) { calls.push_back(paths); });
  EXPECT_TRUE(target.acceptDrops());

  QMimeData plain;
  plain.setText("words");
  QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
  refused.ignore();
  QCoreApplication::sendEvent(&target, &refused);
  EXPECT_FALSE(refused.isAccepted());

  QMimeData files;
  files.setUrls({QUrl::fromLocalFile("/tmp/x.txt")});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_TRUE(calls.empty());  // not inside the drop itself
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::vector<std::string>{"/tmp/x.txt"});
}

}  // namespace
}  // namespace varnel
