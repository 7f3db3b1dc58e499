// The cut lines of the I-V chart: grabbing, dragging, releasing, the zoom switch and the
// bounds of a trim.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "iv/CutLines.h"

namespace varnel {
namespace {

// A plot area 500 pixels wide: the lines start at pixels 150 and 550.
constexpr PlotEdges kPlot{100, 600};

// The fields a test sets and checks on a CutLines. Unlike CutLines itself, a default State has the
// lines shown, so an idle State has the lines at 0.1 and 0.9, which are pixels 150 and 550 of
// kPlot.
struct State {
  bool shown = true;
  double p1 = 0.1, p2 = 0.9;
  bool drag1 = false, drag2 = false;
  int last = 0;
};

// Copies every State field onto a fresh CutLines, so each case starts from exactly the state it
// names.
CutLines Make(const State& s) {
  CutLines c;
  c.CutsShown = s.shown;
  c.Cut1Pos = s.p1;
  c.Cut2Pos = s.p2;
  c.DraggingCut1 = s.drag1;
  c.DraggingCut2 = s.drag2;
  c.LastDragX = s.last;
  return c;
}

enum class Event { Press, Move, Release, Leave };

// Sends one event to the matching CutLines method. Only Press and Move use the pixel and the plot
// area; Release and Leave ignore x.
CutStep Apply(CutLines& c, Event e, int x, PlotEdges plot = kPlot) {
  switch (e) {
    case Event::Press:
      return c.Press(x, plot);
    case Event::Move:
      return c.Move(x, plot);
    case Event::Release:
      return c.Release();
    case Event::Leave:
      return c.Leave();
  }
  // An Event value outside the four cases falls out of the switch and gets a default CutStep.
  return {};
}

// Each line's pixel is the left edge plus its position times the width: 100 + 0.1 × 500 = 150 and
// 100 + 0.9 × 500 = 550.
TEST(CutLines, StartHiddenAtATenthFromEachEdge) {
  const CutLines c;
  EXPECT_FALSE(c.CutsShown);
  EXPECT_EQ(c.Cut1Pos, 0.1);
  EXPECT_EQ(c.Cut2Pos, 0.9);
  EXPECT_FALSE(c.DraggingCut1);
  EXPECT_FALSE(c.DraggingCut2);
  EXPECT_EQ(c.GetCut1(kPlot), 150);
  EXPECT_EQ(c.GetCut2(kPlot), 550);
}

TEST(CutLines, LinePixelsRoundToTheNearestWithHalvesToEven) {
  struct Case {
    double pos;
    PlotEdges plot;
    int pixel;
  };
  // The pixel is left + pos × (right − left), rounded half to even. So 0.5 × 5 = 2.5 gives 2, 0.7
  // × 5 = 3.5 gives 4, and -0.01 over kPlot gives 100 − 5 = 95, just outside the area.
  const Case cases[] = {
      {0.5, {0, 5}, 2},     // 2.5
      {0.7, {0, 5}, 4},     // 3.5
      {0.62, {0, 5}, 3},    // 3.1
      {0, {37, 400}, 37},   // the left edge
      {1, {37, 400}, 400},  // the right edge
      {-0.01, kPlot, 95},   // a few pixels outside after a drag
      {1.002, kPlot, 601},
  };
  // Both lines follow the same rule, so each position is checked through both getters.
  for (const Case& k : cases) {
    CutLines c;
    c.Cut1Pos = k.pos;
    c.Cut2Pos = k.pos;
    EXPECT_EQ(c.GetCut1(k.plot), k.pixel) << k.pos;
    EXPECT_EQ(c.GetCut2(k.plot), k.pixel) << k.pos;
  }
}

TEST(CutLines, EachMouseEventMovesTheStateAndSaysWhatTheZoomMustBe) {
  struct Case {
    const char* what;
    State before;
    Event event;
    int x;
    State after;
    CutZoom zoom;
    bool repaint;
    PlotEdges plot = kPlot;
  };
  const State idle;
  const State hidden{.shown = false};
  // A grabbed line's LastDragX starts at its own pixel, so the next move is measured from the
  // line.
  const State drag1{.drag1 = true, .last = 150};
  const State drag2{.drag2 = true, .last = 550};
  // A press grabs a line only within 4 pixels of it and switches zoom off; 5 pixels is already too
  // far. When both lines are in reach the first wins. With p1 0.5 and p2 0.51 the lines sit at 350
  // and 355, and a press at 353 grabs the first even though it is nearer the second.
  const Case cases[] = {
      {"press with the lines hidden", hidden, Event::Press, 150, hidden, CutZoom::Keep, false},
      {"press on the first line", idle, Event::Press, 150, {.drag1 = true, .last = 150}, CutZoom::Off, false},
      {"press 4 px right of the first line",
       idle,
       Event::Press,
       154,
       {.drag1 = true, .last = 154},
       CutZoom::Off,
       false},
      {"press 4 px left of the first line",
       idle,
       Event::Press,
       146,
       {.drag1 = true, .last = 146},
       CutZoom::Off,
       false},
      {"press 5 px from the first line", idle, Event::Press, 155, idle, CutZoom::Keep, false},
      {"press 5 px left of the first line", idle, Event::Press, 145, idle, CutZoom::Keep, false},
      {"press 4 px from the second line",
       idle,
       Event::Press,
       546,
       {.drag2 = true, .last = 546},
       CutZoom::Off,
       false},
      {"press 5 px from the second line", idle, Event::Press, 555, idle, CutZoom::Keep, false},
      {"press between the lines", idle, Event::Press, 350, idle, CutZoom::Keep, false},
      {"press within reach of both lines grabs the first",
       {.p1 = 0.5, .p2 = 0.51},
       Event::Press,
       353,
       {.p1 = 0.5, .p2 = 0.51, .drag1 = true, .last = 353},
       CutZoom::Off,
       false},
      {"press on the second line standing left of the first",
       {.p1 = 0.9, .p2 = 0.1},
       Event::Press,
       150,
       {.p1 = 0.9, .p2 = 0.1, .drag2 = true, .last = 150},
       CutZoom::Off,
       false},
      {"move without a grabbed line", idle, Event::Move, 300, idle, CutZoom::Keep, false},
      {"move drags the first line",
       drag1,
       Event::Move,
       200,
       {.p1 = 0.2, .drag1 = true, .last = 200},
       CutZoom::Keep,
       true},
      {"move drags the second line",
       drag2,
       Event::Move,
       500,
       {.p2 = 0.8, .drag2 = true, .last = 500},
       CutZoom::Keep,
       true},
      {"move onto the left edge still drags",
       drag1,
       Event::Move,
       100,
       {.p1 = 0.0, .drag1 = true, .last = 100},
       CutZoom::Keep,
       true},
      {"move onto the right edge still drags",
       drag2,
       Event::Move,
       600,
       {.p2 = 1.0, .drag2 = true, .last = 600},
       CutZoom::Keep,
       true},
      {"move left of the plot area ends the drag", drag1, Event::Move, 99, {.last = 150}, CutZoom::On, false},
      {"move right of the plot area ends the drag",
       drag2,
       Event::Move,
       601,
       {.last = 550},
       CutZoom::On,
       false},
      {"move in a plot area without width ends the drag",
       drag1,
       Event::Move,
       100,
       {.last = 150},
       CutZoom::On,
       false,
       PlotEdges{100, 100}},
      {"release ends a drag", drag2, Event::Release, 0, {.last = 550}, CutZoom::On, false},
      {"release without a drag switches zoom on", idle, Event::Release, 0, idle, CutZoom::On, false},
      {"leaving the chart ends a drag", drag1, Event::Leave, 0, {.last = 150}, CutZoom::On, false},
      {"leaving with the lines hidden switches zoom on", hidden, Event::Leave, 0, hidden, CutZoom::On, false},
  };
  // A dragging move adds (x − last) / width to the position, for example 0.1 + (200 − 150) / 500 =
  // 0.2, and asks for a repaint. Pixels 100 and 600 still drag, but 99, 601 or a zero-width area
  // end the drag. Release and Leave always answer CutZoom::On, dragging or not.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CutLines c = Make(k.before);
    const CutStep step = Apply(c, k.event, k.x, k.plot);
    EXPECT_EQ(step.zoom, k.zoom);
    EXPECT_EQ(step.repaint, k.repaint);
    EXPECT_EQ(c.CutsShown, k.after.shown);
    EXPECT_DOUBLE_EQ(c.Cut1Pos, k.after.p1);
    EXPECT_DOUBLE_EQ(c.Cut2Pos, k.after.p2);
    EXPECT_EQ(c.DraggingCut1, k.after.drag1);
    EXPECT_EQ(c.DraggingCut2, k.after.drag2);
    EXPECT_EQ(c.LastDragX, k.after.last);
  }
}

TEST(CutLines, ADragLeavingThePlotAreaDoesNotResumeWhenTheMouseComesBack) {
  CutLines c;
  c.CutsShown = true;
  EXPECT_EQ(c.Press(150, kPlot).zoom, CutZoom::Off);
  EXPECT_TRUE(c.Move(250, kPlot).repaint);
  EXPECT_DOUBLE_EQ(c.Cut1Pos, 0.3);
  EXPECT_EQ(c.Move(50, kPlot).zoom, CutZoom::On);
  const CutStep back = c.Move(300, kPlot);
  EXPECT_FALSE(back.repaint);
  EXPECT_EQ(back.zoom, CutZoom::Keep);
  EXPECT_DOUBLE_EQ(c.Cut1Pos, 0.3);
  EXPECT_EQ(c.GetCut1(kPlot), 250);
}

TEST(CutLines, TheLinesFollowTheMouseInSmallSteps) {
  // Steps of one pixel add up to the whole way, and the line stays under the mouse.
  CutLines c;
  c.CutsShown = true;
  c.Press(552, kPlot);
  for (int x = 551; x >= 300; --x) c.Move(x, kPlot);
  // After 252 one-pixel moves the line stands at 300 − 2 = 298. The 2-pixel offset from the press
  // is kept, because the drag moves by differences from LastDragX instead of jumping to the mouse.
  EXPECT_EQ(c.GetCut2(kPlot), 298);
  c.Release();
  EXPECT_FALSE(c.DraggingCut2);
}

// ToggleShown flips CutsShown and returns the new value. Hiding leaves the positions untouched.
TEST(CutLines, ShowingTogglesAndHidingKeepsThePositions) {
  CutLines c;
  EXPECT_TRUE(c.ToggleShown());
  c.Cut1Pos = 0.3;
  EXPECT_FALSE(c.ToggleShown());
  EXPECT_FALSE(c.CutsShown);
  EXPECT_EQ(c.Cut1Pos, 0.3);
  EXPECT_TRUE(c.ToggleShown());
}

// Trim maps each line's rounded pixel through toValue, returns the smaller value as c and the
// larger as d, then moves the lines to 0 and 1. For example, 0.2 goes to pixel 200 and then to
// (200 − 100) / 10 = 10, 0.8 gives 40, and -0.01 goes to pixel 95 and gives -0.5. Hidden lines
// give nullopt and keep their positions.
TEST(CutLines, TrimGivesTheValuesAtTheLinesInOrderAndMovesThemToTheEdges) {
  // Ten pixels per unit, the plot area's left edge at value 0.
  const auto toValue = [](double px) { return (px - 100) / 10; };
  struct Case {
    const char* what;
    bool shown;
    double p1, p2;
    std::optional<TrimBounds> bounds;
    double after1, after2;
  };
  const Case cases[] = {
      {"lines hidden: nothing", false, 0.2, 0.8, std::nullopt, 0.2, 0.8},
      {"lines in order", true, 0.2, 0.8, TrimBounds{10, 40}, 0, 1},
      {"first line right of the second", true, 0.8, 0.2, TrimBounds{10, 40}, 0, 1},
      {"lines a little outside the plot area", true, -0.01, 1.002, TrimBounds{-0.5, 50.1}, 0, 1},
      {"after a trim the edges", true, 0, 1, TrimBounds{0, 50}, 0, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CutLines c;
    c.CutsShown = k.shown;
    c.Cut1Pos = k.p1;
    c.Cut2Pos = k.p2;
    const std::optional<TrimBounds> b = c.Trim(kPlot, toValue);
    ASSERT_EQ(b.has_value(), k.bounds.has_value());
    if (b) {
      EXPECT_DOUBLE_EQ(b->c, k.bounds->c);
      EXPECT_DOUBLE_EQ(b->d, k.bounds->d);
    }
    EXPECT_EQ(c.Cut1Pos, k.after1);
    EXPECT_EQ(c.Cut2Pos, k.after2);
  }
}

}  // namespace
}  // namespace varnel
