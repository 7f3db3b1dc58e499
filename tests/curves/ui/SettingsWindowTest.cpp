// The coefficients window driven through its handlers: the grid it shows, the values it
// takes when it is closed, and "Coeffs.txt" read at creation and written at exit.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <QApplication>
#include <QLineEdit>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Workspace.h"
#include "curves/ui/Settings.h"
#include "platform/Prompts.h"
#include "platform/StringGrid.h"
#include "support/ErrorText.h"
#include "support/TempDir.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace varnel {
namespace {

using test::ErrorText;
using test::TempDir;
namespace fs = std::filesystem;

// A count line, then k, S and F per line, padded and tab-separated with CRLF endings as the window
// itself writes them. Read back, the grid shows them in short form: "1.00" appears as "1", "0.500"
// as "0.5".
constexpr const char* kThreeRows =
    "3\r\n      1.00\t     0.500\t        36\r\n      2.50\t     0.125\t       124\r\n"
    "      0.13\t     1.235\t        -5\r\n";

// Each test runs in its own temporary directory, made current, so the window reads and writes
// "Coeffs.txt" there.
class SettingsWindow : public ::testing::Test {
 protected:
  // Creates the window as the start-up does; returns the error its creation raised.
  std::string Create() {
    w = std::make_unique<TFrmSettings>(ws);
    // Creation errors are caught and returned as text; a clean creation gives "(no error)".
    return ErrorText([&] { w->FormCreate(); });
  }
  // StringGrid::Cell and SetCell take the column first and then the row, while the QTableWidget
  // item() and setCurrentCell calls below take the row first.
  StringGrid& grid() { return *w->SGSettings; }
  // Row g of the grid holds line g of the table; row 0 is the header.
  std::vector<std::string> Row(int g) {
    std::vector<std::string> r;
    for (int c = 0; c < 4; ++c) r.push_back(grid().Cell(c, g));
    return r;
  }
  std::string CoeffsFile() { return TempDir::Read(dir.File("Coeffs.txt")); }

