// The I-V window driven through its handlers with scripted prompts: loading recordings and
// filtered files, the Processed rules, saving, the view and log axes, the cut lines and
// trimming through mouse events on the chart, the right-click removal and the analysis
// commands with their worked examples and the faults they must not have.
#include <gtest/gtest.h>

#include <qcustomplot.h>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "iv/IvAnalysis.h"
#include "iv/IvFiles.h"
#include "iv/ui/VAH_tool.h"
#include "platform/Chart.h"
#include "platform/ErrorGuard.h"
#include "platform/Prompts.h"
#include "platform/SaveDialogs.h"
#include "platform/StatusBar.h"
#include "support/TempDir.h"
#include "text/NumberText.h"
#include "text/TextFile.h"

namespace varnel {
namespace {

using test::CurrentDirScope;
using test::TempDir;
namespace fs = std::filesystem;

// Drives a real TFrmVAH through its menu handlers and through mouse events sent to the chart's
// plot. File, folder and message prompts are scripted by ScriptedPrompts, and files are kept in a
// temporary directory that is also the current directory. Each command takes the answer queued for
// it, so Choose or CancelDialog must come before the command. The tests then read the chart's
// series, the Processed flag, the cut-line state, the status line and the files written. Tests
// that work in pixels show and lay out the window first, because before layout a pixel stands for
// no value on the chart.
std::vector<double> Vec(std::span<const double> s) {
  return {s.begin(), s.end()};
}

// Separators become "-", so a menu's layout, separators included, can be compared as one vector.
std::vector<std::string> Captions(const QMenu* menu) {
  std::vector<std::string> v;
  for (const QAction* a : menu->actions()) v.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  return v;
}

class VahWindowTest : public ::testing::Test {
 protected:
  void Choose(const std::string& path, int filterIndex = 1) {
    // Filter index 1 is used unless a test picks another, as the picture test does to choose a
    // format.
    prompts.files.push_back(ScriptedPrompts::FileAnswer{path, filterIndex});
  }
  // A null answer stands for a cancelled file dialog.
  void CancelDialog() { prompts.files.push_back(std::nullopt); }

  // A series as the commands see it (tag 0), from two arrays.
  ChartSeries& Curve(const std::string& title, const std::vector<double>& x, const std::vector<double>& y) {
    w.AddSeries(x, y, title);
    // The new series is the last one, so the reference returned is to the series just added.
    return chart().Series(chart().SeriesCount() - 1);
  }
  // Ramp places n evenly spaced points from x0 to x1, and n must be at least 2 because the step
  // divides by n - 1. y = sin x + 2 stays between 1 and 3, so every y is positive.
  ChartSeries& Ramp(const std::string& title, int n, double x0, double x1) {
    std::vector<double> x, y;
    for (int i = 0; i < n; ++i) {
      x.push_back(x0 + (x1 - x0) * i / (n - 1));
      y.push_back(std::sin(x.back()) + 2);
    }
    return Curve(title, x, y);
  }

  // A raw CSV recording whose CH1 goes down, up from -3 to 3.5 in `n` steps and down again.
  std::string Recording(const std::string& name, int n) {
    std::string text = "Time,CH1,CH2\r\n";
    int t = 0;
    auto row = [&](double a) {
      // CH2 is 0.01·exp(CH1), so the current rises exponentially with the voltage.
      text +=
          std::to_string(t++) + "," + std::to_string(a) + "," + std::to_string(0.01 * std::exp(a)) + "\r\n";
    };
    // The rows at 0 before and after the ramp make CH1 fall, rise and fall, so the rising part is
    // bounded on both sides.
    row(0);
    // i runs from 0 to n, which gives n + 1 points from -3 up to -3 + 6.5 = 3.5. For n = 20 the
    // step is 0.325.
    for (int i = 0; i <= n; ++i) row(-3 + 6.5 * i / n);
    row(0);
    return dir.Write(name, text);
  }

  std::string Status() const { return w.StatusVAH->PanelText(0); }

  // Shows the window and lays the chart out, so that pixels mean what they show.
  void ShowLaidOut() {
    w.show();
    chart().RepaintNow();
  }
  void Mouse(QEvent::Type type, int x, Qt::MouseButton button = Qt::LeftButton, int y = -1) {
    const QRect r = chart().PlotRect();
    // Unless a y is given, the event falls on the vertical centre of the plot rectangle.
    const QPoint pos(x, y < 0 ? r.center().y() : y);
    // A move carries no button of its own, as Qt sends it.
    const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : button;
    // The button counts as held during presses and moves, so a drag sees it; on release nothing is
    // held.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(pos), QPointF(chart().Plot()->mapToGlobal(pos)), b, held, Qt::NoModifier);
    // The event is delivered straight to the plot widget, so its handlers have run by the time
    // Mouse returns.
    QApplication::sendEvent(chart().Plot(), &e);
  }

  Chart& chart() { return *w.ChartVAH; }

