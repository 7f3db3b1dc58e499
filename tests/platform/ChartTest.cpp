/*
 * Tests for the Chart widget and the helpers around it. Series are filled through AddSeries, then
 * the chart is shown, laid out with processEvents or RepaintNow, and read back through pixel
 * conversions, hit tests, legend geometry or grabbed images. The order matters: pixel positions
 * such as XValueToPixel only mean something after a repaint has fitted the axes. Most tests build
 * a fresh Chart, so palette colours and series indices start from zero each time. Commands and
 * ErrorGuard are checked through a ScriptedPrompts in scope, which collects the messages they
 * show.
 */
#include <gtest/gtest.h>

#include <qcustomplot.h>
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleFactory>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QScrollBar>
#include <array>
#include <cmath>

#include "platform/Chart.h"
#include "platform/ChartTracer.h"
#include "platform/Commands.h"
#include "platform/ErrorGuard.h"
#include "platform/MenuCheckStyle.h"
#include "platform/Prompts.h"

namespace varnel {
namespace {

// Copies a span into a vector, so EXPECT_EQ can compare it and print both sides when they differ.
std::vector<double> Vec(std::span<const double> s) {
  return {s.begin(), s.end()};
}

TEST(ChartSeries, LinePointsAreSortedAndEqualXKeepTheirOrder) {
  Chart chart;
  ChartSeries& s = chart.AddSeries(SeriesKind::Line);
  const double pts[][2] = {{5, 1}, {3, 2}, {5, 3}, {1, 4}, {3, 5}, {9, 6}};
  for (auto& p : pts) s.Add(p[0], p[1]);
  // Sorting by x is stable. The two points at x = 3 arrived with y 2 then 5, and those at x = 5
  // with 1 then 3, so Ys reads 4, 2, 5, 1, 3, 6.
  EXPECT_EQ(Vec(s.Xs()), (std::vector<double>{1, 3, 3, 5, 5, 9}));
  EXPECT_EQ(Vec(s.Ys()), (std::vector<double>{4, 2, 5, 1, 3, 6}));
  // The bulk path gives the same order.
  ChartSeries& b = chart.AddSeries(SeriesKind::Line);
  std::vector<double> xs, ys;
  for (auto& p : pts) {
    xs.push_back(p[0]);
    ys.push_back(p[1]);
  }
  // The bulk path takes both vectors whole, so they are built in arrival order first and must
  // match Xs and Ys of the point-by-point series.
  b.AddPoints(std::move(xs), std::move(ys));
  EXPECT_EQ(Vec(b.Xs()), Vec(s.Xs()));
  EXPECT_EQ(Vec(b.Ys()), Vec(s.Ys()));
  // Fast lines keep the order of arrival.
  ChartSeries& f = chart.AddSeries(SeriesKind::FastLine);
  for (auto& p : pts) f.Add(p[0], p[1]);
  // A FastLine series stores points unsorted, exactly as Add received them.
  EXPECT_EQ(Vec(f.Xs()), (std::vector<double>{5, 3, 5, 1, 3, 9}));
  // The extremes do not depend on order: 9 is the largest x of the sorted series and 6 the largest
  // y of the unsorted one.
  EXPECT_EQ(s.MaxX(), 9);
  EXPECT_EQ(f.MaxY(), 6);
}

TEST(Chart, SeriesTakeTheFirstFreePaletteColour) {
  Chart chart;
  ChartSeries& a = chart.AddSeries(SeriesKind::Line, "a");
  ChartSeries& b = chart.AddSeries(SeriesKind::Line, "b");
  EXPECT_EQ(a.Color(), Chart::PaletteColor(0));
  EXPECT_EQ(b.Color(), Chart::PaletteColor(1));
  // Removing "a" frees palette index 0. The next series takes that first free index rather than
  // index 2.
  chart.RemoveSeries(0);
  EXPECT_EQ(chart.AddSeries(SeriesKind::Line, "c").Color(), Chart::PaletteColor(0));
  EXPECT_EQ(chart.SeriesCount(), 2);
  // Removal shifts indices down, so "b" is now series 0. The legend appends "c" last, keeping
  // legend rows in series order.
  EXPECT_EQ(chart.Series(0).Title(), "b");
  EXPECT_EQ(chart.Legend()->count(), 2);
  EXPECT_EQ(chart.Legend()->item(1)->text().toStdString(), "c");
}

TEST(Chart, EveryLegendEntryHasRoomForItsOwnTitle) {
  // A short title after long ones must not shorten them (nor a long one after short ones be cut).
  for (const LegendPosition where : {LegendPosition::Top, LegendPosition::Right}) {
    Chart chart;
    chart.resize(736, 600);
    chart.SetLegendPosition(where);
    chart.show();
    for (const char* title : {"probe_run07", "probe_run12", "Theory"})
      chart.AddSeries(SeriesKind::FastLine, title);
    // Lets the shown chart lay out its legend before any entry is measured.
    QApplication::processEvents();
    QListWidget& legend = *chart.Legend();
    for (int i = 0; i < legend.count(); ++i) {
      // Check box, swatch and the whole title, within the cell of a legend at the top.
      int needed = legend.sizeHintForIndex(legend.model()->index(i, 0)).width();
      // In the top position the legend lays entries on a grid, and no cell can be wider than the
      // grid. The requirement is capped at the grid width there.
      if (legend.gridSize().isValid()) needed = std::min(needed, legend.gridSize().width());
      EXPECT_GE(legend.visualItemRect(legend.item(i)).width(), needed)
          << legend.item(i)->text().toStdString();
    }
  }
}

TEST(Chart, LegendCheckBoxShowsAndHidesItsSeries) {
  Chart chart;
  chart.AddSeries(SeriesKind::Line, "a");
  ChartSeries& b = chart.AddSeries(SeriesKind::Line, "b");
  int changed = -1;
  QObject::connect(&chart, &Chart::SeriesVisibilityChanged, [&](int i, bool) { changed = i; });
  // Unchecking the legend row is enough to hide series 1 and to emit SeriesVisibilityChanged with
  // index 1.
  chart.Legend()->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(b.Visible());
  EXPECT_EQ(changed, 1);
  // The link also works the other way: making the series visible checks its legend row again.
  b.SetVisible(true);
  EXPECT_EQ(chart.Legend()->item(1)->checkState(), Qt::Checked);
}

// The rectangles the legend's entries take on screen, after the view laid them out.
std::vector<QRect> LegendEntries(Chart& chart) {
  QListWidget& legend = *chart.Legend();
  // Forces the list view to lay out its items now, so visualItemRect gives current rectangles
  // rather than the last scheduled layout.
  legend.doItemsLayout();
  std::vector<QRect> out;
  for (int i = 0; i < legend.count(); ++i) out.push_back(legend.visualItemRect(legend.item(i)));
  return out;
}

TEST(ChartLegend, EntriesShowTheirWholeTitlesSideBySideAndLongOnesShortenedInTheMiddle) {
  const std::string titles[] = {"Серия А  Дата:12.03.2024  Время:14:05:33",
                                "Серия Б  Дата:12.03.2024  Время:14:07:10",
                                "Серия В  Дата:12.03.2024  Время:14:09:48",
                                "shot_01.txt",
                                "shot_02.txt",
                                "shot_03_после_калибровки_длинное_имя_файла_спектра_номер_три.txt"};
  // At 420 px the longest titles cannot fit and must be shortened. At 1000 px most entries share
  // rows.
  for (int width : {1000, 640, 420}) {
    Chart chart;
    chart.resize(width, 400);
    chart.show();
    for (const std::string& t : titles) chart.AddSeries(SeriesKind::Line, t);
    QApplication::processEvents();
    QListWidget& legend = *chart.Legend();
    const std::vector<QRect> boxes = LegendEntries(chart);
    const QRect view = legend.viewport()->rect();
    const QFontMetrics fm(legend.font());
    for (size_t i = 0; i < boxes.size(); ++i) {
      SCOPED_TRACE(std::to_string(width) + " " + titles[i]);
      // Within the legend's width, and apart from every other entry.
      EXPECT_GE(boxes[i].left(), view.left());
      EXPECT_LE(boxes[i].right(), view.right());
      for (size_t k = i + 1; k < boxes.size(); ++k) EXPECT_FALSE(boxes[i].intersects(boxes[k])) << titles[k];
      const QString title = QString::fromStdString(titles[i]);
      // The tooltip keeps the whole title even when the visible text is shortened.
      EXPECT_EQ(legend.item(static_cast<int>(i))->toolTip(), title);
      // An entry that is not as wide as the legend has room for its whole title.
      if (boxes[i].width() < view.width() - 40) {
        EXPECT_GT(boxes[i].width(), fm.horizontalAdvance(title) + 20);
      }
    }
  }
}

TEST(ChartLegend, ManyEntriesScrollAndTheLegendKeepsThreeRows) {
  Chart chart;
  chart.resize(600, 400);
  chart.show();
  // Two hundred entries are far more than three rows can hold, so the legend must scroll instead
  // of growing.
  for (int i = 0; i < 200; ++i) chart.AddSeries(SeriesKind::Line, "spectrum " + std::to_string(i));
  QApplication::processEvents();
  const std::vector<QRect> boxes = LegendEntries(chart);
  const int rowH = boxes[0].height();
  // Three rows, three spacings and 12 px slack bound the legend's height. With rows of 20 px and
  // spacing 2, that is at most 78 px.
  EXPECT_LE(chart.Legend()->height(), 3 * rowH + 3 * chart.Legend()->spacing() + 12);
  EXPECT_GE(chart.Legend()->viewport()->height(), 3 * rowH);
  // A title changed among the first entries is measured again.
  chart.Series(0).SetTitle(std::string(200, 'x'));
  QApplication::processEvents();
  EXPECT_LE(LegendEntries(chart)[0].right(), chart.Legend()->viewport()->width());
}

TEST(Chart, ClickOnASeriesReportsItWithItsButton) {
  Chart chart;
  chart.resize(800, 600);
  chart.show();
  ChartSeries& s = chart.AddSeries(SeriesKind::Line, "a");
  // Even x get y = 20 and odd x get y = 10, so (40, 20) lies exactly on a vertex of the line.
  for (int i = 0; i <= 100; ++i) s.Add(i, i % 2 ? 10 : 20);
  chart.RepaintNow();
  int hitSeries = -1, hitPoint = -1;
  Qt::MouseButton hitButton = Qt::NoButton;
  QObject::connect(&chart, &Chart::ClickSeries,
                   [&](int si, int pi, Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
                     hitSeries = si;
                     hitPoint = pi;
                     hitButton = b;
                   });
  // Valid only after RepaintNow has fitted the axes to the data.
  const QPoint on(static_cast<int>(chart.XValueToPixel(40)), static_cast<int>(chart.YValueToPixel(20)));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(on), QPointF(on), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  // The press goes to the inner plot widget, which is the one that reports ClickSeries through the
  // chart.
  QApplication::sendEvent(chart.Plot(), &press);
  EXPECT_EQ(hitSeries, 0);
  EXPECT_EQ(hitPoint, 40);
  EXPECT_EQ(hitButton, Qt::RightButton);
  // Far from the line: no series.
  EXPECT_EQ(chart.SeriesAt(QPoint(on.x(), static_cast<int>(chart.YValueToPixel(9.6)))).series, -1);
  // Pixels and values convert both ways.
  EXPECT_NEAR(chart.XPixelToValue(chart.XValueToPixel(37.5)), 37.5, 1e-9);
}

// CIELAB of an sRGB colour (D65), and the relative luminance for the contrast ratio.
std::array<double, 3> Lab(const QColor& c, double* luminance = nullptr) {
  // The sRGB transfer curve to linear light. For example, channel 10 gives 10/255 ≈ 0.0392, which
  // is below the 0.04045 knee, so the result is 0.0392/12.92 ≈ 0.00304.
  auto lin = [](int v) {
    const double x = v / 255.0;
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  const double r = lin(c.red()), g = lin(c.green()), b = lin(c.blue());
  // X and Z are divided by the D65 white point, so white gives X = Y = Z = 1 and therefore L =
  // 100, a = b = 0.
  const double X = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, Y = 0.2126 * r + 0.7152 * g + 0.0722 * b,
               Z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  if (luminance) *luminance = Y;
  // Cube root above (6/29)^3 = 216/24389 ≈ 0.008856, and the linear segment below it. The two
  // pieces meet at that threshold.
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : t * 841.0 / 108 + 4.0 / 29; };
  return {116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
}

TEST(Chart, ThePaletteHoldsClearlyDistinctColoursReadableOnWhiteAndCycles) {
  const int n = Chart::PaletteSize();
  ASSERT_GE(n, 10);
  for (int i = 0; i < n; ++i) {
    const QColor c = Chart::PaletteColor(i);
    double y = 0;
    const auto lab = Lab(c, &y);
    // The contrast ratio against white is (1 + 0.05)/(Y + 0.05). Requiring at least 3 means Y ≤
    // 0.3.
    EXPECT_GE(1.05 / (y + 0.05), 3.0) << "too light on white: " << c.name().toStdString();
    EXPECT_NE(c, QColor(Qt::white));
    EXPECT_NE(c, QColor(Qt::black));
    for (int j = 0; j < i; ++j) {
      const auto other = Lab(Chart::PaletteColor(j));
      // Plain Euclidean distance in Lab. Every pair of palette colours must be at least 25 apart.
      const double d = std::hypot(lab[0] - other[0], lab[1] - other[1], lab[2] - other[2]);
      EXPECT_GE(d, 25) << c.name().toStdString() << " and " << Chart::PaletteColor(j).name().toStdString();
    }
  }
  // Once every colour is taken, the series go round the palette again, past its pure red
  // (which the spectrum colour rules would turn into a random colour each round).
  Chart chart;
  for (int i = 0; i < n; ++i) EXPECT_EQ(chart.AddSeries(SeriesKind::Line).Color(), Chart::PaletteColor(i)) << i;
  // After n series the index cycles over 1..n−1 and skips 0. With n = 12: i = 12 gives 1 + 11 % 11
  // = 1, i = 22 gives 11, and i = 23 gives 1 again.
  for (int i = n; i < 3 * n; ++i)
    EXPECT_EQ(chart.AddSeries(SeriesKind::Line).Color(), Chart::PaletteColor(1 + (i - 1) % (n - 1))) << i;
}

TEST(Chart, ARecolouredSeriesFreesItsPaletteColour) {
  Chart chart;
  ChartSeries& a = chart.AddSeries(SeriesKind::Line, "a");
  a.SetColor(QColor(1, 2, 3));
  // The custom colour replaced palette index 0 for "a", so 0 counts as free again and "b" takes
  // it.
  EXPECT_EQ(chart.AddSeries(SeriesKind::Line, "b").Color(), Chart::PaletteColor(0));
  EXPECT_EQ(chart.AddSeries(SeriesKind::Line, "c").Color(), Chart::PaletteColor(1));
  // Removing every series frees every palette colour, so numbering starts over at index 0.
  chart.RemoveAllSeries();
  EXPECT_EQ(chart.AddSeries(SeriesKind::Line, "d").Color(), Chart::PaletteColor(0));
}

TEST(Chart, EverySeriesUnderTheMouseIsFoundInChartOrder) {
  Chart chart;
  chart.resize(800, 600);
  chart.show();
  // Two lines that cross at x = 50, and one far away.
  ChartSeries& up = chart.AddSeries(SeriesKind::Line, "up");
  // This series sits at y = 200 between the other two in chart order. It is never near the cross,
  // so it tests that results skip it.
  ChartSeries& far = chart.AddSeries(SeriesKind::FastLine, "far");
  ChartSeries& down = chart.AddSeries(SeriesKind::Line, "down");
  for (int i = 0; i <= 100; ++i) {
    up.Add(i, i);
    far.Add(i, 200);
    down.Add(i, 100 - i);
  }
  chart.RepaintNow();
  // "up" (y = x) and "down" (y = 100 − x) meet at (50, 50), point index 50 in both.
  const QPoint cross(static_cast<int>(chart.XValueToPixel(50)), static_cast<int>(chart.YValueToPixel(50)));
  const auto hits = chart.SeriesAllAt(cross);
  ASSERT_EQ(hits.size(), 2u);
  // Hits come in chart order, series 0 before series 2, each with the nearest point index.
  EXPECT_EQ(hits[0].series, 0);
  EXPECT_EQ(hits[0].point, 50);
  EXPECT_EQ(hits[1].series, 2);
  EXPECT_EQ(hits[1].point, 50);
  // The single hit test gives the one on top.
  EXPECT_EQ(chart.SeriesAt(cross).series, 2);
  // A hidden series is not under the mouse.
  down.SetVisible(false);
  // The hidden series drops out; one hit remains. A point off the widget gives no hits at all.
  EXPECT_EQ(chart.SeriesAllAt(cross).size(), 1u);
  EXPECT_TRUE(chart.SeriesAllAt(QPoint(-5, -5)).empty());
}

TEST(Chart, OverlayPaintersDrawInOrderUntilRemoved) {
  Chart chart;
  chart.resize(400, 300);
  chart.show();
  std::string order;
  // AddOverlayPainter returns an id, and RemoveOverlayPainter takes that id. Painters run in the
  // order they were added.
  const int a = chart.AddOverlayPainter([&](QPainter&) { order += "a"; });
  chart.AddOverlayPainter([&](QPainter&) { order += "b"; });
  chart.RepaintOverlay();
  EXPECT_EQ(order, "ab");
  chart.RemoveOverlayPainter(a);
  order.clear();
  chart.RepaintOverlay();
  EXPECT_EQ(order, "b");
}

// Counts the pixels of an image that have exactly colour c.
int CountColour(const QImage& img, QColor c) {
  // Only exact matches count, so antialiased or blended edge pixels are left out.
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == c;
  return n;
}

TEST(Chart, RenderPaintsTheSeriesButNotTheOverlayAndKeepsTheScreenLayout) {
  Chart chart;
  chart.resize(500, 400);
  chart.show();
  chart.SetTitle("Спектры");
  ChartSeries& s = chart.AddSeries(SeriesKind::Line, "a");
  s.SetColor(QColor(0, 0, 255));
  // A sawtooth climbing 0..99 ten times, giving many blue line pixels across the plot.
  for (int i = 0; i <= 1000; ++i) s.Add(i, (i % 100) * 1.0);
  // This overlay would cover everything in red. Zero red pixels after Render shows that overlays
  // are left out of rendering.
  chart.AddOverlayPainter([](QPainter& p) { p.fillRect(QRect(0, 0, 2000, 2000), QColor(255, 0, 0)); });
  chart.RepaintNow();
  const QRect before = chart.PlotRect();
  QImage img(900, 700, QImage::Format_RGB32);
  // A black background makes any painting outside the target rectangle visible at the checked
  // corners.
  img.fill(Qt::black);
  {
    QPainter p(&img);
    chart.Render(p, QRect(50, 50, 800, 600));
  }
  EXPECT_GT(CountColour(img, QColor(0, 0, 255)), 500);
  EXPECT_EQ(CountColour(img, QColor(255, 0, 0)), 0);
  // Nothing is painted outside the target.
  EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(880, 680), QColor(Qt::black));
  // Rendering at 800×600 must not leave the on-screen plot laid out at the render size.
  EXPECT_EQ(chart.PlotRect(), before);
}

TEST(Chart, ARenderedLegendOfManySeriesLeavesTheChartItsRoom) {
  Chart chart;
  chart.resize(500, 400);
  ChartSeries& data = chart.AddSeries(SeriesKind::Line, "data");
  data.SetColor(QColor(0, 0, 255));
  for (int i = 0; i <= 100; ++i) data.Add(i, i);
  for (int i = 0; i < 300; ++i)
    chart.AddSeries(SeriesKind::Line, "spectrum " + std::to_string(i)).SetColor(Qt::gray);
  QImage img(600, 450, QImage::Format_RGB32);
  {
    QPainter p(&img);
    chart.Render(p, img.rect());
  }
  // The legend takes at most the top third; the data line runs through the rest.
  const QImage lower = img.copy(0, 150, 600, 300);
  EXPECT_GT(CountColour(lower, QColor(0, 0, 255)), 150);
}

// Whether a label of series i is drawn anywhere: its hit test answers somewhere in the plot.
bool LabelShown(const Chart& chart, int i) {
  const QRect r = chart.PlotRect();
  // Samples every second pixel in both directions over the plot rectangle.
  for (int y = r.top(); y <= r.bottom(); y += 2)
    for (int x = r.left(); x <= r.right(); x += 2)
      if (chart.MarkAt(i, QPoint(x, y)) >= 0) return true;
  return false;
}

TEST(ChartMarks, ALabelOverlappingAnotherWaitsForRoomAndIsNeverLost) {
  Chart chart;
  chart.resize(600, 400);
  chart.show();
  // Two series with a peak at the same point, a little apart in height: their labels overlap.
  for (double top : {1000.0, 990.0}) {
    ChartSeries& s = chart.AddSeries(SeriesKind::Line);
    // Peaks of 1000 and 990 at the same x. At full scale the two label positions lie only a few
    // pixels apart.
    for (int i = 0; i <= 100; ++i) s.Add(i, i == 50 ? top : 0);
    s.SetMarksVisible(true);
    // Each label reads its point's y as an integer, "1000" and "990".
    s.MarkText = [](const ChartSeries& series, int i) {
      return std::to_string(static_cast<int>(series.Y(i)));
    };
    // Only point 50 carries a label in each series.
    s.MarkPoints = [](const ChartSeries&) { return std::vector<int>{50}; };
  }
  chart.RepaintNow();
  // Series 0 comes first in order and gets its label; series 1 overlaps it and is held back.
  EXPECT_TRUE(LabelShown(chart, 0));
  EXPECT_FALSE(LabelShown(chart, 1));
  // The leading mark (a label being dragged) goes first.
  chart.SetLeadingMark(1, 50);
  // Repainting the marks alone is enough to reorder the labels.
  chart.RepaintMarks();
  EXPECT_FALSE(LabelShown(chart, 0));
  EXPECT_TRUE(LabelShown(chart, 1));
  // −1, −1 clears the leading mark so normal order applies again.
  chart.SetLeadingMark(-1, -1);
  // Zoomed in on the two heights, both labels have room.
  chart.Plot()->yAxis->setRange(980, 1010);
  chart.RepaintNow();
  EXPECT_TRUE(LabelShown(chart, 0));
  EXPECT_TRUE(LabelShown(chart, 1));
  // 15 px above the 990 peak lies on its label, and MarkAt returns that label's point index 50.
  EXPECT_EQ(chart.MarkAt(1, QPoint(static_cast<int>(chart.XValueToPixel(50)),
                                   static_cast<int>(chart.YValueToPixel(990)) - 15)),
            50);
}

TEST(ChartMarks, AResizeDrawsOncePerRepaintRequest) {
  Chart chart;
  chart.resize(600, 400);
  chart.show();
  QApplication::processEvents();
  ChartSeries& s = chart.AddSeries(SeriesKind::Line, "a");
  for (int i = 0; i <= 100; ++i) s.Add(i, i);
  // Two repaint requests are left waiting before the resize.
  chart.Repaint();
  chart.Repaint();
  int replots = 0;
  // Connected only now, so replots from the earlier setup are not counted.
  QObject::connect(chart.Plot(), &QCustomPlot::afterReplot, [&] { ++replots; });
  // The plot shrinks and is drawn at once: that drawing already shows the new series, and
  // the two waiting requests need no other.
  chart.resize(600, 380);
  QApplication::processEvents();
  // A second pass runs anything the first pass posted. A count of 1 shows the resize's drawing
  // absorbed both requests.
  QApplication::processEvents();
  EXPECT_EQ(replots, 1);
  // That single drawing already fitted the x axis to the new series, 0..100.
  EXPECT_DOUBLE_EQ(chart.Plot()->xAxis->range().upper, 100);
}

TEST(ChartSeries, EraseRemovesARangeInOneStep) {
  struct Case {
    int first, last;
    std::vector<double> kept;
  };
  // Erase removes [first, last). {0, 2} drops indices 0 and 1, {2, 2} drops nothing, and {0, 5}
  // empties the series.
  const Case cases[] = {
      {0, 2, {2, 3, 4}},  // the front
      {3, 5, {0, 1, 2}},  // the back
      {1, 4, {0, 4}},     // the middle
      {2, 2, {0, 1, 2, 3, 4}}, {0, 5, {}},
  };
  for (const Case& c : cases) {
    Chart chart;
    ChartSeries& s = chart.AddSeries(SeriesKind::FastLine);
    for (int i = 0; i < 5; ++i) s.Add(i, 10 * i);
    s.Erase(c.first, c.last);
    EXPECT_EQ(Vec(s.Xs()), c.kept) << c.first << ".." << c.last;
    std::vector<double> ys;
    // Every y is 10 × x, so the expected ys follow from the kept xs.
    for (double x : c.kept) ys.push_back(10 * x);
    EXPECT_EQ(Vec(s.Ys()), ys);
  }
}

TEST(ChartSeries, ChangedYValuesRefitTheAxes) {
  Chart chart;
  chart.resize(400, 300);
  ChartSeries& s = chart.AddSeries(SeriesKind::FastLine);
  for (int i = 0; i < 5; ++i) s.Add(i, i);
  chart.RepaintNow();
  const double before = chart.Plot()->yAxis->range().upper;
  // Multiplies every y by 100. The upper bound is checked against 90 times its old value to allow
  // margins.
  s.ScaleY(100);
  chart.RepaintNow();
  EXPECT_GT(chart.Plot()->yAxis->range().upper, 90 * before);
  s.SetY(4, 1e6);
  chart.RepaintNow();
  EXPECT_GT(chart.Plot()->yAxis->range().upper, 1e6);
  // Dropping points 3 and 4 removes the 1e6 value. The ys left are 0, 100 and 200, so the axis
  // must shrink back below 1000.
  s.Erase(3, 5);
  chart.RepaintNow();
  EXPECT_LT(chart.Plot()->yAxis->range().upper, 1000);
}

TEST(ChartTracer, ReadsOutEverySeriesUnderTheMouseOnTheOverlayOnly) {
  Chart chart;
  chart.resize(800, 600);
  chart.show();
  ChartSeries& up = chart.AddSeries(SeriesKind::Line, "up");
  ChartSeries& down = chart.AddSeries(SeriesKind::Line, "down");
  for (int i = 0; i <= 100; ++i) {
    up.Add(i, i);
    down.Add(i, 100 - i);
  }
  chart.RepaintNow();
  int overlayDrawings = 0;
  chart.AddOverlayPainter([&](QPainter&) { ++overlayDrawings; });
  // The formatter receives the series index and x. Here it prints "series:x" with x rounded, such
  // as "0:50".
  ChartTracer tracer(chart, [](int series, double x, double) {
    return std::to_string(series) + ":" + std::to_string(static_cast<int>(std::lround(x)));
  });
  const QPoint cross(static_cast<int>(chart.XValueToPixel(50)), static_cast<int>(chart.YValueToPixel(50)));
  const QPoint onUp(static_cast<int>(chart.XValueToPixel(20)), static_cast<int>(chart.YValueToPixel(20)));
  // At x = 20, "up" is at 20 and "down" at 80, so y = 60 lies on neither line.
  const QPoint away(static_cast<int>(chart.XValueToPixel(20)), static_cast<int>(chart.YValueToPixel(60)));

  // A new tracer is off: moves produce no texts and no overlay drawing.
  tracer.MouseMove(cross);  // off: nothing
  EXPECT_TRUE(tracer.Texts().empty());
  EXPECT_EQ(overlayDrawings, 0);

  tracer.SetOn(true);
  tracer.MouseMove(cross);
  EXPECT_EQ(tracer.Texts(), (std::vector<std::string>{"0:50", "1:50"}));
  tracer.MouseMove(onUp);
  EXPECT_EQ(tracer.Texts(), (std::vector<std::string>{"0:20"}));
  tracer.MouseMove(away);
  EXPECT_TRUE(tracer.Texts().empty());
  // Three moves while on gave three overlay drawings, including the move that found nothing.
  EXPECT_EQ(overlayDrawings, 3);  // one overlay drawing per move

  tracer.MouseMove(cross);
  tracer.SetOn(false);
  // Switching off clears the texts shown for the last position.
  EXPECT_TRUE(tracer.Texts().empty());

  // No series: nothing is drawn.
  tracer.SetOn(true);
  chart.RemoveAllSeries();
  overlayDrawings = 0;
  tracer.MouseMove(cross);
  // With no series left, a move triggers no overlay drawing at all.
  EXPECT_EQ(overlayDrawings, 0);
}

TEST(Commands, AMenuCommandRunsItsHandlerInsideTheErrorGuard) {
  ScriptedPrompts prompts;
  QMenu menu;
  int runs = 0;
  // AddCommand returns the created action, whose text is the given title.
  QAction* ok = AddCommand(&menu, "Открыть", [&] { ++runs; });
  QAction* bad = AddCommand(&menu, "Сломать", [] { throw std::runtime_error("Wrong file format"); });
  EXPECT_EQ(ok->text().toStdString(), "Открыть");
  ok->trigger();
  // The throwing handler does not escape trigger(). Its message is what the prompts collect.
  bad->trigger();
  EXPECT_EQ(runs, 1);
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "Wrong file format");
}

TEST(ErrorGuard, ShowsTheErrorAndGoesOn) {
  ScriptedPrompts prompts;
  bool after = false;
  // The guard catches the exception and shows its message with an error icon. Control then returns
  // here, so the next line still runs.
  ErrorGuard([] { throw std::runtime_error("Invalid numeric input"); });
  after = true;
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "Invalid numeric input");
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Error);
  EXPECT_TRUE(after);
}

}  // namespace
}  // namespace varnel

