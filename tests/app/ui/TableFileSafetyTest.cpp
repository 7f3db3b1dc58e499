// The line table file is never lost at close: a file read only in part is written over
// only after its copy was kept, and a save that fails lets the user stay.
#include <sys/stat.h>

#include <filesystem>

#include "MainWindowFixture.h"
#include "app/ui/LineTable.h"
#include "support/Permissions.h"

namespace varnel::test {
namespace {

namespace fs = std::filesystem;
using TableFileSafety = MainWindowTest;

const std::string kQuestion = "Таблица линий не сохранена. Закрыть программу без сохранения?";

std::string SkipMessage(const std::string& reason) {
  return "Файл «TableValues.txt» не записан: при запуске он прочитан не полностью, а его копию "
         "«TableValues.txt.bak» сделать не удалось (" +
         reason + "). Файл оставлен как был.";
}

TEST_F(TableFileSafety, WithoutRoomForTheCopyTheFileReadInPartIsKeptAndTheUserMayStay) {
  const std::string original = "656.28\r\n486,13\r\n434.05\r\n";
  fs::create_directory(dir.File("TableValues.txt.bak"));
  Start(original.c_str());
  ASSERT_EQ(prompts.LastMessage(), "Invalid numeric input");
  Open(Spectrum("a.txt", {{1, 1}, {2, 2}}));

  prompts.answers.push_back(false);  // stay
  EXPECT_FALSE(w->FormClose());
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0],
            SkipMessage("Cannot create TableValues.txt.bak: Is a directory") + "\n\n" + kQuestion);
  EXPECT_EQ(TempDir::Read(dir.File("TableValues.txt")), original);
  EXPECT_EQ(chart().SeriesCount(), 1);
  EXPECT_EQ(w->ValueListSpectr->Value(1), "656.28");

  // With room made for the copy, the next close keeps the file aside and saves the table.
  fs::remove(dir.File("TableValues.txt.bak"));
  prompts.messages.clear();
  EXPECT_TRUE(w->FormClose());
  EXPECT_EQ(prompts.questions.size(), 1u);
  // The user is told where the original went.
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text,
            "Файл «TableValues.txt» при запуске был прочитан не полностью, поэтому перед записью его прежнее "
            "содержимое сохранено в файле «TableValues.txt.bak».");
  EXPECT_EQ(TempDir::Read(dir.File("TableValues.txt.bak")), original);
  EXPECT_EQ(TempDir::Read(dir.File("TableValues.txt")), "656.28\r\n");
  EXPECT_EQ(chart().SeriesCount(), 0);
}

TEST_F(TableFileSafety, AnUnreadableFileIsNeverWrittenOver) {
  VARNEL_SKIP_AS_ROOT();
  const std::string original = "656.28\r\n486.13\r\n";
  const std::string path = dir.Write("TableValues.txt", original);
  ::chmod(path.c_str(), 0);
  Start();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "Cannot open TableValues.txt: Permission denied");

  prompts.answers.push_back(true);  // close without saving
  EXPECT_TRUE(w->FormClose());
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0],
            SkipMessage("Cannot open TableValues.txt: Permission denied") + "\n\n" + kQuestion);
  EXPECT_FALSE(fs::exists(dir.File("TableValues.txt.bak")));
  ::chmod(path.c_str(), 0644);
  EXPECT_EQ(TempDir::Read(path), original);
}

TEST_F(TableFileSafety, AFailedSaveAtCloseAsksAndStayingKeepsEverything) {
  Start("656.28\r\n486.13\r\n");
  Open(Spectrum("a.txt", {{1, 1}, {2, 2}}));
  w->show();
  // The table's file name now belongs to a folder, which no table can replace.
  fs::remove(dir.File("TableValues.txt"));
  fs::create_directory(dir.File("TableValues.txt"));

  prompts.answers.push_back(false);  // stay
  w->close();
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0], "Cannot create TableValues.txt: Is a directory\n\n" + kQuestion);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(chart().SeriesCount(), 1);
  EXPECT_EQ(w->ValueListSpectr->RowCountN(), 2);

  prompts.answers.push_back(true);  // close without saving
  w->close();
  EXPECT_EQ(prompts.questions.size(), 2u);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(chart().SeriesCount(), 0);
  EXPECT_TRUE(fs::is_directory(dir.File("TableValues.txt")));
}

}  // namespace
}  // namespace varnel::test
