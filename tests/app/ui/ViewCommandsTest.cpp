/*
 * Tests the main window's view and tool commands: the menu switches, the legend's place, value
 * tracing, saving the chart as a picture, opening help, starting a calculator and exiting. Each
 * test uses the fixture's Start, which gets the line table's file content. Scripted prompts stand
 * in for the user: they hold the queued file-dialog answers and record each message and dialog
 * shown. A scripted shell records the documents opened and programs started in the help and
 * calculator tests.
 */
#include <QAction>
#include <QCoreApplication>
#include <QSplitter>
#include <cstring>
#include <filesystem>

#include "MainWindowFixture.h"
#include "app/HelpAndTools.h"
#include "app/ui/LineTable.h"
#include "platform/ChartTracer.h"
#include "platform/Shell.h"

namespace varnel::test {
namespace {

using ViewCommands = MainWindowTest;

// Each case names a command and its menu item by member pointer, so one loop can run every switch
// twice. The first two keep their caption and show their state by a check mark. The three hiding
// switches change their caption and are never checked.
TEST_F(ViewCommands, SwitchesChangeTheirCaptionsAndCheckMarksBothWays) {
  Start("656.28\r\n");
  struct Case {
    void (TFrmMAIN::*command)();
    QAction* TFrmMAIN::*item;
    const char* captionAtStart;
    const char* captionAfterOnce;
    const char* captionAfterTwice;
    bool checkedAfterOnce;
    std::function<bool(TFrmMAIN&)> shown;  // what the command switches, after it ran once
  };
  const Case cases[] = {
      {&TFrmMAIN::N21Click, &TFrmMAIN::N21, "Трассировка значений", "Трассировка значений",
       "Трассировка значений", true, [](TFrmMAIN& m) { return m.state.TraceOn; }},
      {&TFrmMAIN::N23Click, &TFrmMAIN::N23, "Плоский вид", "Плоский вид", "Плоский вид", true,
       [](TFrmMAIN& m) { return !m.ChartOut->View3D(); }},
      {&TFrmMAIN::N9Click, &TFrmMAIN::N9, "Скрыть таблицу линий", "Показать таблицу", "Скрыть таблицу", false,
       [](TFrmMAIN& m) { return m.ValueListSpectr->isHidden(); }},
      {&TFrmMAIN::N10Click, &TFrmMAIN::N10, "Скрыть легенду", "Показать легенду", "Скрыть легенду", false,
       [](TFrmMAIN& m) { return !m.ChartOut->LegendVisible(); }},
      {&TFrmMAIN::N18Click, &TFrmMAIN::N18, "Скрыть статистику", "Показать статистику", "Скрыть статистику",
       false, [](TFrmMAIN& m) { return m.Panel2->isHidden() && m.Separator->handle(1)->isHidden(); }},
  };
  // Every switch starts off, shows its effect after one run and is back at the start after a
  // second run.
  for (const Case& c : cases) {
    // Binds the case's member pointer to this window to get its menu action.
    QAction* item = w->*c.item;
    SCOPED_TRACE(c.captionAtStart);
    EXPECT_EQ(item->text().toStdString(), c.captionAtStart);
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(c.shown(*w));
    (w->*c.command)();
    EXPECT_EQ(item->text().toStdString(), c.captionAfterOnce);
    EXPECT_EQ(item->isChecked(), c.checkedAfterOnce);
    EXPECT_TRUE(c.shown(*w));
    (w->*c.command)();
    EXPECT_EQ(item->text().toStdString(), c.captionAfterTwice);
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(c.shown(*w));
  }
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ViewCommands, ARightClickOnTheLegendMovesItBetweenTopAndRight) {
  Start("656.28\r\n");
  EXPECT_EQ(chart().GetLegendPosition(), LegendPosition::Top);
  w->ChartOutClickLegend(Qt::LeftButton);
  EXPECT_EQ(chart().GetLegendPosition(), LegendPosition::Top);
  // Only the right button moves the legend. The left click above leaves it at Top.
  w->ChartOutClickLegend(Qt::RightButton);
  EXPECT_EQ(chart().GetLegendPosition(), LegendPosition::Right);
  w->ChartOutClickLegend(Qt::RightButton);
  EXPECT_EQ(chart().GetLegendPosition(), LegendPosition::Top);
}

TEST_F(ViewCommands, TracingReadsOutTheSpectrumUnderTheMouse) {
  // X keeps six significant digits and switches to exponent form for large values, so 1234567
  // becomes 1.23457E06. Y is rounded to a whole number: 123.6 gives 124 and -0.5 gives 0.
  EXPECT_EQ(TFrmMAIN::TraceText(656.281234, 123.6), "X= 656.281  Y= 124");
  EXPECT_EQ(TFrmMAIN::TraceText(1234567.0, -0.5), "X= 1.23457E06  Y= 0");
  Start("656.28\r\n");
  w->resize(1000, 800);
  w->show();
  Open(Spectrum("a.txt", {{650, 100}, {660, 200}}));
  // Draws now so the axes have their size before values are turned into pixels.
  chart().RepaintNow();
  // The point (655, 150) lies inside the spectrum's range of 650–660 by 100–200.
  const QPoint on(static_cast<int>(chart().XValueToPixel(655)), static_cast<int>(chart().YValueToPixel(150)));
  // Off at start: nothing is read out.
  w->ChartOutMouseMove(on);
  EXPECT_TRUE(w->Tracer().Texts().empty());
  // Turns tracing on, as in the switch cases above.
  w->N21Click();
  w->ChartOutMouseMove(on);
  ASSERT_EQ(w->Tracer().Texts().size(), 1u);
  // The expected text comes from the pixel turned back into values, because rounding to whole
  // pixels moves it off 655 and 150.
  EXPECT_EQ(w->Tracer().Texts()[0],
            TFrmMAIN::TraceText(chart().XPixelToValue(on.x()), chart().YPixelToValue(on.y())));
}

// Both cases here must give the same information message and leave no file.
TEST_F(ViewCommands, ThePictureIsWrittenInTheFormatOfTheChosenFilter) {
  Start("656.28\r\n");
  Open(Spectrum("a.txt", {{650, 100}, {660, 200}}));
  // Cancelled, and a filter the command does not write: nothing is saved.
  prompts.files.push_back(std::nullopt);
  w->N13Click();
  // Filter index 9 is one the command does not write, so it counts as not saved.
  prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("x.bmp"), 9});
  w->N13Click();
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_EQ(prompts.messages[0].text, "Сохранение не произведено!");
  EXPECT_EQ(prompts.messages[1].text, "Сохранение не произведено!");
  EXPECT_EQ(prompts.messages[1].icon, MessageIcon::Information);
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.bmp")));
  // The enhanced metafile entry with a name ending in .bmp.
  prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("chart.bmp"), 2});
  w->N13Click();
  // The dialog suggests this name before the user types one.
  EXPECT_EQ(prompts.fileDialogs.back().fileName, "ChartSpectrumCurves");
  const std::string bytes = TempDir::Read(dir.File("chart.bmp"));
  ASSERT_GT(bytes.size(), 44u);
  // The file holds the EMF signature at offset 40 although its name ends in .bmp, so the chosen
  // filter decides the format.
  EXPECT_EQ(bytes.substr(40, 4), " EMF");
  EXPECT_EQ(prompts.messages.size(), 2u);
}

