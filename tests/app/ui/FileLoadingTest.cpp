// Spectra given on the command line or dropped on the chart load as "Добавить" loads them,
// each file read by the reader its content and name call for.
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <optional>

#include "MainWindowFixture.h"
#include "app/SpectrumFiles.h"
#include "platform/StatusBar.h"
#include "platform/StringGrid.h"
#include "support/SpectrsWriter.h"

namespace varnel::test {
namespace {

// Builds one container curve: nine word attributes "a1" to "a9" with value 1, then the "Название"
// text attribute carrying `title`, the three x values 500, 501 and 502, and one y layer for each
// entry of `layers`.
SpectrsCurve Curve(const std::string& title, std::vector<std::vector<float>> layers) {
  SpectrsCurve c;
  for (int i = 1; i <= 9; ++i) c.Attributes.push_back(SpectrsRecord::Word("a" + std::to_string(i), 1));
  c.Attributes.push_back(SpectrsRecord::Text("Название", title));
  c.X = {500.f, 501.f, 502.f};
  c.Y = std::move(layers);
  return c;
}

// Writes a container holding one curve titled "Проба" with `layers` identical y layers {1, 5, 2}
// and returns its path. With `layers` = 2, the tests expect two chart series from this one file.
std::string Container(const TempDir& dir, const std::string& name, int layers) {
  SpectrsFile f;
  f.Curves.push_back(Curve("Проба", std::vector<std::vector<float>>(static_cast<size_t>(layers), {1, 5, 2})));
  return WriteSpectrs(dir, name, f);
}

// Series titles in chart order, so comparing vectors checks both which spectra loaded and the
// order they came in.
std::vector<std::string> Titles(const Chart& c) {
  std::vector<std::string> out;
  for (int i = 0; i < c.SeriesCount(); ++i) out.push_back(c.Series(i).Title());
  return out;
}

using FileLoading = MainWindowTest;

// The expected order sorts numbers by value (shot_1, Shot_2, shot_10), ignores letter case, and
// ignores the folder: run.txt from /a comes first and shot_10.txt from /a comes last.
TEST(FileDialogOrder, FilesComeInTheOrderTheDialogListsThem) {
  EXPECT_EQ(InListedOrder({"/a/shot_10.txt", "/b/Shot_2.txt", "/c/shot_1.txt", "/a/run.txt"}),
            (std::vector<std::string>{"/a/run.txt", "/c/shot_1.txt", "/b/Shot_2.txt", "/a/shot_10.txt"}));
}

TEST_F(FileLoading, OpenAndAddTakeSeveralFilesInTheOrderChosen) {
  Start();
  const std::string a = Spectrum("a.txt", {{1, 1}, {2, 2}});
  const std::string b = Spectrum("b.txt", {{1, 1}, {2, 2}});
  const std::string c = Spectrum("c.txt", {{1, 1}, {2, 2}});
  // With an earlier series on the chart, the titles checked below show that "Открыть" dropped it:
  // c appears only once, from the new choice.
  Open(c);  // something to be replaced
  // The answer gives the first chosen path, the filter index and the further chosen paths, in the
  // order the dialog returns them.
  prompts.files.push_back(ScriptedPrompts::FileAnswer{a, 1, {b, c}});
  w->N3Click();
  EXPECT_TRUE(prompts.fileDialogs.back().multiple);
  EXPECT_EQ(Titles(chart()), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(w->StatusMain->PanelText(1), "Спектров загружено: 3");

  // "Добавить" with two containers chosen by their file type.
  const std::string s1 = Container(dir, "one.spectrs", 1);
  // One layer plus two layers puts three more series on the three already there.
  const std::string s2 = Container(dir, "two.spectrs", 2);
  // Filter index 2 is the container file type, as listed in the open dialog's filter.
  prompts.files.push_back(ScriptedPrompts::FileAnswer{s1, 2, {s2}});
  w->N11Click();
  EXPECT_EQ(chart().SeriesCount(), 6);
  EXPECT_EQ(w->StatusMain->PanelText(1), "Спектров загружено: 6");
  // Tags run without a gap from 0 across text series and container layers alike.
  for (int i = 0; i < chart().SeriesCount(); ++i) EXPECT_EQ(chart().Series(i).Tag(), i);

  // A bad file among several is named, and the others load after it.
  const std::string bad = dir.Write("bad.txt", "1 2\r\nabc 4\r\n");
  // The bad file sits between two good ones, so the check shows that loading goes on after a
  // failure.
  prompts.files.push_back(ScriptedPrompts::FileAnswer{a, 1, {bad, b}});
  w->N3Click();
  EXPECT_EQ(Titles(chart()), (std::vector<std::string>{"a.txt", "b.txt"}));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].detail, "Файл: " + bad + "\nСтрока: 2");
  EXPECT_EQ(w->StatusMain->PanelText(1), "Спектров загружено: 2");
}

// A file's own first bytes decide first: container content is a container under any name.
// Otherwise a .spectrs name, in any letter case, makes it a container. Anything else, including
// short, empty or missing files, is text.
TEST(SpectrumFileKind, ContentAndNameDecide) {
  TempDir dir;
  SpectrsFile empty;
  const std::string container = WriteSpectrs(dir, "c.spectrs", empty);
  const std::string containerBytes = TempDir::Read(container);
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // nullopt: the file does not exist
    SpectrumFileKind kind;
  } cases[] = {
      {"shot.txt", "500 1\r\n", SpectrumFileKind::Text},
      {"shot.dat", containerBytes, SpectrumFileKind::Container},  // the magic, whatever the name
      {"shot.txt", containerBytes, SpectrumFileKind::Container},
      {"shot.SPECTRS", "500 1\r\n", SpectrumFileKind::Container},  // the name: a damaged container
      {"short", "SPC", SpectrumFileKind::Text},
      {"empty.txt", "", SpectrumFileKind::Text},
      {"gone.spectrs", std::nullopt, SpectrumFileKind::Container},
      {"gone.txt", std::nullopt, SpectrumFileKind::Text},
  };
  for (const Case& c : cases) {
    // For a missing file only the path is formed, so detection has to go by the name alone.
    const std::string path = c.bytes ? dir.Write(c.name, *c.bytes) : dir.File(c.name);
    EXPECT_EQ(DetectSpectrumFileKind(path), c.kind) << c.name;
    // Removed after each case because "shot.txt" is written by two cases with different bytes.
    std::filesystem::remove(path);
  }
}