  TempDir dir;
  // Members are built in declaration order and destroyed in reverse, so the window goes before the
  // dialogs it was built from, and the directory outlives the current-directory scope.
  CurrentDirScope cwd{dir.Path()};
  ScriptedPrompts prompts;
  SaveDialogs dialogs;
  TFrmVAH w{dialogs};
};

// ---- the window as it starts ----

TEST_F(VahWindowTest, StartsWithItsMenusTitlesAndState) {
  EXPECT_EQ(w.windowTitle().toStdString(), "Обработка со сглаживанием кривых ВАХ");
  const QList<QAction*> menus = w.menuBar()->actions();
  ASSERT_EQ(menus.size(), 3);
  EXPECT_EQ(menus[0]->text().toStdString(), "Файл");
  EXPECT_EQ(menus[1]->text().toStdString(), "Опции");
  EXPECT_EQ(menus[2]->text().toStdString(), "Корректировка данных");
  EXPECT_EQ(Captions(w.N1),
            (std::vector<std::string>{"Обработать и открыть", "Обработать и добавить", "Открыть обработанное",
                                      "Добавить обработанное", "Обработать новый формат (*.dat) и добавить",
                                      "Сохранить как картинку", "Сохранить всё", "-", "Выход"}));
  EXPECT_EQ(Captions(w.N5),
            (std::vector<std::string>{"Плоский вид", "Линейный МНК", "Первая производная",
                                      "Двойное дифференцирование", "Развернуть", "Сравнить с эталоном", "-",
                                      "Логарифмическая ось X", "Логарифмическая ось Y", "Очистить", "-",
                                      "Анализ зонда", "Логарифмический МНК", "Параметры зонда...",
                                      "Окно производной...", "Усреднять все подъёмы записи"}));
  EXPECT_EQ(Captions(w.N11), (std::vector<std::string>{"Показать отсечки", "Обрезать"}));
  EXPECT_EQ(chart().Title(), "TChart");
  EXPECT_EQ(chart().BottomAxisTitle(), "CH1");
  EXPECT_EQ(chart().LeftAxisTitle(), "CH2");
  // The chart starts in 3D, so the flat-view item N19 starts unticked.
  EXPECT_TRUE(chart().View3D());
  EXPECT_FALSE(w.N19->isChecked());
  EXPECT_FALSE(chart().LeftAxisLog());
  EXPECT_FALSE(chart().BottomAxisLog());
  EXPECT_TRUE(chart().ZoomEnabled());
  EXPECT_FALSE(w.Processed);
  EXPECT_FALSE(w.Cuts.CutsShown);
  // The default cut positions 0.1 and 0.9 are fractions of the plot width.
  EXPECT_EQ(w.Cuts.Cut1Pos, 0.1);
  EXPECT_EQ(w.Cuts.Cut2Pos, 0.9);
  EXPECT_EQ(w.OpenDialogCSV.filter, "CSV files|*.csv");
  EXPECT_EQ(w.OpenDialogDat.filter, "DAT files|*.dat");
}

// ---- loading ----

TEST_F(VahWindowTest, LoadCommandsFollowTheProcessedRules) {
  // A file that is chosen but cannot be read leaves the curves (and the results of an
  // analysis) as they were; a cancelled dialog still makes room as the command does.
  enum class Answer { Cancel, Raw, Filtered, Dat, Missing, Unreadable };
  // Each case names the command, the Processed flag before it runs, the answer to its dialog, and
  // the series count, Processed flag and message expected after it.
  struct Case {
    const char* name;
    void (TFrmVAH::*command)();
    bool processed;  // before the command; the chart holds one series
    Answer answer;
    int seriesAfter;
    bool processedAfter;
    const char* message;  // "" for none
  };
  // Read across the cases: with Processed set, a cancelled dialog empties the chart, while a file
  // that cannot be read keeps the old curve and Processed. A raw or filtered load that succeeds
  // replaces "old" when Processed was set and joins it otherwise. An open command clears the chart
  // even on cancel.
  const Case cases[] = {
      {"add raw, processed, cancelled", &TFrmVAH::N7Click, true, Answer::Cancel, 0, false, "Файл не выбран!"},
      {"add raw, cancelled", &TFrmVAH::N7Click, false, Answer::Cancel, 1, false, "Файл не выбран!"},
      {"add raw", &TFrmVAH::N7Click, false, Answer::Raw, 2, false, ""},
      {"add raw, processed", &TFrmVAH::N7Click, true, Answer::Raw, 1, false, ""},
      {"add raw, missing", &TFrmVAH::N7Click, false, Answer::Missing, 1, false, "Файл не найден!"},
      {"add raw, processed, unreadable", &TFrmVAH::N7Click, true, Answer::Unreadable, 1, true,
       "Не удалось прочитать запись bad.csv: 'x' is not a valid floating point value"},
      {"open raw", &TFrmVAH::N4Click, false, Answer::Raw, 1, false, ""},
      {"open raw, cancelled", &TFrmVAH::N4Click, false, Answer::Cancel, 0, false, "Файл не выбран!"},
      {"open raw, processed", &TFrmVAH::N4Click, true, Answer::Raw, 1, false, ""},
      {"open raw, missing", &TFrmVAH::N4Click, false, Answer::Missing, 1, false, "Файл не найден!"},
      {"open raw, unreadable", &TFrmVAH::N4Click, false, Answer::Unreadable, 1, false,
       "Не удалось прочитать запись bad.csv: 'x' is not a valid floating point value"},
      {"add dat", &TFrmVAH::dat1Click, false, Answer::Dat, 2, false, ""},
      {"add dat, processed, cancelled", &TFrmVAH::dat1Click, true, Answer::Cancel, 0, false,
       "Файл не выбран!"},
      {"add filtered", &TFrmVAH::N10Click, false, Answer::Filtered, 2, false, ""},
      {"add filtered, processed", &TFrmVAH::N10Click, true, Answer::Filtered, 1, false, ""},
      {"add filtered, missing", &TFrmVAH::N10Click, false, Answer::Missing, 1, false, "Файл не найден!"},
      {"add filtered, processed, cancelled", &TFrmVAH::N10Click, true, Answer::Cancel, 0, false,
       "Файл не выбран!"},
      {"open filtered", &TFrmVAH::N9Click, false, Answer::Filtered, 1, false, ""},
      {"open filtered, processed, cancelled", &TFrmVAH::N9Click, true, Answer::Cancel, 0, false,
       "Файл не выбран!"},
      {"open filtered, missing", &TFrmVAH::N9Click, true, Answer::Missing, 1, true, "Файл не найден!"},
      // A field that is not a number: the general error message names it.
      {"open filtered, unreadable", &TFrmVAH::N9Click, false, Answer::Unreadable, 1, false,
       "'1,2' is not a valid floating point value"},
  };
  const std::string raw = Recording("run7.csv", 20);
  // The leading space in " 1.5" must still be read as a number.
  const std::string filtered = dir.Write("f.csv", "CH1,CH2\r\n 1.5,2\r\n3,4\r\n");
  // The .dat file is tab-separated and has no header line.
  const std::string dat = dir.Write("probe.dat", "0\t1\n-1\t2\n0\t3\n1\t4\n2\t5\n3\t6\n0\t7\n");
  const std::string bad = dir.Write("bad.csv", "t,a,b\r\n0,1,2\r\n1,x,3\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from one curve called "old".
    chart().RemoveAllSeries();
    Curve("old", {1, 2}, {3, 4});
    w.Processed = c.processed;
    // The messages are cleared, so LastMessage is the one this case produced, or empty.
    prompts.messages.clear();
    switch (c.answer) {
      case Answer::Cancel:
        CancelDialog();
        break;
      case Answer::Raw:
        Choose(raw);
        break;
      case Answer::Filtered:
        Choose(filtered);
        break;
      case Answer::Dat:
        Choose(dat);
        break;
      case Answer::Missing:
        Choose(dir.File("nothing.csv"));
        break;
      case Answer::Unreadable:
        Choose(bad);
        break;
    }
    // Commands run inside ErrorGuard; the last case expects the general error text to arrive that
    // way.
    ErrorGuard([&] { (w.*c.command)(); });
    EXPECT_EQ(chart().SeriesCount(), c.seriesAfter);
    EXPECT_EQ(w.Processed, c.processedAfter);
    EXPECT_EQ(prompts.LastMessage(), c.message);
    // Every queued answer must have been taken, so each command opened exactly the dialogs the
    // case expects.
    EXPECT_TRUE(prompts.files.empty());
    ASSERT_FALSE(prompts.fileDialogs.empty());
    EXPECT_EQ(prompts.fileDialogs.back().filter,
              c.command == &TFrmVAH::dat1Click ? "DAT files|*.dat" : "CSV files|*.csv");
    if (*c.message) {
      // Only the cancelled dialog is information; every failure carries the error icon.
      const MessageIcon icon =
          std::string(c.message) == "Файл не выбран!" ? MessageIcon::Information : MessageIcon::Error;
      EXPECT_EQ(prompts.messages.back().icon, icon);
    }
    // When a failed or cancelled command leaves one series, that series is still "old".
    if (c.seriesAfter == 1 && c.answer != Answer::Raw && c.answer != Answer::Filtered &&
        c.answer != Answer::Dat) {
      EXPECT_EQ(chart().Series(0).Title(), "old");
    }
    if (c.answer == Answer::Filtered) {
      EXPECT_EQ(chart().Series(c.seriesAfter - 1).Tag(), kIvFilteredTag);
    }
    if (c.answer == Answer::Raw || c.answer == Answer::Dat) {
      EXPECT_EQ(chart().Series(c.seriesAfter - 1).Tag(), kIvCurveTag);
    }
  }
  // A missing file must not leave a filtered file behind it.
  EXPECT_FALSE(fs::exists(dir.File("nothing - filtered.csv")));
}

TEST_F(VahWindowTest, ARawRecordingBecomesASeriesAndItsFilteredFile) {
  const std::string path = dir.File("iv_recording.csv");
  fs::copy_file(VARNEL_TEST_DATA "/iv_recording.csv", path);
  Choose(path);
  w.N7Click();
  ASSERT_EQ(chart().SeriesCount(), 1);
  const ChartSeries& s = chart().Series(0);
  EXPECT_EQ(s.Title(), "iv_recording");
  // Only the rising part of CH1 becomes the curve: six points with x from -3 to 1.5.
  EXPECT_EQ(Vec(s.Xs()), (std::vector<double>{-3, -2.5, -1.5, -0.5, 0.5, 1.5}));
  EXPECT_EQ(s.Y(0), 2.210873E-04);
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(TempDir::Read(dir.File("iv_recording - filtered.csv")),
            TempDir::Read(VARNEL_TEST_DATA "/iv_recording_filtered.csv"));
  EXPECT_EQ(Status(), "iv_recording: точек — 6; записан файл iv_recording - filtered.csv");
  // The busy cursor must have been restored when the command ends.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Read back, the filtered file gives the same points rounded to 32-bit floats.
  Choose(dir.File("iv_recording - filtered.csv"));
  w.N10Click();
  ASSERT_EQ(chart().SeriesCount(), 2);
  const ChartSeries& back = chart().Series(1);
  EXPECT_EQ(back.Title(), "iv_recording - filtered");
  EXPECT_EQ(back.Tag(), kIvFilteredTag);
  ASSERT_EQ(back.Count(), s.Count());
  for (int i = 0; i < s.Count(); ++i) {
    // The expected value is the curve's value rounded through float and widened back, which is
    // what a file of 32-bit values gives.
    EXPECT_EQ(back.X(i), static_cast<double>(static_cast<float>(s.X(i))));
    EXPECT_EQ(back.Y(i), static_cast<double>(static_cast<float>(s.Y(i))));
  }
}

TEST_F(VahWindowTest, ALinkPlantedUnderTheFilteredFileNameIsReplacedNotWrittenThrough) {
  const std::string path = dir.File("iv_recording.csv");
  fs::copy_file(VARNEL_TEST_DATA "/iv_recording.csv", path);
  fs::create_directory(dir.File("elsewhere"));
  const std::string victim = dir.Write("elsewhere/victim.txt", "precious");
  // A symbolic link sits under the name the filtered file will have and points to a file outside
  // the directory.
  fs::create_symlink(victim, dir.File("iv_recording - filtered.csv"));
  Choose(path);
  w.N7Click();
  EXPECT_TRUE(prompts.messages.empty()) << prompts.LastMessage();
  // The link's target keeps its contents, and the link is replaced by a regular file holding the
  // filtered points.
  EXPECT_EQ(TempDir::Read(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(dir.File("iv_recording - filtered.csv")));
  EXPECT_EQ(TempDir::Read(dir.File("iv_recording - filtered.csv")),
            TempDir::Read(VARNEL_TEST_DATA "/iv_recording_filtered.csv"));
}

TEST_F(VahWindowTest, SaveAllGivesSeriesOfOneTitleAFileEach) {
  Curve("probe", {1}, {1});
  Curve("probe", {2}, {2});
  prompts.folders.push_back(dir.Path());
  w.N16Click();
  // Each point is written as two values with a 14-digit mantissa and a four-digit exponent,
  // separated by a comma and ended with CRLF.
  EXPECT_EQ(TempDir::Read(dir.File("probe_SVD.csv")), " 1.00000000000000E+0000, 1.00000000000000E+0000\r\n");
  // The second series titled "probe" gets " (2)" before "_SVD.csv", so the first file is not
  // overwritten.
  EXPECT_EQ(TempDir::Read(dir.File("probe (2)_SVD.csv")), " 2.00000000000000E+0000, 2.00000000000000E+0000\r\n");
  EXPECT_EQ(prompts.LastMessage(),
            "Данные успешно сохранены!\nСерии с повторяющимися названиями записаны в файлы с номерами:\n"
            "probe (2)_SVD.csv");
}

TEST_F(VahWindowTest, ARecordingWithoutARisingSweepGivesAnEmptySeriesAndSaysSo) {
  struct Case {
    const char* text;
  };
  const Case cases[] = {
      {"t,a,b\r\n0,5,1\r\n1,4,1\r\n2,3,1\r\n3,2,1\r\n"},  // CH1 only falls
      {"t,a,b\r\n0,5,1\r\n"},                             // a single row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    chart().RemoveAllSeries();
    Choose(dir.Write("flat.csv", c.text));
    w.N7Click();
    ASSERT_EQ(chart().SeriesCount(), 1);
    EXPECT_EQ(chart().Series(0).Count(), 0);
    // The filtered file is still written, with its header and no rows.
    EXPECT_EQ(TempDir::Read(dir.File("flat - filtered.csv")), "CH1,CH2\r\n");
    EXPECT_EQ(Status(),
              "flat: в записи нет восходящей развёртки, кривая пуста; записан файл flat - filtered.csv");
    EXPECT_TRUE(prompts.messages.empty());
  }
}

TEST_F(VahWindowTest, ARecordingThatCannotBeReadSaysWhyAndTheChartKeepsItsCurves) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;  // the status line after "<file name>: "
  };
  // A long binary CH1 field: no line end, no comma, no NUL.
  std::string binary = "t,a,b\n0,1,2\n1,";
  for (int i = 0; i < 3000; ++i) {
    const char ch = static_cast<char>(1 + i * 7 % 255);
    binary += ch == '\n' || ch == ',' ? 'z' : ch;
  }
  binary += ",3\n";
  const Case cases[] = {
      {"missing", "", "File not found"},
      {"not a number", "t,a,b\r\n0,1,2\r\n1,x,3\r\n", "'x' is not a valid floating point value"},
      {"NaN", "t,a,b\r\n0,1,2\r\n1,NaN,3\r\n", "'NaN' is not a valid floating point value"},
      {"Inf", "t,a,b\r\n0,-1,2\r\n1,2,inf\r\n2,3,4\r\n", "'inf' is not a valid floating point value"},
      {"empty", "", "'' is not a valid floating point value"},
      {"four fields", "t,a,b\r\n0,-1,2\r\n0.5,1,2,3\r\n1,5,0\r\n",
       "'2,3' is not a valid floating point value"},
      {"binary", binary, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompts.messages.clear();
    const std::string path = dir.File(std::string(c.name) + ".csv");
    // The "missing" case is never written, so it gives "File not found".
    if (std::string(c.name) != "missing") dir.Write(std::string(c.name) + ".csv", c.bytes);
    Curve("kept", {1, 2}, {1, 2});
    const int before = chart().SeriesCount();
    Choose(path);
    // The chart is cleared only for a curve that was read, so a read that fails must leave "kept"
    // and every other series.
    w.N4Click();  // "Обработать и открыть": the chart is cleared only for a curve that was read
    ASSERT_EQ(prompts.messages.size(), 1u);
    // "Файл не найден!" only for a file that is not there; otherwise the status line's reason.
    if (std::string(c.name) == "missing")
      EXPECT_EQ(prompts.messages[0].text, "Файл не найден!");
    else
      EXPECT_EQ(prompts.messages[0].text, "Не удалось прочитать запись " + Status());
    EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(chart().SeriesCount(), before);
    EXPECT_EQ(chart().Series(0).Title(), "kept");
    // No filtered file is written for a recording that failed.
    EXPECT_FALSE(fs::exists(dir.File(std::string(c.name) + " - filtered.csv")));
    const std::string prefix = std::string(c.name) + ".csv: ";
    // The status line begins with the file name and ": ", followed by the reason.
    ASSERT_EQ(Status().substr(0, prefix.size()), prefix);
    if (c.reason) {
      EXPECT_EQ(Status().substr(prefix.size()), c.reason);
    } else {
      // A binary line is named, shortened and without control characters.
      EXPECT_NE(Status().find("is not a valid floating point value"), std::string::npos) << Status();
      // The shortened status line stays under 200 characters, and no character in it has a code
      // below 32.
      EXPECT_LT(QString::fromStdString(Status()).size(), 200);
      for (QChar ch : QString::fromStdString(Status())) EXPECT_GE(ch.unicode(), 32);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

TEST_F(VahWindowTest, AHugeRecordingIsRefusedBeforeItIsRead) {
  const std::string path = dir.File("huge.dat");
  { std::ofstream(path).put('1'); }
  // 2 << 30 bytes is 2 GiB, shown as 2048 MB, twice the 1024 MB limit. The file is refused by its
  // size before any of it is read.
  fs::resize_file(path, std::uintmax_t{2} << 30);  // sparse: takes no room on the disk
  Choose(path);
  w.dat1Click();
  EXPECT_EQ(Status(), "huge.dat: The file is 2048 MB, larger than the 1024 MB a recording may have");
  EXPECT_EQ(prompts.LastMessage(), "Не удалось прочитать запись " + Status());
  EXPECT_EQ(chart().SeriesCount(), 0);
}

TEST_F(VahWindowTest, AFilteredFileWithABadFieldAddsNothingAndNamesTheTextTheFileAndTheLine) {
  const std::string bad = dir.Write("bad.csv", "CH1,CH2\r\n1,2\r\n3,abc\r\n");
  Choose(bad);
  w.N10->trigger();
  EXPECT_EQ(prompts.LastMessage(), "'abc' is not a valid floating point value");
  EXPECT_EQ(prompts.LastDetail(), "Файл: " + bad + "\nСтрока: 3");
  EXPECT_EQ(chart().SeriesCount(), 0);
  // Every other error of the command names the file too: a value beyond the float range, a
  // file too large, a file missing (in the status line, beside the usual message).
  const std::string huge = dir.Write("huge.csv", "CH1,CH2\r\n1e39,2\r\n");
  Choose(huge);
  w.N10->trigger();
  EXPECT_EQ(prompts.LastMessage(), "Floating point overflow");
  EXPECT_EQ(prompts.LastDetail(), "Файл: " + huge + "\nСтрока: 2");
  const std::string big = dir.File("big.csv");
  { std::ofstream(big).put('1'); }
  fs::resize_file(big, std::uintmax_t{2} << 30);  // sparse: takes no room on the disk
  Choose(big);
  w.N10->trigger();
  EXPECT_EQ(prompts.LastDetail(), "Файл: " + big);
  Choose(dir.File("gone.csv"));
  w.N10->trigger();
  EXPECT_EQ(prompts.LastMessage(), "Файл не найден!");
  EXPECT_EQ(Status(), "gone.csv: File not found");
  EXPECT_EQ(chart().SeriesCount(), 0);
  // A binary file: the message names the text, shortened.
  std::string binary = "CH1,CH2\n";
  // 5000 generated bytes follow the header; the message must quote them cut short, under 400
  // characters.
  for (int i = 0; i < 5000; ++i) binary += static_cast<char>(1 + i % 200);
  Choose(dir.Write("bin.csv", binary));
  w.N10->trigger();
  EXPECT_LT(prompts.LastMessage().size(), 400u);
  EXPECT_NE(prompts.LastMessage().find("is not a valid floating point value"), std::string::npos);
  EXPECT_EQ(chart().SeriesCount(), 0);
}

TEST_F(VahWindowTest, AFilteredFileTitleLosesItsLastFourCharactersWhenItNamesCsv) {
  struct Case {
    const char* file;
    const char* title;
  };
  const Case cases[] = {
      {"run7 - filtered.csv", "run7 - filtered"}, {"a.CSV.bak", "a.CSV"}, {"data.txt", "data.txt"}};
  for (const Case& c : cases) {
    // The first line of the file is taken as a header whatever it holds.
    w.AddSeriesFromFilteredFile(dir.Write(c.file, "anything\n1,2\n"));
    EXPECT_EQ(chart().Series(chart().SeriesCount() - 1).Title(), c.title);
  }
}

// ---- saving, closing, view ----

TEST_F(VahWindowTest, PicturesGoThroughTheSharedDialog) {
  Curve("a", {0, 1, 2}, {1, 3, 2});
  // The window is given a fixed size, so the picture has room to be drawn.
  w.resize(500, 400);
  CancelDialog();
  w.N13Click();
  EXPECT_EQ(prompts.LastMessage(), "Сохранение не произведено!");
  EXPECT_EQ(prompts.messages.back().icon, MessageIcon::Information);
  EXPECT_EQ(prompts.fileDialogs.back().fileName, "ChartVAHCurves");
  EXPECT_EQ(prompts.fileDialogs.back().title, "Сохранить спектры как");
  EXPECT_TRUE(prompts.fileDialogs.back().overwritePrompt);

  prompts.messages.clear();
  // Filter index 9 names no picture type, so nothing is saved and the command says so.
  Choose(dir.File("x.bmp"), 9);
  w.N13Click();
  EXPECT_EQ(prompts.LastMessage(), "Сохранение не произведено!");
  EXPECT_FALSE(fs::exists(dir.File("x.bmp")));

  prompts.messages.clear();
  Choose(dir.File("vah.bmp"), 1);
  w.N13Click();
  EXPECT_TRUE(prompts.messages.empty());
  // A BMP file starts with "BM".
  EXPECT_EQ(TempDir::Read(dir.File("vah.bmp")).substr(0, 2), "BM");
  Choose(dir.File("vah.emf"), 2);
  w.N13Click();
  // An EMF file carries the signature " EMF" at byte 40 of its header.
  EXPECT_EQ(TempDir::Read(dir.File("vah.emf")).substr(40, 4), " EMF");
  // The dialog remembers the type chosen for the next window that saves.
  EXPECT_EQ(dialogs.SaveChartDialog.filterIndex, 2);
}

TEST_F(VahWindowTest, SaveAllWritesEverySeriesOnlyWhenThereAreAny) {
  // With no series on the chart, no folder is asked for and no message is shown.
  w.N16Click();  // no folder is asked for
  EXPECT_TRUE(prompts.messages.empty());
  Curve("probe1", {1.5, 0}, {-0.25, 312.5});
  // An empty title gives the file "_SVD.csv".
  Curve("", {1}, {2});
  prompts.folders.push_back(dir.Path());
  w.N16Click();
  EXPECT_EQ(TempDir::Read(dir.File("probe1_SVD.csv")),
            " 1.50000000000000E+0000,-2.50000000000000E-0001\r\n"
            " 0.00000000000000E+0000, 3.12500000000000E+0002\r\n");
  EXPECT_TRUE(fs::exists(dir.File("_SVD.csv")));
  EXPECT_EQ(prompts.LastMessage(), "Данные успешно сохранены!");
  // A cancelled folder dialog saves nothing and says so.
  prompts.folders.push_back(std::nullopt);
  w.N16Click();
  EXPECT_EQ(prompts.LastMessage(), "Не выбрана папка для сохранения файлов!");
}

TEST_F(VahWindowTest, ExitHidesTheWindowAndKeepsItsChart) {
  Curve("a", {0, 1}, {1, 2});
  w.Processed = true;
  w.show();
  // N2Click hides the window without clearing it, so the curve and Processed are still there when
  // it is shown again.
  w.N2Click();
  EXPECT_FALSE(w.isVisible());
  w.show();
  EXPECT_EQ(chart().SeriesCount(), 1);
  EXPECT_TRUE(w.Processed);
}

TEST_F(VahWindowTest, ClearKeepsProcessedAndTheNextFilteredLoadClearsIt) {
  // The ramp has 600 points, more than the default derivative window of 500 samples.
  Ramp("a", 600, 0, 10);
  w.N17Click();
  EXPECT_TRUE(w.Processed);
  // Clearing leaves Processed as it was, and only the next filtered load resets it.
  w.N8Click();
  EXPECT_EQ(chart().SeriesCount(), 0);
  EXPECT_TRUE(w.Processed);
  Choose(dir.Write("f.csv", "CH1,CH2\n1,2\n"));
  w.N10Click();
  EXPECT_FALSE(w.Processed);
  EXPECT_EQ(chart().SeriesCount(), 1);
}

TEST_F(VahWindowTest, FlatViewAndCutLinesSwitchTheLook) {
  w.N19Click();
  EXPECT_FALSE(chart().View3D());
  EXPECT_TRUE(w.N19->isChecked());
  w.N19Click();
  EXPECT_TRUE(chart().View3D());
  w.N18Click();  // showing the lines makes the chart flat
  EXPECT_TRUE(w.Cuts.CutsShown);
  EXPECT_TRUE(w.N18->isChecked());
  EXPECT_FALSE(chart().View3D());
  EXPECT_TRUE(w.N19->isChecked());
  // Hiding the lines again brings the 3D view back and unticks N19.
  w.N18Click();
  EXPECT_FALSE(w.Cuts.CutsShown);
  EXPECT_TRUE(chart().View3D());
  EXPECT_FALSE(w.N19->isChecked());
  // Through the menu, where Qt ticks the item itself, the tick still follows the state.
  w.N19->trigger();
  EXPECT_FALSE(chart().View3D());
  EXPECT_TRUE(w.N19->isChecked());
}

TEST_F(VahWindowTest, LogarithmicYDeletesNegativePointsForGood) {
  Curve("a", {0, 1, 2, 3, 4}, {-1, 0, 2, -3, 5});
  Curve("all negative", {0, 1}, {-1, -2});
  Curve("zeros", {0, 1}, {0, 0});
  w.X1Click();  // the x axis removes nothing
  EXPECT_TRUE(chart().BottomAxisLog());
  EXPECT_TRUE(w.X1->isChecked());
  EXPECT_EQ(chart().Series(0).Count(), 5);
  w.X1Click();
  EXPECT_FALSE(chart().BottomAxisLog());

  // Points with y below 0 are removed: "a" keeps 0, 2 and 5 at x 1, 2 and 4, "all negative" is
  // left empty, and "zeros" keeps both of its points.
  w.Y1Click();
  EXPECT_TRUE(chart().LeftAxisLog());
  EXPECT_TRUE(w.Y1->isChecked());
  EXPECT_EQ(Vec(chart().Series(0).Xs()), (std::vector<double>{1, 2, 4}));
  EXPECT_EQ(Vec(chart().Series(0).Ys()), (std::vector<double>{0, 2, 5}));
  ASSERT_EQ(chart().SeriesCount(), 3);
  EXPECT_EQ(chart().Series(1).Count(), 0);
  EXPECT_EQ(chart().Series(2).Count(), 2);
  w.show();
  chart().RepaintNow();  // empty and all-zero series on a log axis draw without harm

  // Switching the axis back to linear does not restore the removed points, so "a" keeps 3.
  w.Y1Click();
  EXPECT_FALSE(chart().LeftAxisLog());
  EXPECT_EQ(chart().Series(0).Count(), 3);
}

// ---- cut lines and trimming ----

TEST_F(VahWindowTest, APressGrabsALineWithinFivePixels) {
  struct Case {
    const char* name;
    double p1, p2;
    int offset;  // from the first line's pixel
    bool drag1, drag2;
  };
  // A line is grabbed within 4 pixels but not at 5, so the reach is under 5 pixels. Lines at 0.5
  // and 0.505 stand a few pixels apart; a press 1 pixel from the first falls within reach of both,
  // and the first line wins.
  const Case cases[] = {
      {"4 pixels right of the first", 0.1, 0.9, 4, true, false},
      {"4 pixels left of the first", 0.1, 0.9, -4, true, false},
      {"5 pixels from both", 0.1, 0.9, 5, false, false},
      {"both within reach: the first", 0.5, 0.505, 1, true, false},
  };
  Ramp("a", 200, 0, 10);
  ShowLaidOut();
  w.N18Click();
  chart().RepaintNow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w.Cuts.Cut1Pos = c.p1;
    w.Cuts.Cut2Pos = c.p2;
    Mouse(QEvent::MouseButtonPress, w.GetCut1() + c.offset);
    EXPECT_EQ(w.Cuts.DraggingCut1, c.drag1);
    EXPECT_EQ(w.Cuts.DraggingCut2, c.drag2);
    // Zoom is disabled exactly while a line is dragged, so the press starts no zoom rectangle.
    EXPECT_EQ(chart().ZoomEnabled(), !(c.drag1 || c.drag2));
    Mouse(QEvent::MouseButtonRelease, w.GetCut1() + c.offset);
    EXPECT_FALSE(w.Cuts.DraggingCut1 || w.Cuts.DraggingCut2);
    EXPECT_TRUE(chart().ZoomEnabled());
  }
  // The second line.
  w.Cuts.Cut1Pos = 0.1;
  w.Cuts.Cut2Pos = 0.9;
  Mouse(QEvent::MouseButtonPress, w.GetCut2() - 3);
  EXPECT_TRUE(w.Cuts.DraggingCut2);
  EXPECT_FALSE(chart().ZoomEnabled());
  Mouse(QEvent::MouseButtonRelease, w.GetCut2() - 3);
  // Hidden lines grab nothing.
  w.N18Click();
  Mouse(QEvent::MouseButtonPress, w.GetCut1());
  EXPECT_FALSE(w.Cuts.DraggingCut1);
  Mouse(QEvent::MouseButtonRelease, w.GetCut1());
}

TEST_F(VahWindowTest, DraggingALineMovesItWithoutZoomingAndLeavingThePlotEndsTheDrag) {
  Ramp("a", 200, 0, 10);
  ShowLaidOut();
  w.N18Click();
  chart().RepaintNow();
  const QCPRange before = chart().Plot()->xAxis->range();
  const int x0 = w.GetCut1();
  Mouse(QEvent::MouseButtonPress, x0);
  // The move also shifts 60 pixels down, but only x moves the line.
  Mouse(QEvent::MouseMove, x0 + 60, Qt::LeftButton, chart().PlotRect().center().y() + 60);
  EXPECT_EQ(w.GetCut1(), x0 + 60);
  Mouse(QEvent::MouseButtonRelease, x0 + 60, Qt::LeftButton, chart().PlotRect().center().y() + 60);
  // The press began no zoom rectangle: the range is what it was.
  EXPECT_EQ(chart().Plot()->xAxis->range(), before);
  EXPECT_EQ(w.GetCut1(), x0 + 60);

  // Out of the plot area the drag ends, and coming back does not resume it.
  const int x2 = w.GetCut2();
  Mouse(QEvent::MouseButtonPress, x2);
  Mouse(QEvent::MouseMove, x2 + 2);
  // The pointer moves 3 pixels left of the plot area.
  Mouse(QEvent::MouseMove, chart().PlotRect().left() - 3);
  EXPECT_FALSE(w.Cuts.DraggingCut2);
  EXPECT_TRUE(chart().ZoomEnabled());
  Mouse(QEvent::MouseMove, x2 - 40);
  // The line stays where the last move inside the plot left it, at x2 + 2.
  EXPECT_EQ(w.GetCut2(), x2 + 2);
  Mouse(QEvent::MouseButtonRelease, x2 - 40);
}

TEST_F(VahWindowTest, ADragRedrawsTheOverlayAndNeverTheData) {
  Ramp("a", 5000, 0, 10);
  ShowLaidOut();
  w.N18Click();
  chart().RepaintNow();
  QApplication::processEvents();
  int fullDrawings = 0, overlayDrawings = 0;
  QObject::connect(chart().Plot(), &QCustomPlot::afterReplot, [&] { ++fullDrawings; });
  chart().AddOverlayPainter([&](QPainter&) { ++overlayDrawings; });
  const int x0 = w.GetCut1();
  Mouse(QEvent::MouseButtonPress, x0);
  for (int step = 1; step <= 10; ++step) Mouse(QEvent::MouseMove, x0 + 3 * step);
  Mouse(QEvent::MouseButtonRelease, x0 + 30);
  QApplication::processEvents();
  EXPECT_EQ(w.GetCut1(), x0 + 30);
  EXPECT_GE(overlayDrawings, 10);  // each move shows the line where it is now
  EXPECT_EQ(fullDrawings, 0);
  // The moved line is on the picture of the widget.
  const QImage shown = chart().Plot()->grab().toImage();
  const int y = chart().PlotRect().center().y();
  // The cut line is drawn in pure blue, so that pixel shows the line has moved.
  EXPECT_EQ(shown.pixelColor(x0 + 30, y), QColor(0, 0, 255));
}

TEST_F(VahWindowTest, TheStatusLineSaysWhatEveryCommandDid) {
  // A 1200-step rise gives a curve with more than 500 points, so the derivative command has enough
  // points for its window.
  Choose(Recording("run7.csv", 1200));
  w.N7Click();
  ShowLaidOut();
  const std::string loaded = Status();
  struct Case {
    const char* name;
    std::function<void()> command;
    const char* starts;  // the status line begins so, then " — " and what the chart holds
  } cases[] = {
      {"trim without lines", [&] { w.N20Click(); }, "Обрезать: сначала покажите отсечки"},
      {"show cut lines", [&] { w.N18Click(); }, "Отсечки показаны: x1 = "},
      {"trim", [&] { chart().RepaintNow(); w.N20Click(); }, "Обрезано по CH1 от "},
      {"flat view", [&] { w.N19Click(); }, "Объёмный вид"},
      {"log x", [&] { w.X1Click(); }, "Ось X логарифмическая"},
      {"log x off", [&] { w.X1Click(); }, "Ось X линейная"},
      {"reflect unprocessed", [&] { w.N14Click(); }, "Развернуть: нужны результаты обработки"},
      {"fit", [&] { w.N12Click(); }, "Линейный МНК: прямых — 1"},
      {"derivative", [&] { w.N17Click(); }, "Первая производная"},
      {"reflect", [&] { w.N14Click(); }, "Кривые развёрнуты"},
      {"log y", [&] { w.Y1Click(); }, "Ось Y логарифмическая, удалено точек с y < 0: "},
      {"remove a curve", [&] { w.ChartVAHClickSeries(0, Qt::RightButton); }, "Удалена кривая «run7»"},
      {"all sweeps", [&] { w.NAllSweepsClick(); }, "Подъёмы записей усредняются"},
      {"first sweep", [&] { w.NAllSweepsClick(); }, "Берётся первый подъём записи"},
      {"clear", [&] { w.N8Click(); }, "График очищен"},
  };
  std::string last = loaded;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.command();
    EXPECT_EQ(Status().rfind(c.starts, 0), 0u) << Status();
    EXPECT_NE(Status().find(" — кривых на графике: "), std::string::npos) << Status();
    // Each status line must differ from the one before, so every command has written its own.
    EXPECT_NE(Status(), last);
    last = Status();
  }
  EXPECT_EQ(Status(), "График очищен — кривых на графике: 0, точек: 0");
}

TEST_F(VahWindowTest, DraggingACutLineShowsWhereBothLinesStand) {
  // The ramp has 101 points with x from 0 to 100, one unit apart.
  Ramp("a", 101, 0, 100);
  ShowLaidOut();
  w.N18Click();
  chart().RepaintNow();
  QApplication::processEvents();
  int fullDrawings = 0;
  QObject::connect(chart().Plot(), &QCustomPlot::afterReplot, [&] { ++fullDrawings; });
  const int x0 = w.GetCut1();
  Mouse(QEvent::MouseButtonPress, x0);
  Mouse(QEvent::MouseMove, x0 + 40);

  QApplication::processEvents();
  // The expected values are read from the lines' pixels and printed with FormatGeneral(…, 6, 2),
  // as the window prints them.
  const std::string x1 = FormatGeneral(chart().XPixelToValue(w.GetCut1()), 6, 2);
  const std::string x2 = FormatGeneral(chart().XPixelToValue(w.GetCut2()), 6, 2);
  EXPECT_EQ(Status(), "Отсечки: x1 = " + x1 + "; x2 = " + x2);
  // On the chart's overlay, beside each line, and without a drawing of the data.
  chart().RepaintOverlay();
  EXPECT_EQ(w.CutLabels(), (std::vector<std::string>{"x = " + x1, "x = " + x2}));
  EXPECT_EQ(fullDrawings, 0);
  Mouse(QEvent::MouseButtonRelease, x0 + 40);
  chart().RepaintOverlay();
  EXPECT_TRUE(w.CutLabels().empty()) << "the values show while a line is dragged";
}

TEST_F(VahWindowTest, TrimKeepsThePointsBetweenTheLines) {
  struct Case {
    const char* name;
    double p1, p2;
  };
  // The lines may be in either order and may lie past the plot edges. The kept range always runs
  // from the smaller position to the larger.
  const Case cases[] = {
      {"in order", 0.25, 0.75}, {"first right of second", 0.75, 0.25}, {"beyond the edges", -0.1, 1.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chart().RemoveAllSeries();
    Ramp("a", 101, 0, 100);
    Curve("left of the range", {0, 1, 2}, {1, 1, 1});
    ShowLaidOut();
    // N18Click toggles the lines, and the shown state carries over from case to case, so it is
    // called only while they are hidden.
    if (!w.Cuts.CutsShown) w.N18Click();
    chart().RepaintNow();
    w.Cuts.Cut1Pos = c.p1;
    w.Cuts.Cut2Pos = c.p2;
    // lo and hi are the x values under the two lines' pixels.
    const double lo = chart().XPixelToValue(std::min(w.GetCut1(), w.GetCut2()));
    const double hi = chart().XPixelToValue(std::max(w.GetCut1(), w.GetCut2()));
    w.N20Click();
    // After a trim both lines return to the plot edges, at 0 and 1.
    EXPECT_EQ(w.Cuts.Cut1Pos, 0);
    EXPECT_EQ(w.Cuts.Cut2Pos, 1);
    ASSERT_EQ(chart().SeriesCount(), 2);
    const ChartSeries& a = chart().Series(0);
    std::vector<double> expected;
    for (int i = 0; i <= 100; ++i)
      if (i >= lo && i <= hi) expected.push_back(i);
    EXPECT_EQ(Vec(a.Xs()), expected);
    EXPECT_EQ(a.Count(), static_cast<int>(a.Ys().size()));
    // A curve with no point in the range stays on the chart, empty.
    EXPECT_EQ(chart().Series(1).Count(), lo > 2 ? 0 : 3);
    // A second trim removes only points outside the range shown: none.
    chart().RepaintNow();
    w.N20Click();
    EXPECT_EQ(Vec(chart().Series(0).Xs()), expected);
  }
}

TEST_F(VahWindowTest, TrimNeedsShownLinesAndSeries) {
  // The lines are shown but the chart has no series, so the trim does nothing and Cut1Pos keeps
  // 0.3.
  w.N18Click();
  w.Cuts.Cut1Pos = 0.3;
  w.N20Click();  // no series
  EXPECT_EQ(w.Cuts.Cut1Pos, 0.3);
  Ramp("a", 11, 0, 10);
  // The lines are now hidden, so the trim leaves all 11 points.
  w.N18Click();  // hidden
  w.N20Click();
  EXPECT_EQ(chart().Series(0).Count(), 11);
  EXPECT_EQ(w.Cuts.Cut1Pos, 0.3);
}

TEST_F(VahWindowTest, ARightClickOnASeriesRemovesIt) {
  Curve("a", {0, 10}, {0, 10});
  Curve("b", {0, 10}, {10, 0});
  ShowLaidOut();
  const auto at = [&](double x, double y) {
    return QPoint(static_cast<int>(chart().XValueToPixel(x)), static_cast<int>(chart().YValueToPixel(y)));
  };
  // The point (2, 8) lies on "b", where y = 10 - x, and away from "a", where y = x.
  const QPoint onB = at(2, 8);
  // A left click on a series removes nothing.
  Mouse(QEvent::MouseButtonPress, onB.x(), Qt::LeftButton, onB.y());
  Mouse(QEvent::MouseButtonRelease, onB.x(), Qt::LeftButton, onB.y());
  EXPECT_EQ(chart().SeriesCount(), 2);
  Mouse(QEvent::MouseButtonPress, onB.x(), Qt::RightButton, onB.y());
  Mouse(QEvent::MouseButtonRelease, onB.x(), Qt::RightButton, onB.y());
  ASSERT_EQ(chart().SeriesCount(), 1);
  EXPECT_EQ(chart().Series(0).Title(), "a");
}

// ---- analysis ----

TEST_F(VahWindowTest, LinearFitDrawsOneLinePerCurveAndReplacesEarlierLines) {
  // The points of "a" lie on y = 2x + 1, so A = 2 and B = 1.
  ChartSeries& a = Curve("a", {0, 1, 2}, {1, 3, 5});
  const QColor colour = a.Color();
  // For "b", mean x is 2 and mean y is 3, so A = (1·1 + 0 + 1·2) / 2 = 1.5 and B = 3 - 1.5·2 = 0.
  Curve("b", {1, 2, 3}, {2, 2, 5});
  Curve("empty", {}, {});
  w.N12Click();
  EXPECT_TRUE(w.Processed);
  // Five series: three curves and two lines.
  ASSERT_EQ(chart().SeriesCount(), 5);  // no line for the empty curve
  const ChartSeries& line = chart().Series(3);
  EXPECT_EQ(line.Title().rfind("y=Ax+B; A= 2  B= 1 err= ", 0), 0u) << line.Title();
  EXPECT_EQ(line.Tag(), kIvFitLineTag);
  EXPECT_EQ(line.PenWidth(), 2);
  EXPECT_EQ(line.Color(), colour);
  // The fit line is drawn over the curve's own x values.
  EXPECT_EQ(Vec(line.Xs()), (std::vector<double>{0, 1, 2}));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(line.Y(i), 1 + 2 * i, 1e-9);
  // B is 0 up to rounding.
  const auto fitOfB = [&](const ChartSeries& s) {
    return s.Title().rfind("y=Ax+B; A= 1.5  B= ", 0) == 0 &&
           s.Title().substr(s.Title().size() - 12) == " err= 0.2833";
  };
  EXPECT_TRUE(fitOfB(chart().Series(4))) << chart().Series(4).Title();
  // A second run fits the curves only, and the chart again holds the curves and two lines.
  w.N12Click();
  ASSERT_EQ(chart().SeriesCount(), 5);
  EXPECT_EQ(chart().Series(2).Title(), "empty");
  EXPECT_EQ(chart().Series(3).Tag(), kIvFitLineTag);
  EXPECT_TRUE(fitOfB(chart().Series(4))) << chart().Series(4).Title();
}

TEST_F(VahWindowTest, DerivativesReplaceTheCurvesOnceAllAreComputed) {
  std::vector<double> x, y;
  // The 600 points are spaced 0.01 apart, with x from 0 to 5.99.
  for (int i = 0; i < 600; ++i) {
    x.push_back(i * 0.01);
    y.push_back(x.back() * x.back());
  }
  const QColor c0 = Curve("parabola", x, y).Color();
  Curve("line", x, std::vector<double>(x.begin(), x.end()));
  // N6Click differentiates twice. At sample 300, where x = 3, the parabola x² gives 2 and the line
  // gives 0.
  w.N6Click();
  EXPECT_TRUE(w.Processed);
  ASSERT_EQ(chart().SeriesCount(), 2);
  EXPECT_EQ(chart().Series(0).Title(), "parabola");
  EXPECT_EQ(chart().Series(0).Color(), c0);
  EXPECT_EQ(chart().Series(0).Tag(), kIvCurveTag);
  EXPECT_EQ(Vec(chart().Series(0).Xs()), x);
  EXPECT_NEAR(chart().Series(0).Y(300), 2, 1e-3);
  EXPECT_NEAR(chart().Series(1).Y(300), 0, 1e-3);
  w.Processed = false;
  // The derivative of the constant 2 is 0.
  w.N17Click();  // the derivative of the derivatives
  EXPECT_TRUE(w.Processed);
  EXPECT_NEAR(chart().Series(0).Y(300), 0, 1e-2);

  // A curve too short for the window: the error names it and nothing changes.
  Curve("short", {0, 1, 2}, {0, 1, 4});
  const std::vector<double> before = Vec(chart().Series(0).Ys());
  w.Processed = false;
  w.N6->trigger();
  EXPECT_NE(prompts.LastMessage().find("«short»"), std::string::npos) << prompts.LastMessage();
  EXPECT_EQ(chart().SeriesCount(), 3);
  EXPECT_EQ(Vec(chart().Series(0).Ys()), before);
  EXPECT_FALSE(w.Processed);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(VahWindowTest, LongWorkShowsABusyCursorAndItsStepsInTheStatusLine) {
  Ramp("a", 600, 0, 10);
  Ramp("b", 600, 0, 10);
  w.show();
  std::vector<std::string> steps;
  std::vector<bool> busy;
  // Each step message is recorded together with whether the cursor was the wait cursor at that
  // moment.
  QObject::connect(w.StatusVAH, &QStatusBar::messageChanged, [&](const QString& m) {
    if (m.isEmpty()) return;
    steps.push_back(m.toStdString());
    busy.push_back(QApplication::overrideCursor() &&
                   QApplication::overrideCursor()->shape() == Qt::WaitCursor);
  });
  w.N6Click();
  // There is one opening message, then one per curve: "1 из 2…" and "2 из 2…".
  EXPECT_EQ(steps,
            (std::vector<std::string>{"Двойное дифференцирование…", "Двойное дифференцирование: 1 из 2…",
                                      "Двойное дифференцирование: 2 из 2…"}));
  EXPECT_EQ(busy, std::vector<bool>(3, true));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // When the command ends, the cursor is restored and the status message is cleared.
  EXPECT_TRUE(w.StatusVAH->currentMessage().isEmpty());
}

TEST_F(VahWindowTest, ReflectionWorksOnProcessedCurvesOnly) {
  Curve("a", {0, 1, 2, 3, 4}, {1, 2, 3, -1, -2});
  Curve("negative", {5, 6, 7}, {-1, -2, -3});
  Curve("empty", {}, {});
  w.N14Click();  // right after loading: nothing
  EXPECT_EQ(chart().Series(0).Count(), 5);
  w.Processed = true;
  // With Processed set, "a" becomes three points with y 3, 2 and 1 at x 0, 1 and 2, "negative"
  // becomes the single point (0, -1), and the empty curve stays empty.
  w.N14Click();
  ASSERT_EQ(chart().SeriesCount(), 3);
  EXPECT_EQ(chart().Series(0).Title(), "a");
  EXPECT_EQ(Vec(chart().Series(0).Xs()), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(Vec(chart().Series(0).Ys()), (std::vector<double>{3, 2, 1}));
  EXPECT_EQ(Vec(chart().Series(1).Xs()), (std::vector<double>{0}));
  EXPECT_EQ(Vec(chart().Series(1).Ys()), (std::vector<double>{-1}));
  EXPECT_EQ(chart().Series(2).Count(), 0);
  EXPECT_TRUE(w.Processed);
}

TEST_F(VahWindowTest, ComparisonScalesEveryCurveAndAddsTheTrimmedReference) {
  struct Case {
    double largestX;
    int referencePoints;
  };
  // The reference keeps 18 points when the largest x is 95 and 33 when it is 900 or 5000, so it is
  // trimmed to the curves' x range.
  const Case cases[] = {{95, 18}, {900, 33}, {5000, 33}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.largestX);
    chart().RemoveAllSeries();
    Curve("a", {10, 50, c.largestX}, {1, 4.66, 2});
    Curve("upside down", {10, 20}, {-1, -2});
    w.Processed = false;
    // Before processing, the comparison does nothing.
    w.N21Click();  // right after loading: nothing
    EXPECT_EQ(chart().SeriesCount(), 2);
    w.Processed = true;
    w.N21Click();
    ASSERT_EQ(chart().SeriesCount(), 3);
    EXPECT_FALSE(chart().View3D());
    EXPECT_TRUE(w.N19->isChecked());
    // Each curve is scaled so its largest y becomes 9.32. For "a", 4.66 × 2 = 9.32; for "upside
    // down", whose largest y is -1, the factor is -9.32, so -2 becomes 18.64.
    EXPECT_EQ(Vec(chart().Series(0).Ys()), (std::vector<double>{2, 9.32, 4}));
    EXPECT_EQ(Vec(chart().Series(1).Ys()), (std::vector<double>{9.32, 18.64}));
    const ChartSeries& t = chart().Series(2);
    EXPECT_EQ(t.Title(), "Theory");
    EXPECT_EQ(t.Color(), QColor(0, 0, 255));
    EXPECT_EQ(t.PenWidth(), 3);
    EXPECT_EQ(t.Count(), c.referencePoints);
    // The reference starts at x = 9.
    EXPECT_EQ(t.X(0), 9);
    EXPECT_TRUE(w.Processed);
  }
}

TEST_F(VahWindowTest, ComparisonChecksEveryCurveBeforeItChangesAny) {
  struct Case {
    const char* title;
    std::vector<double> x, y;
  };
  // A curve whose largest y is 0 cannot be scaled to the target, and an empty curve has no largest
  // y, so either one must stop the whole comparison.
  const Case cases[] = {{"flat", {1, 2}, {0, -1}}, {"empty", {}, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    chart().RemoveAllSeries();
    chart().SetView3D(true);
    Curve("good", {10, 20}, {1, 2});
    Curve(c.title, c.x, c.y);
    w.Processed = true;
    prompts.messages.clear();
    w.N21->trigger();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.LastMessage().find("«" + std::string(c.title) + "»"), std::string::npos)
        << prompts.LastMessage();
    ASSERT_EQ(chart().SeriesCount(), 2);                                  // no reference
    EXPECT_EQ(Vec(chart().Series(0).Ys()), (std::vector<double>{1, 2}));  // nothing scaled
  }
}

}  // namespace
}  // namespace varnel