TEST_F(ViewCommands, APictureNamedWithoutAnExtensionGetsThatOfTheChosenType) {
  Start("656.28\r\n");
  Open(Spectrum("a.txt", {{400, 10}, {500, 20}}));
  struct Case {
    const char* typed;
    int filterIndex;
    const char* file;   // the file written
    size_t at;          // where its type's signature stands
    const char* magic;  // the signature
  } cases[] = {
      {"bitmap", 1, "bitmap.bmp", 0, "BM"},
      {"enhanced", 2, "enhanced.emf", 40, " EMF"},
      {"meta", 3, "meta.wmf", 0, "\xD7\xCD\xC6\x9A"},
      {"png", 4, "png.png", 1, "PNG"},
      {"svg", 5, "svg.svg", 0, "<?xml"},
      {"pdf", 6, "pdf.pdf", 0, "%PDF"},
      // A typed extension is kept as it is, whatever the type.
      {"typed.bmp", 4, "typed.bmp", 1, "PNG"},
      {"shot.v2", 6, "shot.v2", 0, "%PDF"},
  };
  // The dialog answers with the typed name and a filter index. The file gets that filter's
  // extension only when the typed name has none. The dialog also keeps the final path for next
  // time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File(c.typed), c.filterIndex});
    w->N13Click();
    const std::string bytes = TempDir::Read(dir.File(c.file));
    // The size check comes first so that substr never reads past the end of a short file.
    ASSERT_GT(bytes.size(), c.at + std::strlen(c.magic));
    EXPECT_EQ(bytes.substr(c.at, std::strlen(c.magic)), c.magic);
    EXPECT_EQ(w->Dialogs.SaveChartDialog.fileName, dir.File(c.file));
  }
  // The png case must not leave a file with any other extension.
  EXPECT_FALSE(std::filesystem::exists(dir.File("png.bmp")));
  EXPECT_TRUE(prompts.messages.empty());
  // The dialogs' own rule, for the other save dialogs too.
  FileDialogState data;
  data.filter = "Text Files (*.txt)|*.txt";
  data.defaultExt = "*.txt";
  // A default extension given as "*.txt" is added as ".txt".
  EXPECT_EQ(WithChosenExtension("/d/Peaks", data), "/d/Peaks.txt");
  // A dot in a folder name is not taken for the file's extension.
  EXPECT_EQ(WithChosenExtension("/d.x/Peaks", data), "/d.x/Peaks.txt");
  // Indices count description|pattern pairs from 1. "*.*" and an index past the end both give no
  // extension.
  EXPECT_EQ(FilterExtension("All|*.*|CSV|*.csv", 1), "");
  EXPECT_EQ(FilterExtension("All|*.*|CSV|*.csv", 2), "csv");
  EXPECT_EQ(FilterExtension("All|*.*|CSV|*.csv", 3), "");
}

