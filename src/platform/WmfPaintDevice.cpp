/*
 * Records QPainter drawing as Windows metafile records in an in-memory byte string. WmfPaintDevice
 * hands a WmfRecorder to its MetafilePaintDevice base, whose engine calls the recorder's Set and
 * drawing methods, and each call appends one or more records through Record. Pens, brushes and
 * fonts are numbered objects: Replace creates one, selects it and deletes the one it replaces. The
 * constructor leaves zeroed room for both headers and writes the mapping records first. Finish
 * appends the end record and then fills in the headers, so Bytes holds a whole file only after it
 * has run.
 */
#include "platform/WmfPaintDevice.h"

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "text/Encoding.h"
#include "text/Errors.h"

namespace varnel {

namespace {

// Record functions.
constexpr uint16_t kSetBkMode = 0x0102, kSetMapMode = 0x0103, kSetPolyFillMode = 0x0106,
                   kSetTextAlign = 0x012E, kSelectObject = 0x012D, kDeleteObject = 0x01F0,
                   kSetTextColor = 0x0209, kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C,
                   kCreatePenIndirect = 0x02FA, kCreateFontIndirect = 0x02FB, kCreateBrushIndirect = 0x02FC,
                   kPolygon = 0x0324, kPolyline = 0x0325, kRectangle = 0x041B, kPolyPolygon = 0x0538,
                   kExtTextOut = 0x0A32, kStretchDib = 0x0F43, kEof = 0x0000;
constexpr uint16_t kMmAnisotropic = 8, kTransparent = 1, kOpaque = 2, kTaBaseline = 24, kAlternate = 1,
                   kWinding = 2;
constexpr uint16_t kBsSolid = 0, kBsNull = 1;
constexpr uint8_t kRussianCharset = 204, kOutTtPrecis = 4, kAntialiasedQuality = 4;
constexpr uint32_t kSrcCopy = 0x00CC0020;
// Header sizes in bytes; the constructor zero-fills these 40 bytes at the front of out_ and Finish
// overwrites them.
constexpr size_t kPlaceableSize = 22, kHeaderSize = 18;

// Red goes in the low byte, then green, then blue; pure red qRgb(255, 0, 0) becomes 0x0000FF.
uint32_t ColorRef(QRgb c) {
  return static_cast<uint32_t>(qRed(c)) | static_cast<uint32_t>(qGreen(c)) << 8 |
         static_cast<uint32_t>(qBlue(c)) << 16;
}

}  // namespace

// Writes the records into memory; the header's sizes are filled in at the end.
class WmfRecorder : public MetafileRecorder {
 public:
  explicit WmfRecorder(QSize size) : size_(size) {
    out_.reserve(1 << 16);
    out_.resize(kPlaceableSize + kHeaderSize);
    Record(kSetMapMode, {kMmAnisotropic});
    Record(kSetWindowOrg, {0, 0});  // y, x
    // Height comes before width, in the same reversed order as the origin; both fit in 16 bits
    // because MakeRecorder refuses sides above 32767.
    Record(kSetWindowExt, {static_cast<uint16_t>(size.height()), static_cast<uint16_t>(size.width())});
    Record(kSetTextAlign, {kTaBaseline});
  }

  void SetPen(const MetaPen& pen) override {
    // Remembered for Polyline, which switches to a transparent background only for dashed pens.
    dashed_ = pen.style != MetaPenStyle::Solid && pen.style != MetaPenStyle::Null;
    const uint32_t c = ColorRef(pen.color);
    // The width is clamped so the cast to 16 bits cannot wrap, and the colour is split into low
    // and high words.
    const uint16_t w = static_cast<uint16_t>(std::min(pen.width, 32767));
    Replace(
        pen_, kCreatePenIndirect,
        {static_cast<uint16_t>(pen.style), w, 0, static_cast<uint16_t>(c), static_cast<uint16_t>(c >> 16)});
  }