  // The directory is declared before cwd, which needs its path. The window is declared last, so it
  // is destroyed first: its exit write then still goes into this directory, and its messages still
  // go to prompts.
  TempDir dir;
  test::CurrentDirScope cwd{dir.Path()};
  ScriptedPrompts prompts;
  Workspace ws;
  std::unique_ptr<TFrmSettings> w;
};

TEST_F(SettingsWindow, WithoutAFileShowsKAndZerosAndWritesTheZeroTableAtExit) {
  EXPECT_EQ(Create(), "(no error)");
  EXPECT_EQ(w->windowTitle(), "Настройки и коэффициенты");
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(grid().ColCount(), 4);
  // A header row and 24 line rows.
  EXPECT_EQ(grid().RowCount(), 25);
  EXPECT_EQ(Row(0), (std::vector<std::string>{"K", "k(вес линии)", "S", "F(K)"}));
  // K is the row number plus one half, so row 1 shows 1.5 and row 24 shows 24.5.
  EXPECT_EQ(Row(1), (std::vector<std::string>{"1.5", "0", "0", "0"}));
  EXPECT_EQ(Row(24), (std::vector<std::string>{"24.5", "0", "0", "0"}));
  // Neither the header row nor the K column can be edited.
  EXPECT_FALSE(grid().item(0, 1)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(grid().item(3, 0)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(grid().item(3, 2)->flags() & Qt::ItemIsEditable);
  // Nothing is written before exit.
  EXPECT_FALSE(fs::exists(dir.File("Coeffs.txt")));
  // Destroying the window is the exit that writes the file.
  w.reset();
  EXPECT_EQ(CoeffsFile(), TempDir::Read(std::string(VARNEL_TEST_DATA) + "/coeffs_zero_table.txt"));
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(SettingsWindow, KUsesTheProcessSeparator) {
  DecimalSeparatorScope comma(',');
  Create();
  EXPECT_EQ(grid().Cell(0, 1), "1,5");
  EXPECT_EQ(grid().Cell(0, 2), "2,5");
}

// The file has 3 lines, so grid rows 4 to 24 stay blank.
TEST_F(SettingsWindow, AShortTableFillsItsRowsAndClosingTakesOnlyThose) {
  dir.Write("Coeffs.txt", kThreeRows);
  Create();
  EXPECT_EQ(w->Table.CoeffCount(), 3);
  EXPECT_EQ(Row(1), (std::vector<std::string>{"1.5", "1", "0.5", "36"}));
  EXPECT_EQ(Row(3), (std::vector<std::string>{"3.5", "0.13", "1.235", "-5"}));
  EXPECT_EQ(Row(4), (std::vector<std::string>{"4.5", "", "", ""}));

  w->show();
  grid().SetCell(2, 1, "0.75");
  grid().SetCell(3, 3, "124.7");
  // Column 1, row 4 lies past the three lines read, so closing ignores it.
  grid().SetCell(1, 4, "typed in a row the table does not have");
  w->close();
  EXPECT_FALSE(w->isVisible()) << "hidden";
  EXPECT_EQ(w->Table.Coeffs[0].S, 0.75);
  EXPECT_EQ(w->Table.Coeffs[2].F, 124.7);
  EXPECT_TRUE(prompts.messages.empty());
  w.reset();
  // F is written without decimals, so 124.7 is saved as 125. S gets three decimals and k gets two.
  EXPECT_EQ(CoeffsFile(),
            "3\r\n      1.00\t     0.750\t        36\r\n      2.50\t     0.125\t       124\r\n"
            "      0.13\t     1.235\t       125\r\n");
}

TEST_F(SettingsWindow, ATextThatIsNotANumberKeepsTheWindowOpen) {
  Create();
  w->show();
  grid().SetCell(1, 1, "2");
  // Column 2 is S; the comma is refused even though it is a common decimal separator.
  grid().SetCell(2, 1, "1,5");  // the other separator
  grid().SetCell(3, 1, "7");
  w->close();
  EXPECT_TRUE(w->isVisible());
  ASSERT_EQ(prompts.messages.size(), 1u);
  // Said in Russian, naming the separator expected; the cursor is put into the bad cell.
  EXPECT_EQ(prompts.messages[0].text,
            "Значение «1,5» в строке 1, в столбце «S», записано с другим десятичным разделителем. "
            "Десятичный разделитель — точка («.»), а не запятая.");
  // The failed close moves the current cell to the cell it could not read (row 1, column 2) and
  // opens it for editing.
  EXPECT_EQ(grid().currentRow(), 1);
  EXPECT_EQ(grid().currentColumn(), 2);
  bool editing = false;
  for (const QLineEdit* e : grid().findChildren<QLineEdit*>()) editing = editing || (e->isVisible() && e->text() == "1,5");
  EXPECT_TRUE(editing) << "the bad cell's text is open for editing";
  // Cells are taken in order up to the bad one. Here k took 2, but F kept its old 0 even though
  // "7" was typed.
  EXPECT_EQ(w->Table.Coeffs[0].k, 2) << "stored before the bad cell";
  EXPECT_EQ(w->Table.Coeffs[0].S, 0);
  EXPECT_EQ(w->Table.Coeffs[0].F, 0) << "after it: the old value";

  grid().SetCell(2, 1, "1.5");
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->Table.Coeffs[0].S, 1.5);
  EXPECT_EQ(w->Table.Coeffs[0].F, 7);
}

TEST_F(SettingsWindow, ACellStillBeingEditedIsTaken) {
  Create();
  w->show();
  grid().setCurrentCell(1, 3);
  grid().editItem(grid().item(1, 3));
  // The open editor is looked up through the focus widget first, then among the grid's children
  // when focus is elsewhere.
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (!editor) editor = grid().findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("42");
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->Table.Coeffs[0].F, 42);
}

TEST_F(SettingsWindow, MoreRowsThanTheGridAreKeptAndWrittenAgain) {
  std::string text = "30\r\n";
  for (int r = 0; r < 30; ++r) text += std::to_string(r) + " 1 " + std::to_string(10 * r) + "\r\n";
  dir.Write("Coeffs.txt", text);
  Create();
  EXPECT_EQ(w->Table.CoeffCount(), 30);
  EXPECT_EQ(grid().RowCount(), 25);
  EXPECT_EQ(Row(24), (std::vector<std::string>{"24.5", "23", "1", "230"}));
  grid().SetCell(1, 24, "99");
  // FormClose is called directly because the window was never shown.
  w->FormClose();
  EXPECT_EQ(w->Table.Coeffs[23].k, 99);
  EXPECT_EQ(w->Table.Coeffs[29].k, 29);
  w.reset();
  const std::string saved = CoeffsFile();
  EXPECT_EQ(saved.substr(0, 4), "30\r\n");
  EXPECT_NE(saved.find("     99.00\t     1.000\t       230\r\n"), std::string::npos);
  EXPECT_NE(saved.find("     29.00\t     1.000\t       290\r\n"), std::string::npos);
}

TEST_F(SettingsWindow, AFileNotReadWholeIsKeptBeforeItIsWrittenOver) {
  const std::string bad = "3\r\n1 2 3\r\n4 x 6\r\n7 8 9\r\n";
  dir.Write("Coeffs.txt", bad);
  EXPECT_EQ(Create(), "Invalid numeric input (Coeffs.txt, row 2)");
  // The grid shows the table the curves use: the row read, zeros for the rest.
  EXPECT_EQ(Row(1), (std::vector<std::string>{"1.5", "1", "2", "3"}));
  EXPECT_EQ(Row(2), (std::vector<std::string>{"2.5", "4", "0", "0"}));
  EXPECT_EQ(Row(3), (std::vector<std::string>{"3.5", "0", "0", "0"}));
  w->show();
  w->close();
  EXPECT_FALSE(w->isVisible()) << "the window can be closed";
  w.reset();
  EXPECT_EQ(TempDir::Read(dir.File("Coeffs.txt.bak")), bad);
  // The rewritten file keeps the count of 3 from the partly read table.
  EXPECT_EQ(CoeffsFile().substr(0, 3), "3\r\n");
  // The user is told where the original went.
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text,
            "Файл «Coeffs.txt» при запуске был прочитан не полностью, поэтому перед записью его прежнее "
            "содержимое сохранено в файле «Coeffs.txt.bak».");
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Information);
}