TEST_F(ViewCommands, HelpOpensTheHelpFileThenTheManualElseSaysSo) {
  Start("656.28\r\n");
  ScriptedShell shell;
  dir.Write("SpectrHelp.chm", "chm");
  w->N7Click();
  ASSERT_EQ(shell.opened.size(), 1u);
  EXPECT_EQ(std::filesystem::path(shell.opened[0]).filename(), "SpectrHelp.chm");
  EXPECT_TRUE(prompts.messages.empty());
  // Nothing opens it: the message.
  shell.openSucceeds = false;
  w->N7Click();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text,
            "Запуск из программы не удался, откройте прилагающийся файл справки вручную");
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Information);
  // Its detail says where the manual is, in full.
  const std::string manualHere = FindManual(QCoreApplication::applicationDirPath().toStdString());
  // The detail is the manual found beside the program if there is one, else the help file in the
  // data folder.
  EXPECT_EQ(prompts.messages[0].detail, manualHere.empty() ? dir.File("SpectrHelp.chm") : manualHere);
  EXPECT_EQ(ManualPathText(dir.Path(), "/usr/share/varnel/help/index.html"), "/usr/share/varnel/help/index.html");
  EXPECT_EQ(ManualPathText(dir.Path(), ""), dir.File("SpectrHelp.chm"));
  // The order of the documents tried: the help file first, then the manual; only those present.
  const std::string manual = dir.Write("index.html", "<html></html>");
  // The help file comes before the manual, and a document that does not exist is left out.
  EXPECT_EQ(HelpDocuments(dir.Path(), manual),
            (std::vector<std::string>{dir.File("SpectrHelp.chm"), manual}));
  std::filesystem::remove(dir.File("SpectrHelp.chm"));
  EXPECT_EQ(HelpDocuments(dir.Path(), manual), (std::vector<std::string>{manual}));
  EXPECT_TRUE(HelpDocuments(dir.Path(), "").empty());
}

TEST(Manual, IsFoundBesideAnInstalledProgramElseInTheSources) {
  // An installed program: <prefix>/bin/varnel and <prefix>/share/varnel/help/index.html.
  TempDir prefix;
  std::filesystem::create_directories(prefix.File("bin"));
  std::filesystem::create_directories(prefix.File("share/varnel/help"));
  const std::string installed = prefix.Write("share/varnel/help/index.html", "<html></html>");
  // Compared after weakly_canonical, since the manual is reached from bin through its parent.
  EXPECT_EQ(FindManual(prefix.File("bin")), std::filesystem::weakly_canonical(installed).string());
  // A program run from its build folder: the manual of the sources it was built from.
  TempDir elsewhere;
  // A folder with no share tree beside it falls back to the sources' help folder, which also holds
  // style.css.
  const std::string found = FindManual(elsewhere.Path());
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(std::filesystem::path(found).filename(), "index.html");
  EXPECT_EQ(std::filesystem::path(found).parent_path().filename(), "help");
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(found).parent_path() / "style.css"));
}

TEST_F(ViewCommands, TheCalculatorIsTheFirstFoundOrNone) {
  Start("656.28\r\n");
  ScriptedShell shell;
  w->N8Click();
  // With no calculator found, nothing starts and no message is shown.
  EXPECT_TRUE(shell.started.empty());
  shell.programs = {"xcalc", "galculator"};
  w->N8Click();
  // galculator starts although xcalc is listed first, so the command tries names in its own order
  // of preference.
  EXPECT_EQ(shell.started, (std::vector<std::string>{"/usr/bin/galculator"}));
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(ViewCommands, ExitClosesTheWindowAndSavesTheLineTable) {
  Start("656.28\r\n486.13\r\n");
  w->show();
  // The file is removed after start, so its content after exit can only come from the table as it
  // was saved.
  std::filesystem::remove(dir.File("TableValues.txt"));
  w->N1Click();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(TempDir::Read(dir.File("TableValues.txt")), "656.28\r\n486.13\r\n");
}

}  // namespace
}  // namespace varnel::test