  void SetBrush(const MetaBrush& brush) override {
    // Only a non-null brush makes shapes switch to an opaque background before they are drawn.
    filled_ = !brush.null;
    const uint32_t c = brush.null ? 0 : ColorRef(brush.color);
    Replace(brush_, kCreateBrushIndirect,
            {brush.null ? kBsNull : kBsSolid, static_cast<uint16_t>(c), static_cast<uint16_t>(c >> 16), 0});
  }

  void SetFont(const MetaFont& font) override {
    // The height is clamped before it is negated so it stays within 16 bits; height 16 becomes
    // 0xFFF0. Italic and underline share one word as low and high byte, and strike-out and the
    // character set share the next.
    std::vector<uint16_t> p = {static_cast<uint16_t>(-std::min(font.height, 32767)),  // em height
                               0,
                               static_cast<uint16_t>(font.escapement),
                               static_cast<uint16_t>(font.escapement),
                               static_cast<uint16_t>(font.weight),
                               static_cast<uint16_t>((font.italic ? 1 : 0) | (font.underline ? 1 : 0) << 8),
                               static_cast<uint16_t>((font.strikeOut ? 1 : 0) | kRussianCharset << 8),
                               static_cast<uint16_t>(kOutTtPrecis),          // clip precision 0
                               static_cast<uint16_t>(kAntialiasedQuality)};  // pitch and family 0
    // The face name: 32 bytes, NUL-terminated, in the font's code page.
    std::string face = Utf8ToCp1251(font.family.toStdString()).substr(0, 31);
    // Cutting to 31 bytes and padding to 32 leaves at least one NUL; a 5-byte name gets 27.
    face.resize(32, '\0');
    // Two bytes per word, low byte first.
    for (size_t i = 0; i < 32; i += 2)
      p.push_back(
          static_cast<uint16_t>(static_cast<uint8_t>(face[i]) | static_cast<uint8_t>(face[i + 1]) << 8));
    Replace(font_, kCreateFontIndirect, p);
  }

  void SetTextColor(QRgb color) override {
    const uint32_t c = ColorRef(color);
    Record(kSetTextColor, {static_cast<uint16_t>(c), static_cast<uint16_t>(c >> 16)});
  }

  void SetFillWinding(bool winding) override { Record(kSetPolyFillMode, {winding ? kWinding : kAlternate}); }

  void Polyline(std::span<const QPoint> pts) override {
    // The gaps of dashed lines stay transparent; solid lines leave the background mode as it is.
    if (dashed_) Background(false);
    // Long lines go in pieces that share their end points, so the line stays unbroken.
    for (size_t from = 0; from + 1 < pts.size(); from += WmfPaintDevice::kMaxPoints - 1) {
      const size_t n = std::min(pts.size() - from, static_cast<size_t>(WmfPaintDevice::kMaxPoints));
      PointsRecord(kPolyline, pts.subspan(from, n));
    }
  }

  void Polygon(std::span<const QPoint> pts) override {
    // Larger shapes go to OutlineOnly, which draws closed polylines with the current pen and no
    // fill.
    if (filled_) Background(true);
    if (pts.size() <= static_cast<size_t>(WmfPaintDevice::kMaxPoints)) {
      PointsRecord(kPolygon, pts);
      return;
    }
    OutlineOnly(pts, {});
  }

  void PolyPolygon(std::span<const QPoint> pts, std::span<const int> counts) override {
    if (filled_) Background(true);
    // Falls back when any ring, or the number of rings itself, would overflow a 16-bit count.
    if (std::any_of(counts.begin(), counts.end(), [](int c) { return c > WmfPaintDevice::kMaxPoints; }) ||
        counts.size() > static_cast<size_t>(WmfPaintDevice::kMaxPoints)) {
      OutlineOnly(pts, counts);
      return;
    }
    // The parameters are the ring count, each ring's point count, then every point as an x, y
    // pair. The counts are taken to add up to pts.size().
    std::vector<uint16_t> p;
    p.reserve(1 + counts.size() + 2 * pts.size());
    p.push_back(static_cast<uint16_t>(counts.size()));
    for (int c : counts) p.push_back(static_cast<uint16_t>(c));
    AppendPoints(p, pts);
    Record(kPolyPolygon, p);
  }

