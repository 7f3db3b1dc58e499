// How the main window fits its room: the splitter between chart and statistics, small and
// large windows, the screen's area, dark palettes and large fonts.
#include <qcustomplot.h>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>

#include "MainWindowFixture.h"
#include "app/ui/LineTable.h"
#include "app/ui/StatsSplitter.h"
#include "curves/ui/CalcCurve.h"
#include "curves/ui/IntervalSetter.h"
#include "curves/ui/Settings.h"
#include "curves/ui/TemperaturePlot.h"
#include "iv/ui/VAH_tool.h"
#include "platform/StatusBar.h"
#include "platform/StringGrid.h"

namespace varnel::test {
namespace {

TEST(StatsPaneHeight, TheChartGetsTheSpaceFirst) {
  struct {
    int total, wanted, statsMin, chartWanted;
    int stats;
  } cases[] = {
      {700, 170, 80, 320, 170},  // room for both
      {500, 170, 80, 320, 170},  // exactly room
      {450, 170, 80, 320, 130},  // the statistics give way first
      {350, 170, 80, 320, 80},   // down to their minimum
      {200, 170, 80, 320, 80},   // then the chart gives way
      {60, 170, 80, 320, 60},    // never more than there is
      {900, 500, 80, 320, 500},  // a tall panel the user chose stays while the chart has room
      {700, 500, 80, 320, 380}, {700, 40, 80, 320, 80},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StatsPaneHeight(c.total, c.wanted, c.statsMin, c.chartWanted), c.stats)
        << c.total << " " << c.wanted;
}

// Tick labels of an axis as drawn: their rectangles must not overlap.
bool TickLabelsOverlap(QCPAxis* axis) {
  const QFontMetrics fm(axis->tickLabelFont());
  std::vector<QRect> boxes;
  const QVector<double> ticks = axis->tickVector();
  const QVector<QString> labels = axis->tickVectorLabels();
  for (int i = 0; i < ticks.size(); ++i) {
    if (!axis->range().contains(ticks[i])) continue;
    QRect r = fm.boundingRect(labels[i]);
    const int px = static_cast<int>(axis->coordToPixel(ticks[i]));
    r.moveCenter(axis->orientation() == Qt::Horizontal ? QPoint(px, 0) : QPoint(0, px));
    for (const QRect& b : boxes)
      if (b.intersects(r)) return true;
    boxes.push_back(r);
  }
  return false;
}

using WindowLayout = MainWindowTest;

TEST_F(WindowLayout, ASmallWindowShrinksTheStatisticsFirstAndGivesThemBackWhenItGrows) {
  Start("450\r\n460\r\n");
  w->show();
  Open(PeakSpectrum("a.txt", {{450, 1000}, {460, 2000}}));
  const QList<int> start = w->Separator->sizes();
  EXPECT_EQ(start[1], StatsSplitter::kStatsStart);

  w->resize(500, 400);
  QApplication::processEvents();
  const QList<int> small = w->Separator->sizes();
  EXPECT_EQ(small[1], w->Panel2->minimumHeight()) << "the statistics keep only their minimum";
  EXPECT_GE(w->Panel2->minimumHeight(), 3 * w->SGStats->verticalHeader()->defaultSectionSize());
  EXPECT_GT(small[0], 2 * small[1]) << "the chart has the space";
  chart().RepaintNow();
  EXPECT_GT(chart().PlotRect().height(), 120);

  w->resize(959, 752 + w->menuBar()->height());
  QApplication::processEvents();
  EXPECT_EQ(w->Separator->sizes()[1], StatsSplitter::kStatsStart);
}

TEST_F(WindowLayout, AtTheSmallestSizeTheAxisLabelsStandApart) {
  Start("450\r\n");
  w->show();
  Open(Spectrum("a.txt", {{400.5, 10}, {500, 123456}, {699.25, 30}}));
  w->resize(w->minimumSize());
  QApplication::processEvents();
  EXPECT_LE(w->width(), 500);
  EXPECT_LE(w->height(), 400);
  chart().RepaintNow();
  EXPECT_FALSE(TickLabelsOverlap(chart().Plot()->xAxis));
  EXPECT_FALSE(TickLabelsOverlap(chart().Plot()->yAxis));
  EXPECT_GT(chart().PlotRect().height(), 60);
}

TEST_F(WindowLayout, TheWindowOpensWithinTheScreen) {
  Start();
  const QRect area = w->screen()->availableGeometry();
  w->resize(area.width() + 700, area.height() + 500);  // as with a large font or 144 dpi
  KeepWithinScreen(*w);
  EXPECT_LE(w->width(), area.width());
  EXPECT_LE(w->height(), area.height());
  // A window placed off the area is brought into it.
  w->move(area.right() - 10, area.bottom() - 10);
  KeepWithinScreen(*w);
  EXPECT_TRUE(area.contains(w->geometry())) << w->x() << "," << w->y();
}

TEST_F(WindowLayout, EveryWindowOpensWithinTheScreen) {
  // As with a large scale factor: every window's design size is larger than the screen.
  KeepWindowsWithinScreen();
  dir.Write("Coeffs.txt", "2\r\n1 1 100\r\n1 1 200\r\n");
  Start("450\r\n460\r\n");
  Open(PeakSpectrum("a.txt", {{450, 1000}, {460, 2000}}));
  w->N14Click();
  const QRect area = w->screen()->availableGeometry();
  const QSize huge(area.width() + 600, area.height() + 700);
  TFrmCurves& curves = *windows->FrmCurves;
  struct Case {
    const char* name;
    QWidget* window;
    std::function<void()> show;
  } cases[] = {
      {"I-V", windows->FrmVAH.get(), [&] { w->N26Click(); }},
      {"curves", &curves, [&] { w->N16Click(); }},
      {"temperatures", curves.FrmTemperatures.get(), [&] { curves.N14Click(); }},
      {"settings", windows->FrmSettings.get(), [&] { w->N17Click(); }},
      {"ranges dialog", windows->FrmCurves->FrmIntervals, [&] { windows->FrmCurves->FrmIntervals->show(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.window->resize(huge);
    c.show();
    ASSERT_TRUE(c.window->isVisible());
    EXPECT_TRUE(area.contains(c.window->frameGeometry())) << c.window->frameGeometry().width() << "x"
                                                          << c.window->frameGeometry().height();
    c.window->hide();
  }
}

// Installs a look for the whole application while a test runs.
class AppLookScope {
 public:
  AppLookScope() : palette_(QApplication::palette()), font_(QApplication::font()) {}
  ~AppLookScope() {
    QApplication::setPalette(palette_);
    QApplication::setFont(font_);
  }
  AppLookScope(const AppLookScope&) = delete;
  AppLookScope& operator=(const AppLookScope&) = delete;

 private:
  QPalette palette_;
  QFont font_;
};

int Contrast(const QColor& a, const QColor& b) {
  return std::abs(a.lightness() - b.lightness());
}

QPalette DarkPalette() {
  QPalette p;
  p.setColor(QPalette::Window, QColor(45, 45, 48));
  p.setColor(QPalette::WindowText, QColor(230, 230, 230));
  p.setColor(QPalette::Base, QColor(30, 30, 30));
  p.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
  p.setColor(QPalette::Text, QColor(230, 230, 230));
  p.setColor(QPalette::Button, QColor(60, 60, 64));
  p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
  return p;
}

TEST_F(WindowLayout, OnADarkPaletteEveryTextHasAColourToStandOutFrom) {
  AppLookScope look;
  QApplication::setPalette(DarkPalette());
  Start("450\r\n");
  Open(Spectrum("a.txt", {{400, 10}, {500, 20}}));
  for (bool before : {true, false}) {
    if (!before) QApplication::setPalette(QPalette(QColor(240, 240, 240)));  // the desktop changes its look
    SCOPED_TRACE(before ? "dark at the start" : "light later");
    const QTableWidgetItem* header = w->SGStats->item(0, 0);
    ASSERT_NE(header, nullptr);
    EXPECT_GT(Contrast(header->foreground().color(), header->background().color()), 100);
    // The legend lies on the chart's own light panel.
    const QPalette legend = chart().Legend()->palette();
    EXPECT_GT(Contrast(legend.color(QPalette::Text), legend.color(QPalette::Base)), 100);
  }
}

TEST_F(WindowLayout, WithALargeFontRowsAndPanelsHoldTheirTexts) {
  AppLookScope look;
  QFont big("DejaVu Sans");
  big.setPixelSize(22);
  QApplication::setFont(big);
  Start("656.28\r\n");
  w->show();
  QApplication::processEvents();
  EXPECT_GE(w->font().pixelSize(), 22);
  const QFontMetrics fm(w->font());
  // The tolerance and counter panels hold their whole texts.
  for (int i : {0, 1}) {
    const QString text = QString::fromStdString(w->StatusMain->PanelText(i));
    EXPECT_GE(w->StatusMain->PanelWidth(i), fm.horizontalAdvance(text) + 8) << text.toStdString();
  }
  EXPECT_GE(w->StatusMain->height(), fm.height());
  // The line table's titles and rows.
  TValueListEditor& table = *w->ValueListSpectr;
  EXPECT_GE(table.columnWidth(1), table.horizontalHeader()->sectionSizeHint(1));
  EXPECT_GE(table.columnWidth(1), fm.horizontalAdvance("0000.000"));
  EXPECT_GE(table.rowHeight(0), fm.height() + 4);
  EXPECT_GE(table.width(), table.columnWidth(0) + table.columnWidth(1));
  // The statistics grid's first title.
  EXPECT_GE(w->SGStats->columnWidth(0), fm.horizontalAdvance(" N линии"));
  // The design sizes stay the least.
  EXPECT_GE(table.width(), 139);
}

}  // namespace
}  // namespace varnel::test
