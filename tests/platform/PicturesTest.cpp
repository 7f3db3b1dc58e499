// Picture files: the filter decides the format, the files read back with independent
// readers (emf2svg-conv, wmf2svg) and with Qt, long WMF lines are split into 16-bit
// records, and a failed write leaves no half-written file and an earlier file whole.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/ChartPrint.h"
#include "platform/MetafilePaintEngine.h"
#include "platform/PictureFile.h"
#include "platform/Prompts.h"
#include "platform/WmfPaintDevice.h"
#include "support/ErrorText.h"
#include "support/TempDir.h"
#include "text/Encoding.h"
#include "text/Errors.h"
#include "text/TextFile.h"

namespace varnel {
namespace {

using test::ErrorText;
using test::TempDir;

const QSize kSize(480, 320);
const char* const kTitle = "Спектры излучения";
const char* const kAxis = "Интенсивность";

// A small chart: grey panel, white plot with a dotted grid and a frame, a bold title, a
// turned axis title, a red line of 2000 points running past the plot's clip, and a green
// box half outside it.
void PaintChartLike(QPainter& p, const QRect& r) {
  p.fillRect(r, QColor(236, 236, 236));
  const QRect plot = r.adjusted(60, 40, -20, -50);
  p.fillRect(plot, Qt::white);
  p.setPen(QPen(QColor(210, 210, 210), 1, Qt::DotLine));
  for (int x = plot.left() + 50; x < plot.right(); x += 50) p.drawLine(x, plot.top(), x, plot.bottom());
  p.setPen(Qt::black);
  p.drawRect(plot);
  p.setFont(QFont("DejaVu Sans", 10, QFont::Bold));
  p.drawText(QRect(r.left(), 5, r.width(), 30), Qt::AlignCenter, QString::fromUtf8(kTitle));
  p.setFont(QFont("DejaVu Sans", 9));
  p.save();
  p.translate(20, plot.center().y());
  p.rotate(-90);
  p.drawText(QPoint(-40, 0), QString::fromUtf8(kAxis));
  p.restore();
  p.setClipRect(plot);
  p.setPen(QPen(Qt::red, 1));
  QPolygonF line;
  for (int i = 0; i <= 2000; ++i)
    line << QPointF(plot.left() - 30 + i * (plot.width() + 60) / 2000.0,
                    plot.center().y() + 80 * std::sin(i * 0.05) + (i % 2) * 3);
  p.drawPolyline(line);
  p.setPen(QPen(Qt::blue, 2));
  p.setBrush(QColor(0, 128, 0));
  p.drawRect(QRectF(plot.right() - 40, plot.top() + 20, 80, 30));
}

struct Tool {
  bool present = false;
  int exitCode = -1;
  QByteArray output;
};

// Runs a reader if it is installed (the setup script installs them; a bare machine skips).
Tool RunReader(const QString& program, const QStringList& args) {
  Tool t;
  if (QStandardPaths::findExecutable(program).isEmpty()) return t;
  t.present = true;
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForFinished(120000)) return t;
  t.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  t.output = p.readAll();
  return t;
}

std::string Bytes(const std::string& path) {
  return ReadWholeFile(path);
}

uint16_t U16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
uint32_t U32(const std::string& b, size_t at) {
  return U16(b, at) | static_cast<uint32_t>(U16(b, at + 2)) << 16;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(PictureFilter, KeepsTheThreeFormatsFirstAndAddsPngSvgPdf) {
  const std::string filter = kPictureFilter;
  EXPECT_EQ(
      filter.rfind("Bitmaps (*.bmp)|*.bmp|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf|", 0), 0u);
  const struct {
    int index;
    std::optional<PictureFormat> format;
    const char* pattern;  // the entry's pattern in the filter
  } cases[] = {
      {0, std::nullopt, nullptr},        {1, PictureFormat::Bmp, "|*.bmp"}, {2, PictureFormat::Emf, "|*.emf"},
      {3, PictureFormat::Wmf, "|*.wmf"}, {4, PictureFormat::Png, "|*.png"}, {5, PictureFormat::Svg, "|*.svg"},
      {6, PictureFormat::Pdf, "|*.pdf"}, {7, std::nullopt, nullptr},        {-1, std::nullopt, nullptr},
  };
  size_t last = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(PictureFormatOfFilter(c.index), c.format);
    if (!c.pattern) continue;
    const size_t at = filter.find(c.pattern);
    ASSERT_NE(at, std::string::npos);
    EXPECT_GE(at, last);  // in filter order
    last = at;
  }
  EXPECT_EQ(Count(filter, "|"), 11);  // six pairs of description and pattern
}

// Each format under a name whose extension says another one: the file holds the format chosen.
TEST(PictureFile, TheFormatFollowsTheChoiceNotTheName) {
  TempDir dir;
  const struct {
    PictureFormat format;
    const char* name;
  } cases[] = {
      {PictureFormat::Bmp, "chart.emf"}, {PictureFormat::Emf, "chart.bmp"}, {PictureFormat::Wmf, "chart.bmp"},
      {PictureFormat::Png, "chart.wmf"}, {PictureFormat::Svg, "chart.png"}, {PictureFormat::Pdf, "chart"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + std::string(" as ") + std::to_string(static_cast<int>(c.format)));
    const std::string path = dir.File(std::to_string(static_cast<int>(c.format)) + c.name);
    WritePicture(path, c.format, kSize, PaintChartLike);
    const std::string b = Bytes(path);
    ASSERT_GT(b.size(), 100u);
    switch (c.format) {
      case PictureFormat::Bmp:
      case PictureFormat::Png: {
        EXPECT_EQ(b.substr(0, 2) == "BM", c.format == PictureFormat::Bmp);
        EXPECT_EQ(b.substr(0, 4) == "\x89PNG", c.format == PictureFormat::Png);
        QImage img;
        ASSERT_TRUE(img.loadFromData(QByteArray::fromStdString(b)));
        EXPECT_EQ(img.size(), kSize);
        // The red line crosses the middle of the plot; the panel is grey at the corner.
        EXPECT_EQ(img.pixelColor(2, 2), QColor(236, 236, 236));
        bool red = false;
        for (int y = 0; y < kSize.height() && !red; ++y)
          red = img.pixelColor(kSize.width() / 2, y) == QColor(Qt::red);
        EXPECT_TRUE(red);
        break;
      }
      case PictureFormat::Emf:
        EXPECT_EQ(U32(b, 0), 1u);            // the header record
        EXPECT_EQ(b.substr(40, 4), " EMF");  // its signature
        EXPECT_EQ(U32(b, 48), b.size());     // whole size
        break;
      case PictureFormat::Wmf:
        EXPECT_EQ(U32(b, 0), 0x9AC6CDD7u);  // placeable metafile
        EXPECT_EQ(U16(b, 22), 1);           // in-memory metafile header
        break;
      case PictureFormat::Svg: {
        EXPECT_NE(b.find("<svg"), std::string::npos);
        EXPECT_NE(b.find(kTitle), std::string::npos);
        QSvgRenderer svg(QByteArray::fromStdString(b));
        EXPECT_TRUE(svg.isValid());
        break;
      }
      case PictureFormat::Pdf:
        EXPECT_EQ(b.substr(0, 5), "%PDF-");
        EXPECT_NE(b.find("%%EOF", b.size() - 16), std::string::npos);
        // One page of the picture's size in points (480 x 320 pixels at 96 per inch).
        EXPECT_TRUE(std::regex_search(b, std::regex(R"(/MediaBox \[0 0 360(\.0*)? 240(\.0*)?\])")));
        break;
    }
  }
}

TEST(PictureFile, EnhancedMetafileReadsBackWithItsLinesAndTexts) {
  TempDir dir;
  const std::string emf = dir.File("chart.emf"), svg = dir.File("chart.svg");
  WritePicture(emf, PictureFormat::Emf, kSize, PaintChartLike);
  const Tool t =
      RunReader("emf2svg-conv", {"-i", QString::fromStdString(emf), "-o", QString::fromStdString(svg)});
  if (!t.present) GTEST_SKIP() << "emf2svg-conv is not installed";
  ASSERT_EQ(t.exitCode, 0) << t.output.toStdString();
  const std::string s = Bytes(svg);
  // Texts come out as the UTF-16 text records held them; the axis title stays turned.
  EXPECT_NE(s.find(std::string("<![CDATA[") + kTitle + "]]>"), std::string::npos);
  EXPECT_NE(s.find(std::string("<![CDATA[") + kAxis + "]]>"), std::string::npos);
  EXPECT_NE(s.find("rotate(-90"), std::string::npos);
  EXPECT_NE(s.find("font-weight=\"700\""), std::string::npos);
  // The red line is a line (clipped into one piece), not a picture of one.
  EXPECT_EQ(Count(s, "stroke=\"#FF0000\""), 1);
  EXPECT_EQ(Count(s, "<image"), 0);
  EXPECT_GE(Count(s, "fill=\"#008000\""), 1);
}

TEST(PictureFile, WindowsMetafileReadsBackWithItsLinesAndTexts) {
  TempDir dir;
  const std::string wmf = dir.File("chart.wmf"), svg = dir.File("chart.svg");
  WritePicture(wmf, PictureFormat::Wmf, kSize, PaintChartLike);
  const Tool t = RunReader("wmf2svg", {"-o", QString::fromStdString(svg), QString::fromStdString(wmf)});
  if (!t.present) GTEST_SKIP() << "wmf2svg is not installed";
  ASSERT_EQ(t.exitCode, 0) << t.output.toStdString();
  const std::string s = Bytes(svg);
  ASSERT_NE(s.find("<svg width=\"480\" height=\"320\""), std::string::npos);
  // The reader copies the text bytes as they are: Windows-1251, the font's code page.
  std::vector<std::string> texts;
  const std::regex text(">([^<>]*)</text>");
  for (std::sregex_iterator it(s.begin(), s.end(), text), end; it != end; ++it) texts.push_back((*it)[1]);
  EXPECT_NE(std::find(texts.begin(), texts.end(), Utf8ToCp1251(kTitle)), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), Utf8ToCp1251(kAxis)), texts.end());
  EXPECT_EQ(Count(s, "stroke:red"), 1);
  EXPECT_GE(Count(s, "<polyline"), 5);  // grid lines and the red line
  EXPECT_GE(Count(s, "fill:green"), 1);
}