  void Rectangle(const QRect& r) override {
    if (filled_) Background(true);
    // Qt's right() and bottom() are inclusive, so QRect(0, 0, 10, 10) writes 9 for both.
    Record(kRectangle, {static_cast<uint16_t>(r.bottom()), static_cast<uint16_t>(r.right()),
                        static_cast<uint16_t>(r.top()), static_cast<uint16_t>(r.left())});
  }

  // The text goes without a table of advances: readers that honour one space the text as
  // on screen anyway, but some apply it across the baseline of turned text.
  void Text(QPoint origin, const QString& text, std::span<const int>) override {
    // Text is always drawn on a transparent background, whatever the shape before it set.
    Background(false);
    // The text is cut to 32767 bytes so its length fits one word. The recorded length is taken
    // before the odd-length pad, so a 3-byte string records 3 and writes 2 words.
    std::string bytes = Utf8ToCp1251(text.toStdString()).substr(0, 32767);
    std::vector<uint16_t> p = {static_cast<uint16_t>(origin.y()), static_cast<uint16_t>(origin.x()),
                               static_cast<uint16_t>(bytes.size()), 0};
    if (bytes.size() % 2) bytes.push_back('\0');
    for (size_t i = 0; i < bytes.size(); i += 2)
      p.push_back(
          static_cast<uint16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    Record(kExtTextOut, p);
  }

  void Image(const QRect& target, const QImage& image) override {
    // Packed 24-bit RGB, so each scan line holds three bytes per pixel.
    const QImage img = image.convertToFormat(QImage::Format_RGB888);
    const int w = img.width(), h = img.height();
    // DIB rows are padded to a multiple of 4 bytes: a 5-pixel row needs 15 bytes and takes 16.
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~static_cast<size_t>(3);
    std::string dib;
    auto put32 = [&dib](uint32_t v) {
      for (int i = 0; i < 4; ++i) dib.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto put16 = [&dib](uint16_t v) {
      dib.push_back(static_cast<char>(v));
      dib.push_back(static_cast<char>(v >> 8));
    };
    put32(40);  // BITMAPINFOHEADER
    put32(static_cast<uint32_t>(w));
    put32(static_cast<uint32_t>(h));  // bottom-up rows
    put16(1);
    put16(24);
    put32(0);
    put32(static_cast<uint32_t>(stride * static_cast<size_t>(h)));
    put32(3780);  // 96 dots per inch
    put32(3780);
    put32(0);
    put32(0);
    // Rows go from bottom to top to match the positive height written above; the padding bytes
    // stay zero from the resize.
    for (int y = h - 1; y >= 0; --y) {
      const uchar* row = img.constScanLine(y);
      size_t at = dib.size();
      dib.resize(at + stride, '\0');
      for (int x = 0; x < w; ++x) {  // RGB to BGR
        dib[at++] = static_cast<char>(row[3 * x + 2]);
        dib[at++] = static_cast<char>(row[3 * x + 1]);
        dib[at++] = static_cast<char>(row[3 * x]);
      }
    }
    // Reversed order again: raster operation, colour usage, source height, width, y and x, then
    // destination height, width, top and left, followed by the bitmap.
    std::vector<uint16_t> p = {static_cast<uint16_t>(kSrcCopy),
                               static_cast<uint16_t>(kSrcCopy >> 16),
                               0,  // DIB_RGB_COLORS
                               static_cast<uint16_t>(h),
                               static_cast<uint16_t>(w),
                               0,
                               0,
                               static_cast<uint16_t>(target.height()),
                               static_cast<uint16_t>(target.width()),
                               static_cast<uint16_t>(target.top()),
                               static_cast<uint16_t>(target.left())};
    // The DIB's length is always even (a 40-byte header and rows padded to 4), so pairing bytes
    // never reads past the end.
    for (size_t i = 0; i < dib.size(); i += 2)
      p.push_back(
          static_cast<uint16_t>(static_cast<uint8_t>(dib[i]) | static_cast<uint8_t>(dib[i + 1]) << 8));
    Record(kStretchDib, p);
  }

  void Finish() override {
    // Guards against a second call, which would append another end record after the headers were
    // sized.
    if (finished_) return;
    finished_ = true;
    Record(kEof, {});
    // The size is counted in words from the standard header on; the 22-byte placeable header is
    // left out.
    const uint32_t words = static_cast<uint32_t>((out_.size() - kPlaceableSize) / 2);
    // Placeable header: key, handle, bounding box, units per inch, reserved, checksum.
    const uint16_t head[10] = {0xCDD7,
                               0x9AC6,
                               0,
                               0,
                               0,
                               static_cast<uint16_t>(size_.width()),
                               static_cast<uint16_t>(size_.height()),
                               static_cast<uint16_t>(kMetafileDpi),
                               0,
                               0};
    // The checksum is the XOR of the ten words before it, stored in the placeable header's last
    // word at byte 20.
    uint16_t sum = 0;
    for (int i = 0; i < 10; ++i) {
      Put16At(static_cast<size_t>(2 * i), head[i]);
      sum ^= head[i];
    }
    Put16At(20, sum);
    // Metafile header: in memory, 9 words, version 3.0, size, objects, largest record.
    const size_t h = kPlaceableSize;
    Put16At(h, 1);
    Put16At(h + 2, 9);
    Put16At(h + 4, 0x0300);
    Put16At(h + 6, static_cast<uint16_t>(words));
    Put16At(h + 8, static_cast<uint16_t>(words >> 16));
    // Replace reuses freed slots, so the slot count is the most objects alive at once, with a
    // minimum of 1.
    Put16At(h + 10, static_cast<uint16_t>(std::max<size_t>(slots_.size(), 1)));
    Put16At(h + 12, static_cast<uint16_t>(maxRecord_));
    Put16At(h + 14, static_cast<uint16_t>(maxRecord_ >> 16));
    Put16At(h + 16, 0);
  }

  const std::string& Bytes() const { return out_; }

 private:
  // The background mode: transparent behind text and the gaps of dashed lines, as the
  // picture needs; opaque (the device's default) for fills, since some readers take a
  // transparent background to mean half-transparent fills.
  void Background(bool opaque) {
    // The first value, opaque, is the device's default, so the first fill writes no record.
    if (opaque == opaqueBk_) return;
    Record(kSetBkMode, {opaque ? kOpaque : kTransparent});
    opaqueBk_ = opaque;
  }

  void Put16At(size_t at, uint16_t v) {
    out_[at] = static_cast<char>(v);
    out_[at + 1] = static_cast<char>(v >> 8);
  }

  // Each record is a 32-bit size in words that counts its own 3 header words, then the function,
  // then the parameters, all little-endian. SelectObject with one parameter is 4 words, or 8
  // bytes.
  void Record(uint16_t function, std::span<const uint16_t> params) {
    const uint32_t words = 3 + static_cast<uint32_t>(params.size());
    maxRecord_ = std::max(maxRecord_, words);
    const size_t at = out_.size();
    out_.resize(at + 2 * static_cast<size_t>(words));
    char* d = out_.data() + at;
    auto put = [&d](uint16_t v) {
      *d++ = static_cast<char>(v);
      *d++ = static_cast<char>(v >> 8);
    };
    put(static_cast<uint16_t>(words));
    put(static_cast<uint16_t>(words >> 16));
    put(function);
    for (uint16_t v : params) put(v);
  }
  void Record(uint16_t function, std::initializer_list<uint16_t> params) {
    Record(function, std::span<const uint16_t>(params.begin(), params.size()));
  }

  static void AppendPoints(std::vector<uint16_t>& p, std::span<const QPoint> pts) {
    for (const QPoint& q : pts) {
      p.push_back(static_cast<uint16_t>(q.x()));
      p.push_back(static_cast<uint16_t>(q.y()));
    }
  }

  // The layout is the point count, then x, y pairs; scratch_ is reused so each polyline piece
  // needs no new vector.
  void PointsRecord(uint16_t function, std::span<const QPoint> pts) {
    scratch_.clear();
    scratch_.push_back(static_cast<uint16_t>(pts.size()));
    AppendPoints(scratch_, pts);
    Record(function, scratch_);
  }

  // A shape too long for one record keeps its outline and loses its fill.
  void OutlineOnly(std::span<const QPoint> pts, std::span<const int> counts) {
    // A plain polygon counts as one ring of all its points.
    const int all[] = {static_cast<int>(pts.size())};
    if (counts.empty()) counts = all;
    size_t at = 0;
    for (int c : counts) {
      std::vector<QPoint> ring(pts.begin() + static_cast<std::ptrdiff_t>(at),
                               pts.begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(c)));
      // Each ring is closed by repeating its first point, then drawn by Polyline, which splits it
      // if it is long.
      ring.push_back(ring.front());
      Polyline(ring);
      at += static_cast<size_t>(c);
    }
  }

  // Creates the new object (it takes the lowest free slot, as readers number them),
  // selects it and deletes the one it replaces.
  void Replace(int& slot, uint16_t function, std::span<const uint16_t> params) {
    // The first false entry is the lowest free index. The new object is created before the old one
    // is deleted, so it never takes the old one's slot: a pen in slot 0 is replaced by one in slot
    // 1, and 0 is then freed.
    auto freeSlot = std::find(slots_.begin(), slots_.end(), false);
    const int index = static_cast<int>(freeSlot - slots_.begin());
    if (freeSlot == slots_.end())
      slots_.push_back(true);
    else
      *freeSlot = true;
    Record(function, params);
    Record(kSelectObject, {static_cast<uint16_t>(index)});
    if (slot >= 0) {
      Record(kDeleteObject, {static_cast<uint16_t>(slot)});
      slots_[static_cast<size_t>(slot)] = false;
    }
    slot = index;
  }
  void Replace(int& slot, uint16_t function, std::initializer_list<uint16_t> params) {
    Replace(slot, function, std::span<const uint16_t>(params.begin(), params.size()));
  }

  QSize size_;
  std::string out_;
  std::vector<uint16_t> scratch_;
  std::vector<bool> slots_;
  // -1 means nothing of that kind is selected yet, so the first Replace deletes nothing.
  int pen_ = -1, brush_ = -1, font_ = -1;
  // Starts at 3, the size of the end record, which has no parameters.
  uint32_t maxRecord_ = 3;
  bool finished_ = false;
  bool opaqueBk_ = true, dashed_ = false, filled_ = false;
};

namespace {
// Checked before the recorder exists, so no size field can wrap in the headers or the window
// extent.
std::unique_ptr<WmfRecorder> MakeRecorder(QSize size) {
  if (size.width() < 1 || size.height() < 1 || size.width() > 32767 || size.height() > 32767)
    throw EArgumentError("Picture size out of range");
  return std::make_unique<WmfRecorder>(size);
}
}  // namespace

WmfPaintDevice::WmfPaintDevice(QSize size) : MetafilePaintDevice(size, MakeRecorder(size)) {}

WmfPaintDevice::~WmfPaintDevice() = default;

const std::string& WmfPaintDevice::Bytes() const {
  // Relies on Recorder() returning the WmfRecorder made by MakeRecorder in the constructor.
  return static_cast<const WmfRecorder&>(Recorder()).Bytes();
}

}  // namespace varnel
