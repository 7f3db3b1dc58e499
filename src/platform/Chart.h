#pragma once
// The chart of the program: a series list drawn by QCustomPlot, a legend with a visibility
// check box per series, point marks with texts from a callback, an overlay layer for
// everything redrawn on mouse moves, rectangle zoom and the pixel/value conversions.
// The work is split by job: ChartSeries.cpp (points), ChartDraw.cpp (layers, reduction,
// off-screen rendering), ChartInput.cpp (mouse, zoom, hit tests), ChartLegend.cpp and
// ChartAxes.cpp (titles, axes, look, ranges); Chart.cpp holds the series list.
#include <QColor>
#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class QBoxLayout;
class QCPTextElement;
class QCustomPlot;
class QCPPainter;
class QCPLayer;
class QListWidget;
class QListWidgetItem;
class QMouseEvent;
class QPainter;

namespace varnel {

class Chart;
class SeriesLayerable;
class MarksLayerable;
class OverlayLayerable;
class UprightTitleLayerable;

enum class SeriesKind {
  Line,      // points kept sorted by x on insertion; equal x keep their arrival order
  FastLine,  // points kept in their order of arrival
};

// One series of a chart. The chart owns its series; a series' points are contiguous
// arrays of doubles that numeric code may read directly.
class ChartSeries {
 public:
  SeriesKind Kind() const { return kind_; }
  bool IsFastLine() const { return kind_ == SeriesKind::FastLine; }

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title);
  QColor Color() const { return color_; }
  void SetColor(const QColor& c);
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  int PenWidth() const { return penWidth_; }
  void SetPenWidth(int w) { penWidth_ = w; }
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool PointerVisible() const { return pointer_; }
  void SetPointerVisible(bool v) { pointer_ = v; }

  int Count() const { return static_cast<int>(x_.size()); }
  double X(int i) const { return x_[static_cast<size_t>(i)]; }
  double Y(int i) const { return y_[static_cast<size_t>(i)]; }
  std::span<const double> Xs() const { return x_; }
  std::span<const double> Ys() const { return y_; }
  double MaxX() const;
  double MaxY() const;
  double MinX() const;
  double MinY() const;

  // Adds one point; returns its index. Line series insert after every point whose x is
  // less than or equal to the new one; appending in ascending x costs O(1).
  int Add(double x, double y);
  // Adds many points at once (the same order rules as Add, one sort at most).
  void AddPoints(std::span<const double> xs, std::span<const double> ys);
  // Adds the points of two arrays of equal length, taking them over when the series is
  // empty (no copy of a large file's points).
  void AddPoints(std::vector<double>&& xs, std::vector<double>&& ys);
  void Delete(int i);
  // Removes the points [first, last) in one step; the points after them move up once.
  void Erase(int first, int last);
  void Clear();
  void SetY(int i, double y) {
    y_[static_cast<size_t>(i)] = y;
    RangeChanged();
  }
  // Multiplies every y value by f.
  void ScaleY(double f);

  // Marks: when on, each point whose MarkText is not empty shows a label. MarkPoints, when
  // set, names the only points that can have a label, so drawing need not ask every point.
  // A label that would overlap one already drawn is left out of that drawing (the leading
  // mark first, then the series in chart order): it shows again once the view has room.
  bool MarksVisible() const { return marksVisible_; }
  void SetMarksVisible(bool v) { marksVisible_ = v; }
  int MarksFontSize() const { return marksFontSize_; }
  void SetMarksFontSize(int s) { marksFontSize_ = s; }
  std::function<std::string(const ChartSeries&, int)> MarkText;
  std::function<std::vector<int>(const ChartSeries&)> MarkPoints;
  // When set and true for a point, its label is drawn so that it stands out (red text on a
  // pale red box in a red frame): a peak whose line is flagged.
  std::function<bool(const ChartSeries&, int)> MarkFlagged;
  // When set and true for a point, its marker is drawn hollow (the frame without the fill).
  std::function<bool(const ChartSeries&, int)> PointHollow;

  Chart* Owner() const { return chart_; }

 private:
  friend class Chart;
  friend class SeriesLayerable;
  friend class MarksLayerable;
  ChartSeries(Chart* chart, SeriesKind kind);
  void RangeChanged() const;