TEST_F(SettingsWindow, AFileNotReadWholeIsNotWrittenOverWithoutItsCopy) {
  // The count line is not a number, so the table falls back to 24 zero lines.
  const std::string bad = "abc\r\n1 2 3\r\n";
  dir.Write("Coeffs.txt", bad);
  EXPECT_NE(Create().find("the row count of Coeffs.txt"), std::string::npos);
  EXPECT_EQ(w->Table.CoeffCount(), 24);
  // A directory under the backup name makes the copy fail, so the original must survive untouched.
  fs::create_directory(dir.File("Coeffs.txt.bak"));  // no copy can be made under this name
  w.reset();
  EXPECT_EQ(CoeffsFile(), bad);
  ASSERT_EQ(prompts.messages.size(), 1u);
  const std::string& text = prompts.messages[0].text;
  EXPECT_NE(text.find("Coeffs.txt.bak"), std::string::npos) << text;
  EXPECT_NE(text.find("не записан"), std::string::npos) << text;
}

TEST_F(SettingsWindow, AWindowStillOpenAtExitSavesWhatWasTyped) {
  Create();
  w->show();
  grid().SetCell(1, 2, "3.25");
  w.reset();
  EXPECT_NE(CoeffsFile().find("\r\n      3.25\t     0.000\t         0\r\n"), std::string::npos);

  // A text that is not a number: nothing of the grid is taken, the table is saved as it was.
  fs::remove(dir.File("Coeffs.txt"));
  Create();
  w->show();
  grid().SetCell(1, 1, "5");
  // Unlike a close, exit takes nothing from the grid once any cell fails, not even the "5" typed
  // before it.
  grid().SetCell(3, 1, "oops");
  w.reset();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text,
            "Значения, введённые в окне «Настройки и коэффициенты», не сохранены: Значение «oops» в строке 1, "
            "в столбце «F(K)», не является числом. Десятичный разделитель — точка («.»).");
  EXPECT_EQ(CoeffsFile(), TempDir::Read(std::string(VARNEL_TEST_DATA) + "/coeffs_zero_table.txt"));
}

}  // namespace
}  // namespace varnel