TEST_F(FileLoading, CommandLineSpectraAndContainerAreOnTheChart) {
  const std::string a = Spectrum("a.txt", {{500, 10}, {400, 20}, {600, 5}});
  const std::string b = Spectrum("b.txt", {{300, 1}, {310, 2}});
  const std::string c = Container(dir, "shots.spectrs", 2);
  // The files are passed as command-line arguments, so they load during start-up with no dialog.
  Start(nullptr, {a, b, c});

  // Each container layer becomes its own series, and both layers of the one curve get the same
  // title.
  EXPECT_EQ(Titles(chart()), (std::vector<std::string>{"a.txt", "b.txt", "Проба  Дата:", "Проба  Дата:"}));
  EXPECT_EQ(chart().Series(0).Count(), 3);  // read as a text spectrum: the (0, 0) pair dropped
  EXPECT_EQ(chart().Series(2).Count(), 3);  // a container layer keeps every point
  // Tags are consecutive across text files and container layers.
  for (int i = 0; i < chart().SeriesCount(); ++i) EXPECT_EQ(chart().Series(i).Tag(), i);
  EXPECT_EQ(w->StatusMain->PanelText(1), "Спектров загружено: 4");
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(FileLoading, ABadFileIsReportedAndTheOthersStillLoad) {
  const std::string good = Spectrum("good.txt", {{1, 1}, {2, 2}});
  const std::string bad = dir.Write("bad.txt", "1 2\r\nabc 4\r\n");
  const std::string missing = dir.File("missing.txt");
  const std::string damaged = dir.Write("damaged.spectrs", "not a container");
  const std::string container = Container(dir, "renamed.dat", 1);  // found by its magic
  // Five files: good text, text with a bad token, a missing file, a .spectrs that is not a
  // container, and a container found only by its content.
  Start(nullptr, {good, bad, missing, damaged, container});

  EXPECT_EQ(Titles(chart()), (std::vector<std::string>{"good.txt", "Проба  Дата:"}));
  EXPECT_EQ(w->StatusMain->PanelText(1), "Спектров загружено: 2");
  // The missing file is found out before anything is read; each error names its file.
  ASSERT_EQ(prompts.messages.size(), 3u);
  EXPECT_EQ(prompts.messages[0].text, "Файл не найден: " + missing);
  EXPECT_EQ(prompts.messages[1].text,
            "Файл не распознан как спектр: это не контейнер спектров и не текст из пар чисел");
  EXPECT_EQ(prompts.messages[1].detail, "Файл: " + bad + "\nСтрока: 2");
  EXPECT_EQ(prompts.messages[1].icon, MessageIcon::Error);
  // The damaged file is taken as a container by its name, so the container reader reports it, with
  // a byte offset in place of a line number.
  EXPECT_EQ(prompts.messages[2].text, "Wrong file format");
  EXPECT_EQ(prompts.messages[2].detail, "Файл: " + damaged + "\nСмещение от начала файла: 0 байт");
}

TEST_F(FileLoading, ADroppedPictureIsSaidNotToBeASpectrum) {
  Start();
  const std::string picture = dir.Write("chart.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  w->AddFiles({picture});
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text,
            "Файл не распознан как спектр: это не контейнер спектров и не текст из пар чисел");
  EXPECT_EQ(prompts.messages[0].detail, "Файл: " + picture + "\nСтрока: 1");
  EXPECT_EQ(chart().SeriesCount(), 0);
}

TEST_F(FileLoading, ALoneBadFileGivesTheUsualMessageAndChangesNothingElse) {
  Start();
  Open(Spectrum("first.txt", {{1, 1}, {2, 2}}));
  // A .spectrs file only four bytes long. It is the only file added, so the plain reader message
  // is shown without the "не распознан" wording.
  w->AddFiles({dir.Write("bad.spectrs", "SPCS")});
  EXPECT_EQ(prompts.LastMessage(), "Wrong file format");
  EXPECT_EQ(chart().SeriesCount(), 1);
  EXPECT_EQ(w->StatusMain->PanelText(1), "Спектров загружено: 1");
}

TEST_F(FileLoading, AddedFilesSearchThePeaksAgainWhenTheStatisticsShowSpectra) {
  Start("500\r\n");
  Open(PeakSpectrum("one.txt", {{500, 100}}));
  w->SGStats->SetCell(0, 1, "1");  // line 1 picked into the statistics
  w->N14Click();
  ASSERT_FALSE(w->SGStats->Cell(1, 0).empty());
  // The new spectrum's peak, 50 on a base of 10, should be found as about 60 without searching
  // again by hand.
  w->AddFiles({PeakSpectrum("two.txt", {{500, 50}})});
  ASSERT_EQ(w->ws.CurvePeaksList.size(), 2u);
  ASSERT_EQ(w->ws.CurvePeaksList[1].points.size(), 1u);
  EXPECT_NEAR(w->ws.CurvePeaksList[1].points[0].y, 60, 1);
  EXPECT_EQ(w->ws.CurvePeaksList[1].Title, "two.txt");
  EXPECT_FALSE(w->SGStats->Cell(2, 0).empty());  // the statistics show the new spectrum too
}

// Sends a drag with the given URLs onto the chart; true when the chart took it.
bool DropOnChart(Chart& chart, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  // Both events are aimed at the chart's centre.
  const QPointF at(chart.width() / 2.0, chart.height() / 2.0);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&chart, &enter);
  // As in Qt, a drag whose enter event is refused never gets a drop.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&chart, &drop);
  // Events posted while the drop is handled are delivered before the caller looks at the chart.
  QCoreApplication::sendPostedEvents();
  return drop.isAccepted();
}

TEST_F(FileLoading, FilesDroppedOnTheChartAreAdded) {
  Start();
  Open(Spectrum("first.txt", {{1, 1}, {2, 2}}));
  const std::string c = Container(dir, "drop.spectrs", 1);
  const std::string t = Spectrum("drop.txt", {{3, 3}, {4, 4}});
  EXPECT_TRUE(DropOnChart(chart(), {QUrl::fromLocalFile(QString::fromStdString(c)),
                                    QUrl::fromLocalFile(QString::fromStdString(t))}));
  // The dropped files load in the order they were given, after the series already there.
  EXPECT_EQ(Titles(chart()), (std::vector<std::string>{"first.txt", "Проба  Дата:", "drop.txt"}));
  EXPECT_EQ(w->StatusMain->PanelText(1), "Спектров загружено: 3");

  // Something that is no local file is not taken.
  EXPECT_FALSE(DropOnChart(chart(), {QUrl("https://example.org/a.txt")}));
  // The refused drag leaves all three series in place.
  EXPECT_EQ(chart().SeriesCount(), 3);
}

}  // namespace
}  // namespace varnel::test