  Chart* chart_;
  int index_ = -1;  // position in the chart's list, kept by the chart
  SeriesKind kind_;
  std::string title_;
  QColor color_ = Qt::red;
  int tag_ = 0;
  int penWidth_ = 1;
  bool visible_ = true;
  bool pointer_ = false;
  bool marksVisible_ = false;
  int marksFontSize_ = 8;
  std::vector<double> x_, y_;
  // Label rectangles of the last drawing, for the mark hit test.
  std::vector<std::pair<QRect, int>> markRects_;
};

enum class LegendPosition { Top, Right };

// The chart stays light whatever the desktop's palette: its series colours are chosen for a
// white plotting area, and pictures and printouts look as on screen. A frame of middle grey,
// which stands out on dark and light windows alike, sets it apart from a dark window.
inline constexpr QRgb kChartFrameRgb = 0x8C8C8C;

class Chart : public QWidget {
  Q_OBJECT
 public:
  explicit Chart(QWidget* parent = nullptr);
  ~Chart() override;

  // Series list, in drawing order.
  int SeriesCount() const { return static_cast<int>(series_.size()); }
  ChartSeries& Series(int i) const { return *series_[static_cast<size_t>(i)]; }
  int IndexOf(const ChartSeries* s) const;  // -1 when s is not a series of this chart
  // Adds a new series at the end; it gets the next free colour of the palette.
  ChartSeries& AddSeries(SeriesKind kind, const std::string& title = {});
  void RemoveSeries(int i);
  void RemoveAllSeries();

  // The automatic palette.
  static QColor PaletteColor(int i);
  static int PaletteSize();

  // Titles.
  void SetTitle(const std::string& text);
  std::string Title() const;
  void SetBottomAxisTitle(const std::string& text);
  // A title no wider than the axis title's line height (a letter such as "I") stands upright
  // beside the axis: turned like a longer title it would read as a dash.
  void SetLeftAxisTitle(const std::string& text, const QString& fontFamily = {});
  bool LeftAxisTitleUpright() const { return leftTitleUpright_; }
  std::string BottomAxisTitle() const;
  std::string LeftAxisTitle() const;

  // Legend.
  void SetLegendVisible(bool v);
  bool LegendVisible() const;
  void SetLegendPosition(LegendPosition p);
  // Every entry shows its whole title (shortened in the middle only when wider than the
  // legend). With this on, for titles that carry the values the user is after (fit values),
  // the top legend grows to a third of the chart's height before it scrolls instead of three
  // rows.
  void SetLegendFitsTitles(bool on);
  LegendPosition GetLegendPosition() const { return legendPos_; }
  QListWidget* Legend() const { return legend_; }

  // Axes and look.
  void SetLeftAxisLog(bool log);
  void SetBottomAxisLog(bool log);
  bool LeftAxisLog() const;
  bool BottomAxisLog() const;
  void SetView3D(bool on);
  bool View3D() const { return view3D_; }
  void SetZoomEnabled(bool on) { zoomEnabled_ = on; }
  bool ZoomEnabled() const { return zoomEnabled_; }
  // Drops a rectangle drag in progress (a handler that takes the mouse for itself).
  void CancelZoomDrag();
  // Fits the axes to the data of the visible series.
  void ResetZoom();

  // Redraws everything (data, marks, overlay) at the next turn of the event loop; many
  // calls in one command make one drawing.
  void Repaint();
  // Redraws everything now.
  void RepaintNow();
  // Redraws only the marks and the overlay; the data layer is left as it is.
  void RepaintMarks();
  // Redraws only the overlay.
  void RepaintOverlay();

  // The mark drawn before all others, so that no other label hides it (a label being
  // dragged); -1 for none.
  void SetLeadingMark(int seriesIndex, int pointIndex);

  // Painters of the overlay layer (drag lines, tracing, cut lines), drawn after the chart in
  // the order they were added, in the coordinates of Plot(). Returns an id for removal.
  using OverlayPainter = std::function<void(QPainter&)>;
  int AddOverlayPainter(OverlayPainter paint);
  void RemoveOverlayPainter(int id);

  // Paints the chart as it looks (title, legend, axes, series, marks; not the overlay) into
  // `target` of any painter: pictures and printouts go through here. Text keeps its size in
  // points on high-resolution devices, and dense series are reduced per column of the target.
  void Render(QPainter& painter, const QRect& target);

  // Pixel/value conversion on the bottom and left axes. All pixel positions of the chart
  // (mouse signals, hit tests, the after-draw hook) are in the coordinates of Plot().
  double XPixelToValue(double px) const;
  double YPixelToValue(double py) const;
  double XValueToPixel(double x) const;
  double YValueToPixel(double y) const;
  QRect PlotRect() const;