// Walks the records of a placeable metafile; returns (function, parameter bytes).
std::vector<std::pair<uint16_t, std::string>> WmfRecords(const std::string& b) {
  std::vector<std::pair<uint16_t, std::string>> out;
  size_t at = 22 + 18;
  while (at + 6 <= b.size()) {
    const size_t size = 2 * static_cast<size_t>(U32(b, at));
    EXPECT_GE(size, 6u);
    if (size < 6 || at + size > b.size()) break;
    out.emplace_back(U16(b, at + 4), b.substr(at + 6, size - 6));
    at += size;
  }
  EXPECT_EQ(at, b.size());
  return out;
}

TEST(WmfPaintDevice, LongLinesAreSplitIntoUnbrokenSixteenBitRecords) {
  WmfPaintDevice wmf(QSize(2000, 400));
  QPolygonF zigzag;  // 100000 points, none on a straight run, so none is left out
  for (int i = 0; i < 100000; ++i) zigzag << QPointF(i * 0.01 + 10, (i % 2) * 300 + (i % 7) + 20);
  {
    QPainter p(&wmf);
    p.setPen(QPen(Qt::darkGreen, 1));
    p.drawPolyline(zigzag);
  }
  const std::string& b = wmf.Bytes();
  // Headers: placeable checksum, then the sizes of the file and of its largest record.
  uint16_t sum = 0;
  for (size_t i = 0; i < 20; i += 2) sum ^= U16(b, i);
  EXPECT_EQ(U16(b, 20), sum);
  EXPECT_EQ(2 * static_cast<size_t>(U32(b, 22 + 6)), b.size() - 22);
  uint32_t largest = 0;
  std::vector<QPoint> joined;
  const auto records = WmfRecords(b);
  int pieces = 0;
  for (const auto& [function, params] : records) {
    largest = std::max(largest, static_cast<uint32_t>(3 + params.size() / 2));
    if (function != 0x0325) continue;  // META_POLYLINE
    ++pieces;
    const int n = static_cast<int16_t>(U16(params, 0));
    ASSERT_GE(n, 2);
    ASSERT_LE(n, WmfPaintDevice::kMaxPoints);
    for (int i = 0; i < n; ++i) {
      const QPoint q(static_cast<int16_t>(U16(params, 2 + 4 * i)),
                     static_cast<int16_t>(U16(params, 4 + 4 * i)));
      if (i == 0 && !joined.empty()) {
        EXPECT_EQ(q, joined.back());  // each piece starts where the last one ended
        continue;
      }
      joined.push_back(q);
    }
  }
  EXPECT_EQ(U32(b, 22 + 12), largest);
  EXPECT_EQ(records.back().first, 0);  // META_EOF
  EXPECT_EQ(pieces, 4);
  EXPECT_EQ(joined, RoundAndThin(zigzag));
}

