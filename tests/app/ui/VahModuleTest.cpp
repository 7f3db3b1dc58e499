// The main window's "Обработка ВАХ" shows the I-V window beside it.
#include <QAction>

#include "app/ui/MainWindowFixture.h"
#include "iv/ui/VAH_tool.h"

namespace varnel::test {
namespace {

TEST_F(MainWindowTest, TheIvCommandShowsTheIvWindowWithoutMakingItModal) {
  Start();
  w->show();
  TFrmVAH& vah = *windows->FrmVAH;
  EXPECT_FALSE(vah.isVisible());
  EXPECT_EQ(w->N26->text().toStdString(), "Обработка ВАХ");
  w->N26->trigger();
  EXPECT_TRUE(vah.isVisible());
  EXPECT_EQ(vah.windowModality(), Qt::NonModal);
  EXPECT_TRUE(w->isEnabled());
  // Its pictures go through the main window's picture dialog.
  EXPECT_EQ(&vah.Dialogs, &w->Dialogs);
  vah.N2Click();
  EXPECT_FALSE(vah.isVisible());
  EXPECT_TRUE(w->isVisible());
}

}  // namespace
}  // namespace varnel::test