namespace varnel {
namespace {

// The handle of a scroll bar as the bar's style draws it.
QRect Handle(QScrollBar& sb) {
  // Fills a slider option the way a scroll bar describes itself, so the style can compute the
  // handle rectangle it would draw.
  QStyleOptionSlider opt;
  opt.initFrom(&sb);
  opt.orientation = sb.orientation();
  opt.minimum = sb.minimum();
  opt.maximum = sb.maximum();
  opt.sliderPosition = opt.sliderValue = sb.value();
  opt.pageStep = sb.pageStep();
  opt.singleStep = sb.singleStep();
  opt.upsideDown = sb.invertedAppearance();
  return sb.style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, &sb);
}

TEST(ChartLegend, TheScrollBarHandleStandsWhereTheEntriesInViewAre) {
  for (LegendPosition where : {LegendPosition::Top, LegendPosition::Right}) {
    SCOPED_TRACE(where == LegendPosition::Top ? "top" : "right");
    Chart chart;
    chart.SetLegendPosition(where);
    // Entries are added before the chart is sized and shown, so the first layout sees all 200.
    for (int i = 0; i < 200; ++i) chart.AddSeries(SeriesKind::Line, "shot_" + std::to_string(i) + ".txt");
    chart.resize(800, 500);
    chart.show();
    QApplication::processEvents();
    QScrollBar& sb = *chart.Legend()->verticalScrollBar();
    // Two hundred entries cannot fit, so the bar must appear in both positions before its handle
    // is measured.
    ASSERT_TRUE(sb.isVisible());
    const int length = sb.height();
    // At the top of the list the handle is at the top of the bar, short as the share in view.
    sb.setValue(sb.minimum());
    const QRect top = Handle(sb);
    EXPECT_LT(top.top(), length / 4);
    EXPECT_LT(top.height(), length / 2);
    // At its end, at the bottom.
    sb.setValue(sb.maximum());
    const QRect bottom = Handle(sb);
    // At the maximum the handle reaches the last quarter of the bar and sits below where it was at
    // the minimum.
    EXPECT_GT(bottom.bottom(), length * 3 / 4);
    EXPECT_GT(bottom.top(), top.top());
  }
}

}  // namespace
}  // namespace varnel