TEST(WmfPaintDevice, RefusesSizesBeyondSixteenBitCoordinates) {
  EXPECT_EQ(ErrorText([] { WmfPaintDevice d(QSize(40000, 10)); }), "Picture size out of range");
  EXPECT_EQ(ErrorText([] { WmfPaintDevice d(QSize(0, 10)); }), "Picture size out of range");
}

TEST(MetafileGeometry, ClipsLinesAndAreasToTheRectangle) {
  const QRectF clip(0, 0, 10, 10);
  // A line that leaves and comes back is two pieces; the crossing points lie on the edge.
  const auto parts = ClipPolyline(QPolygonF{{2, 5}, {20, 5}, {20, 8}, {5, 8}, {5, 2}}, clip);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0], (QPolygonF{{2, 5}, {10, 5}}));
  EXPECT_EQ(parts[1], (QPolygonF{{10, 8}, {5, 8}, {5, 2}}));
  EXPECT_TRUE(ClipPolyline(QPolygonF{{-5, -5}, {-1, 20}}, clip).empty());
  EXPECT_EQ(ClipPolyline(QPolygonF{{1, 1}, {9, 9}}, clip).size(), 1u);  // inside: as it is

  // A square sticking out to the right keeps the part inside.
  const QPolygonF area = ClipPolygon(QPolygonF{{5, 2}, {15, 2}, {15, 6}, {5, 6}}, clip);
  EXPECT_DOUBLE_EQ(area.boundingRect().left(), 5);
  EXPECT_DOUBLE_EQ(area.boundingRect().right(), 10);
  EXPECT_DOUBLE_EQ(area.boundingRect().height(), 4);
  EXPECT_TRUE(ClipPolygon(QPolygonF{{20, 20}, {30, 20}, {30, 30}}, clip).isEmpty());
}