  // Hit tests: the point index of the mark of series i under
  // pos, or -1; and the series and point under pos (within a few pixels), or -1.
  int MarkAt(int seriesIndex, QPoint pos) const;
  struct SeriesHit {
    int series = -1;
    int point = -1;
  };
  SeriesHit SeriesAt(QPoint pos) const;
  // Every visible series with a point under pos, in chart order, with the point nearest pos.
  std::vector<SeriesHit> SeriesAllAt(QPoint pos) const;

  QCustomPlot* Plot() const { return plot_; }

 signals:
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint pos);
  void MouseMove(Qt::KeyboardModifiers mods, QPoint pos);
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint pos);
  void MouseLeave();
  void ClickSeries(int seriesIndex, int pointIndex, Qt::MouseButton button, Qt::KeyboardModifiers mods,
                   QPoint pos);
  // A click on the legend: the series of the entry under the mouse, or -1 between entries.
  void ClickLegend(int seriesIndex, Qt::MouseButton button);
  void SeriesVisibilityChanged(int seriesIndex, bool visible);

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override;
  void resizeEvent(QResizeEvent* ev) override;
  // The frame around the chart (see the constructor).
  void paintEvent(QPaintEvent* ev) override;

 private:
  friend class ChartSeries;
  friend class SeriesLayerable;
  friend class MarksLayerable;
  friend class OverlayLayerable;
  friend class UprightTitleLayerable;
  void UpdateLegendItem(int i);
  // The legend's colour swatch of a colour, made once per colour.
  const QIcon& SwatchIcon(const QColor& c);
  // The first palette colour no series has, from a count per palette colour (O(1) per series).
  QColor NextFreeColor() const;
  void CountColor(const QColor& c, int delta);
  void UpdateRange();
  // Fewer axis labels when the plotting area is small.
  void FitTickCounts();
  // Fits the top legend's height to its rows and hides it when empty.
  void UpdateLegendGeometry();
  // The legend's entries: sized to their titles, shortened in the middle when too wide.
  void SetUpLegend();
  // The widest an entry of the legend may be.
  int LegendEntryRoom() const;
  static constexpr int kLegendTopRows = 3;
  // Draws the legend's entries into `area` for Render; returns the rectangle they took.
  QRect PaintLegend(QPainter& painter, const QRect& area) const;
  // Hit test of one series: the point nearest pos on a segment within a few pixels, or -1.
  int PointAt(const ChartSeries& s, QPointF pos) const;

  QCustomPlot* plot_ = nullptr;
  QListWidget* legend_ = nullptr;
  QBoxLayout* layout_ = nullptr;
  QCPTextElement* title_ = nullptr;
  std::string leftTitle_;
  bool leftTitleUpright_ = false;
  UprightTitleLayerable* uprightTitle_ = nullptr;
  QCPLayer* marksLayer_ = nullptr;
  QCPLayer* overlayLayer_ = nullptr;
  SeriesLayerable* seriesLayer_ = nullptr;
  MarksLayerable* marks_ = nullptr;
  OverlayLayerable* overlay_ = nullptr;
  std::vector<std::unique_ptr<ChartSeries>> series_;
  std::vector<int> paletteUse_;  // series per palette colour
  std::vector<std::pair<int, OverlayPainter>> overlayPainters_;
  int nextOverlayId_ = 1;
  bool rendering_ = false;  // painting off screen: hit-test state stays as on screen
  LegendPosition legendPos_ = LegendPosition::Top;
  // The top legend's first `entries` entries already fill its `rows` rows at this room.
  struct LegendFull {
    int entries = 0;
    int room = 0;
    int rows = 0;
  } legendFull_;
  bool legendWanted_ = true;
  bool legendFitsTitles_ = false;
  std::unordered_map<QRgb, QIcon> swatches_;
  bool view3D_ = true;
  QColor panel_ = Qt::white;  // the background around the plotting area
  bool zoomEnabled_ = true;
  bool zooming_ = false;
  bool zoomed_ = false;
  bool rangeDirty_ = true;
  bool replotPending_ = false;  // a Repaint waits for the event loop
  int leadSeries_ = -1, leadPoint_ = -1;
  QPoint zoomStart_, zoomEnd_;
};

}  // namespace varnel