namespace varnel {
namespace {

TEST(ChartAxes, AOneLetterLeftTitleStandsUpright) {
  Chart chart;
  chart.resize(500, 360);
  chart.SetLeftAxisTitle("I");
  EXPECT_EQ(chart.LeftAxisTitle(), "I");
  // A one-letter title is drawn upright.
  EXPECT_TRUE(chart.LeftAxisTitleUpright());
  chart.show();
  chart.RepaintNow();
  // The letter's strokes left of the tick labels: taller than wide, as an upright I is (turned,
  // it was a dash).
  const QImage image = chart.Plot()->grab().toImage();
  const QRect plot = chart.PlotRect();
  QRect ink;
  for (int y = plot.top(); y <= plot.bottom(); ++y)
    for (int x = 0; x < 20; ++x)
      if (qGray(image.pixel(x, y)) < 100) ink |= QRect(x, y, 1, 1);
  ASSERT_FALSE(ink.isEmpty());
  // Taller than twice its width means the stroke runs vertically, as an upright "I" does.
  EXPECT_GT(ink.height(), 2 * ink.width());
  // Longer titles are turned along the axis, as usual.
  chart.SetLeftAxisTitle("Ln Z");
  EXPECT_FALSE(chart.LeftAxisTitleUpright());
  EXPECT_EQ(chart.LeftAxisTitle(), "Ln Z");
}

}  // namespace
}  // namespace varnel