TEST(MetafileGeometry, RoundingLeavesOutRepeatsAndStraightRunsOnly) {
  const struct {
    QPolygonF in;
    std::vector<QPoint> out;
  } cases[] = {
      {{{0, 0}, {0.2, 0.1}, {1, 1}}, {{0, 0}, {1, 1}}},                      // same pixel twice
      {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{0, 0}, {3, 0}}},                  // straight run
      {{{0, 0}, {2, 0}, {1, 0}}, {{0, 0}, {2, 0}, {1, 0}}},                  // turning back is kept
      {{{0, 0}, {1, 1}, {2, 0}, {0, 0}}, {{0, 0}, {1, 1}, {2, 0}, {0, 0}}},  // closed stays closed
      {{{5, 5}}, {{5, 5}}},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundAndThin(c.in), c.out);
}

// Keeps the files of a write that failed: the earlier file and nothing else.
void ExpectOnlyEarlierFile(const TempDir& dir, const std::string& name, const std::string& earlier) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{name});
  EXPECT_EQ(Bytes(dir.File(name)), earlier);
}

TEST(PictureFile, AWriteThatFailsLeavesNoHalfFileAndTheEarlierFileWhole) {
  TempDir dir;
  const std::string earlier = "the earlier picture";
  const std::string path = dir.Write("chart.wmf", earlier);

  // The picture cannot be painted: the file is not touched.
  auto failing = [](QPainter& p, const QRect& r) {
    PaintChartLike(p, r);
    throw EInOutError("Out of paper");
  };
  EXPECT_EQ(ErrorText([&] { WritePicture(path, PictureFormat::Wmf, kSize, failing); }), "Out of paper");
  ExpectOnlyEarlierFile(dir, "chart.wmf", earlier);

  // The disk fills up while the file is written (a file size limit stands in for it).
  {
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    for (PictureFormat f : {PictureFormat::Emf, PictureFormat::Wmf, PictureFormat::Bmp}) {
      bool raised = false;
      try {
        WritePicture(path, f, kSize, PaintChartLike);
      } catch (const EInOutError&) {
        raised = true;
      }
      EXPECT_TRUE(raised) << static_cast<int>(f);
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
  }
  ExpectOnlyEarlierFile(dir, "chart.wmf", earlier);

  // A folder that does not exist, or a file where the folder should be.
  for (const std::string& bad : {dir.File("missing/chart.emf"), dir.File("chart.wmf/chart.emf")}) {
    bool raised = false;
    try {
      WritePicture(bad, PictureFormat::Emf, kSize, PaintChartLike);
    } catch (const EInOutError&) {
      raised = true;
    }
    EXPECT_TRUE(raised) << bad;
  }
  ExpectOnlyEarlierFile(dir, "chart.wmf", earlier);
}

// Where no printer is set up, printing offers a PDF file of the landscape page.
TEST(Printing, WithoutAPrinterOffersTheLandscapePageAsAPdfFile) {
  if (HavePrinter()) GTEST_SKIP() << "a printer is set up here";
  TempDir dir;
  ScriptedPrompts prompts;
  QRect painted;
  auto paint = [&](QPainter& p, const QRect& r) {
    painted = r;
    PaintChartLike(p, r);
  };

  prompts.files.push_back(std::nullopt);  // cancelled: nothing is printed or written
  PrintLandscape(paint, "ChartTemperatureCurves.pdf");
  EXPECT_TRUE(painted.isNull());
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

  prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("page.pdf"), 1});
  PrintLandscape(paint, "ChartTemperatureCurves.pdf");
  ASSERT_EQ(prompts.fileDialogs.size(), 2u);
  const FileDialogState& shown = prompts.fileDialogs.back();
  EXPECT_EQ(shown.title, kPrintToPdfTitle);
  EXPECT_EQ(shown.filter, kPdfFilter);
  EXPECT_EQ(shown.fileName, "ChartTemperatureCurves.pdf");
  EXPECT_TRUE(shown.overwritePrompt);
  EXPECT_TRUE(prompts.messages.empty());

  const std::string b = Bytes(dir.File("page.pdf"));
  EXPECT_EQ(b.substr(0, 5), "%PDF-");
  // A4 turned sideways, and the chart laid out over its printable area (10 mm margins).
  EXPECT_TRUE(std::regex_search(b, std::regex(R"(/MediaBox \[0 0 842(\.0*)? 595(\.0*)?\])")));
  EXPECT_NEAR(painted.width(), 277 / 25.4 * 96, 4);
  EXPECT_NEAR(painted.height(), 190 / 25.4 * 96, 4);
  EXPECT_EQ(painted.topLeft(), QPoint(0, 0));

  // A folder that is not there: the error reaches the general error message.
  prompts.files.push_back(ScriptedPrompts::FileAnswer{dir.File("missing/page.pdf"), 1});
  EXPECT_THROW(PrintLandscape(paint, "Chart.pdf"), EInOutError);
}

}  // namespace
}  // namespace varnel
