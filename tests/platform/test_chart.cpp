/*
 * Checks the Chart widget: how each series kind orders its points, how palette colours are handed
 * out and reused, how legend check boxes and series visibility follow each other, and how a mouse
 * press on the plot is traced back to a series and point. The last case checks that ErrorGuard
 * turns an exception into an error message through ScriptedPrompts and lets the caller go on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <qcustomplot.h>

#include "platform/Chart.h"
#include "platform/ErrorGuard.h"
#include "platform/Prompts.h"

namespace varnel {
namespace {

std::vector<double> Vec(std::span<const double> s) { return {s.begin(), s.end()}; }

// A Line series inserts by x and keeps equal x in arrival order: (5,1) comes before (5,3), and
// (3,2) before (3,5). The bulk AddPoints must give the same result.
TEST(ChartSeries, LinePointsAreSortedAndEqualXKeepTheirOrder) {
  Chart chart;
  ChartSeries& s = chart.AddSeries(SeriesKind::Line);
  const double pts[][2] = {{5, 1}, {3, 2}, {5, 3}, {1, 4}, {3, 5}, {9, 6}};
  for (auto& p : pts) s.Add(p[0], p[1]);
  EXPECT_EQ(Vec(s.Xs()), (std::vector<double>{1, 3, 3, 5, 5, 9}));
  EXPECT_EQ(Vec(s.Ys()), (std::vector<double>{4, 2, 5, 1, 3, 6}));
  // The bulk path gives the same order.
  ChartSeries& b = chart.AddSeries(SeriesKind::Line);
  std::vector<double> xs, ys;
  for (auto& p : pts) {
    xs.push_back(p[0]);
    ys.push_back(p[1]);
  }
  b.AddPoints(std::move(xs), std::move(ys));
  EXPECT_EQ(Vec(b.Xs()), Vec(s.Xs()));
  EXPECT_EQ(Vec(b.Ys()), Vec(s.Ys()));
  // Fast lines keep the order of arrival.
  ChartSeries& f = chart.AddSeries(SeriesKind::FastLine);
  for (auto& p : pts) f.Add(p[0], p[1]);
  // FastLine does no sorting, so the xs come back exactly as they were added.
  EXPECT_EQ(Vec(f.Xs()), (std::vector<double>{5, 3, 5, 1, 3, 9}));
  // MaxX and MaxY hold for both kinds; for the FastLine the maximum y of 6 is the last point
  // added.
  EXPECT_EQ(s.MaxX(), 9);
  EXPECT_EQ(f.MaxY(), 6);
}

// Removing series 0 frees palette slot 0, so "c" takes PaletteColor(0) and not PaletteColor(2).
// The legend follows the series order, so "c" sits at row 1 after "b".
TEST(Chart, SeriesTakeTheFirstFreePaletteColour) {
  Chart chart;
  ChartSeries& a = chart.AddSeries(SeriesKind::Line, "a");
  ChartSeries& b = chart.AddSeries(SeriesKind::Line, "b");
  EXPECT_EQ(a.Color(), Chart::PaletteColor(0));
  EXPECT_EQ(b.Color(), Chart::PaletteColor(1));
  chart.RemoveSeries(0);
  EXPECT_EQ(chart.AddSeries(SeriesKind::Line, "c").Color(), Chart::PaletteColor(0));
  EXPECT_EQ(chart.SeriesCount(), 2);
  EXPECT_EQ(chart.Series(0).Title(), "b");
  EXPECT_EQ(chart.Legend()->count(), 2);
  EXPECT_EQ(chart.Legend()->item(1)->text().toStdString(), "c");
}

// The link runs both ways. Unchecking legend row 1 hides series b and emits
// SeriesVisibilityChanged with index 1, and SetVisible(true) on the series checks the box again.
TEST(Chart, LegendCheckBoxShowsAndHidesItsSeries) {
  Chart chart;
  chart.AddSeries(SeriesKind::Line, "a");
  ChartSeries& b = chart.AddSeries(SeriesKind::Line, "b");
  int changed = -1;
  QObject::connect(&chart, &Chart::SeriesVisibilityChanged, [&](int i, bool) { changed = i; });
  chart.Legend()->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(b.Visible());
  EXPECT_EQ(changed, 1);
  b.SetVisible(true);
  EXPECT_EQ(chart.Legend()->item(1)->checkState(), Qt::Checked);
}

// The chart is shown and repainted before any value is converted to a pixel. The line alternates
// between 20 at even x and 10 at odd x, so (40, 20) is exactly point 40.
TEST(Chart, ClickOnASeriesReportsItWithItsButton) {
  Chart chart;
  chart.resize(800, 600);
  chart.show();
  ChartSeries& s = chart.AddSeries(SeriesKind::Line, "a");
  for (int i = 0; i <= 100; ++i) s.Add(i, i % 2 ? 10 : 20);
  chart.RepaintNow();
  int hitSeries = -1, hitPoint = -1;
  Qt::MouseButton hitButton = Qt::NoButton;
  QObject::connect(&chart, &Chart::ClickSeries, [&](int si, int pi, Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
    hitSeries = si;
    hitPoint = pi;
    hitButton = b;
  });
  const QPoint on(static_cast<int>(chart.XValueToPixel(40)), static_cast<int>(chart.YValueToPixel(20)));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(on), QPointF(on), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  // The press is sent to Plot() rather than to the chart itself.
  QApplication::sendEvent(chart.Plot(), &press);
  EXPECT_EQ(hitSeries, 0);
  EXPECT_EQ(hitPoint, 40);
  EXPECT_EQ(hitButton, Qt::RightButton);
  // Far from the line: no series.
  EXPECT_EQ(chart.SeriesAt(QPoint(on.x(), static_cast<int>(chart.YValueToPixel(9.6)))).series, -1);
  // Pixels and values convert both ways.
  EXPECT_NEAR(chart.XPixelToValue(chart.XValueToPixel(37.5)), 37.5, 1e-9);
}

// ErrorGuard catches the exception, shows its what() text as one error message and returns
// normally, which is why the following line still runs.
TEST(ErrorGuard, ShowsTheErrorAndGoesOn) {
  ScriptedPrompts prompts;
  bool after = false;
  ErrorGuard([] { throw std::runtime_error("Invalid numeric input"); });
  after = true;
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "Invalid numeric input");
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Error);
  EXPECT_TRUE(after);
}

}  // namespace
}  // namespace varnel