namespace varnel {
namespace {

QPalette DarkDesktop() {
  QPalette p(QColor(66, 66, 66));
  p.setColor(QPalette::Window, QColor(66, 66, 66));
  p.setColor(QPalette::Base, QColor(40, 40, 40));
  p.setColor(QPalette::Text, QColor(230, 230, 230));
  p.setColor(QPalette::WindowText, QColor(230, 230, 230));
  return p;
}

TEST(DarkDesktop, CheckBoxesOfMenuItemsStayVisible) {
  // MenuCheckStyle wraps a Fusion style. The unique_ptr owns it, because setting a style on a
  // widget does not transfer ownership.
  std::unique_ptr<QStyle> style(new MenuCheckStyle(QStyleFactory::create("Fusion")));
  QMenu menu;
  menu.setStyle(style.get());
  menu.setPalette(DarkDesktop());
  QAction* off = menu.addAction("Плоский вид");
  off->setCheckable(true);
  QAction* on = menu.addAction("Трассировка значений");
  on->setCheckable(true);
  on->setChecked(true);
  menu.ensurePolished();
  menu.resize(menu.sizeHint());
  const QImage image = menu.grab().toImage();
  const QColor back = DarkDesktop().color(QPalette::Window);
  for (QAction* a : {off, on}) {
    SCOPED_TRACE(a->text().toStdString());
    // Pixels of the item's check box that stand out from the menu's background.
    const QRect item = menu.actionGeometry(a);
    int standing = 0;
    for (int y = item.top(); y <= item.bottom(); ++y)
      for (int x = item.left(); x < item.left() + item.height(); ++x)
        standing += std::abs(QColor(image.pixel(x, y)).lightness() - back.lightness()) > 60;
    EXPECT_GE(standing, 16) << "the box's outline at least";
  }
  // The outline colour chosen for this dark palette is itself more than 60 lightness away from the
  // background.
  EXPECT_GT(std::abs(MenuCheckOutline(DarkDesktop()).lightness() - back.lightness()), 60);
}

TEST(DarkDesktop, TheChartStaysLightWithinAFrame) {
  Chart chart;
  chart.setPalette(DarkDesktop());
  chart.resize(300, 200);
  chart.show();
  chart.RepaintNow();
  const QImage image = chart.grab().toImage();
  // Masking with 0xFFFFFF drops the alpha byte. The left edge and the top edge must both carry the
  // frame colour, while the centre stays light despite the dark palette.
  EXPECT_EQ(image.pixel(0, 100) & 0xFFFFFF, kChartFrameRgb);
  EXPECT_EQ(image.pixel(150, 0) & 0xFFFFFF, kChartFrameRgb);
  EXPECT_GT(QColor(image.pixel(150, 100)).lightness(), 200) << "a light plotting area";
}

}  // namespace
}  // namespace varnel
