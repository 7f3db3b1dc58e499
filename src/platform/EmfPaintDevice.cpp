/*
 * Records QPainter drawing as an EMF picture held in memory. EmfPaintDevice gives the shared
 * metafile paint device an EmfRecorder. The recorder turns each call it gets into a libEMF drawing
 * call on a device context that writes to an open_memstream stream. Each pen, brush and font is
 * created when it is set, and the one it replaces is deleted unless it is a stock null object.
 * Finish closes the metafile and the stream, then copies the buffer into bytes_, which Bytes
 * returns; before Finish that string is empty.
 */
#include "platform/EmfPaintDevice.h"

#include <stdio_ext.h>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "text/Errors.h"

// libEMF declares the Windows drawing calls at global scope.
#include <libEMF/emf.h>
#include <libEMF/wine/w16.h>

namespace varnel {

namespace {

// Builds a COLORREF from the red, green and blue of a QRgb; the alpha is dropped.
COLORREF Ref(QRgb c) {
  return RGB(qRed(c), qGreen(c), qBlue(c));
}

// True when every point fits a signed 16-bit coordinate, the range the 16-bit records can hold.
bool Fits16(std::span<const QPoint> pts) {
  return std::all_of(pts.begin(), pts.end(), [](const QPoint& p) {
    return p.x() >= -32768 && p.x() <= 32767 && p.y() >= -32768 && p.y() <= 32767;
  });
}

std::vector<POINT16> Points16(std::span<const QPoint> pts) {
  std::vector<POINT16> v(pts.size());
  for (size_t i = 0; i < pts.size(); ++i)
    v[i] = POINT16{static_cast<INT16>(pts[i].x()), static_cast<INT16>(pts[i].y())};
  return v;
}

std::vector<POINT> Points32(std::span<const QPoint> pts) {
  std::vector<POINT> v(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) {
    v[i].x = pts[i].x();
    v[i].y = pts[i].y();
  }
  return v;
}

}  // namespace

// Drives a libEMF device context that writes into a memory stream when it is closed.
class EmfRecorder : public MetafileRecorder {
 public:
  explicit EmfRecorder(QSize size) {
    // open_memstream updates buf_ and len_ on each flush and on fclose; until then they need not
    // describe the written data.
    stream_ = open_memstream(&buf_, &len_);
    if (!stream_) throw EInOutError("Cannot create the metafile");
    // libEMF writes value by value; the stream is ours alone, so it needs no lock.
    __fsetlocking(stream_, FSETLOCKING_BYCALLER);
    // The frame in hundredths of a millimetre: the picture's size at 96 dots per inch.
    const double mmW = size.width() * 25.4 / kMetafileDpi, mmH = size.height() * 25.4 / kMetafileDpi;
    const RECT frame{0, 0, static_cast<LONG>(std::lround(mmW * 100)),
                     static_cast<LONG>(std::lround(mmH * 100))};
    static const WCHAR description[] = {'V', 'a', 'r', 'n', 'e', 'l', 0, 'C', 'h', 'a', 'r', 't', 0, 0};
    dc_ = CreateEnhMetaFileWithFILEW(0, stream_, &frame, description);
    // The stream and buffer are released here because a throwing constructor runs no destructor.
    if (!dc_) {
      std::fclose(stream_);
      std::free(buf_);
      throw EInOutError("Cannot create the metafile");
    }
    // Our units are picture pixels; the reference device has its own resolution.
    const double pxPerMmX = static_cast<double>(GetDeviceCaps(dc_, HORZRES)) / GetDeviceCaps(dc_, HORZSIZE);
    const double pxPerMmY = static_cast<double>(GetDeviceCaps(dc_, VERTRES)) / GetDeviceCaps(dc_, VERTSIZE);
    // The window extent is in picture pixels and the viewport is the same physical size in
    // reference-device pixels. Each picture pixel therefore maps to 25.4/96 mm, with x and y
    // scaled separately.
    SetMapMode(dc_, MM_ANISOTROPIC);
    SetWindowExtEx(dc_, size.width(), size.height(), nullptr);
    SetViewportExtEx(dc_, static_cast<INT>(std::lround(mmW * pxPerMmX)),
                     static_cast<INT>(std::lround(mmH * pxPerMmY)), nullptr);
    // Text gets no background box and is placed by the left end of its baseline, which is the
    // origin that Text receives.
    SetBkMode(dc_, TRANSPARENT);
    SetTextAlign(dc_, TA_BASELINE | TA_LEFT);
  }

  ~EmfRecorder() override {
    // Finish does nothing once dc_ is zero, so a device that end() already finished only has its
    // buffer freed here.
    Finish();
    std::free(buf_);
  }

  void SetPen(const MetaPen& pen) override {
    // A null pen is the stock object and is never created or deleted. Other pens are created with
    // the requested style value, width and colour.
    HGDIOBJ h = pen.style == MetaPenStyle::Null
                    ? GetStockObject(NULL_PEN)
                    : CreatePen(static_cast<INT>(pen.style), pen.width, Ref(pen.color));
    Replace(pen_, h, pen.style != MetaPenStyle::Null);
  }

  void SetBrush(const MetaBrush& brush) override {
    HGDIOBJ h = brush.null ? GetStockObject(NULL_BRUSH) : CreateSolidBrush(Ref(brush.color));
    Replace(brush_, h, !brush.null);
  }

  void SetFont(const MetaFont& font) override {
    LOGFONTW lf{};
    lf.lfHeight = -font.height;  // em height
    // Escapement and orientation are in tenths of a degree; both are set so the characters turn
    // with the baseline.
    lf.lfEscapement = font.escapement;
    lf.lfOrientation = font.escapement;
    lf.lfWeight = font.weight;
    lf.lfItalic = font.italic;
    lf.lfUnderline = font.underline;
    lf.lfStrikeOut = font.strikeOut;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = ANTIALIASED_QUALITY;
    // At most LF_FACESIZE - 1 UTF-16 units are copied, so the zero-initialised array keeps its
    // terminator.
    const QString face = font.family.left(LF_FACESIZE - 1);
    for (qsizetype i = 0; i < face.size(); ++i) lf.lfFaceName[i] = face[i].unicode();
    Replace(font_, CreateFontIndirectW(&lf), true);
  }

  void SetTextColor(QRgb color) override { ::SetTextColor(dc_, Ref(color)); }

  void SetFillWinding(bool winding) override { SetPolyFillMode(dc_, winding ? WINDING : ALTERNATE); }

  void Polyline(std::span<const QPoint> pts) override {
    // Up to 32767 points that fit 16 bits go into the smaller 16-bit record; anything else takes
    // the 32-bit record.
    if (pts.size() <= 32767 && Fits16(pts)) {
      const auto v = Points16(pts);
      Polyline16(dc_, v.data(), static_cast<INT16>(v.size()));
    } else {
      const auto v = Points32(pts);
      ::Polyline(dc_, v.data(), static_cast<INT>(v.size()));
    }
  }

  void Polygon(std::span<const QPoint> pts) override {
    if (pts.size() <= 32767 && Fits16(pts)) {
      const auto v = Points16(pts);
      Polygon16(dc_, v.data(), static_cast<INT16>(v.size()));
    } else {
      const auto v = Points32(pts);
      ::Polygon(dc_, v.data(), static_cast<INT>(v.size()));
    }
  }

  void PolyPolygon(std::span<const QPoint> pts, std::span<const int> counts) override {
    // The counts are copied into the INT array the call takes. Points here always use 32-bit
    // records.
    const std::vector<INT> c(counts.begin(), counts.end());
    const auto v = Points32(pts);
    ::PolyPolygon(dc_, v.data(), c.data(), static_cast<UINT>(c.size()));
  }

  void Rectangle(const QRect& r) override { ::Rectangle(dc_, r.left(), r.top(), r.right(), r.bottom()); }

  void Text(QPoint origin, const QString& text, std::span<const int> advances) override {
    static_assert(sizeof(WCHAR) == sizeof(char16_t));
    // One advance per UTF-16 unit, in logical units. The call draws text.size() units starting at
    // origin on the baseline.
    const std::vector<INT> dx(advances.begin(), advances.end());
    ExtTextOutW(dc_, origin.x(), origin.y(), 0, nullptr, reinterpret_cast<LPCWSTR>(text.utf16()),
                static_cast<UINT>(text.size()), dx.data());
  }

  void Image(const QRect& target, const QImage& image) override {
    // RGB888 stores each pixel as red, green, blue. The DIB below wants blue, green, red, with
    // each row padded to four bytes.
    const QImage img = image.convertToFormat(QImage::Format_RGB888);
    const int w = img.width(), h = img.height();
    // Rounds the row length up to a multiple of four: w = 5 gives 15 bytes and a stride of 16.
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~static_cast<size_t>(3);
    std::vector<unsigned char> bits(stride * static_cast<size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
      const uchar* row = img.constScanLine(y);
      unsigned char* out = bits.data() + stride * static_cast<size_t>(h - 1 - y);  // bottom-up
      for (int x = 0; x < w; ++x) {
        out[3 * x] = row[3 * x + 2];
        out[3 * x + 1] = row[3 * x + 1];
        out[3 * x + 2] = row[3 * x];
      }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // A positive height declares bottom-up rows, which is why image row y was written to DIB row h
    // - 1 - y.
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(bits.size());
    // The whole bitmap is stretched onto target, in logical units.
    StretchDIBits(dc_, target.left(), target.top(), target.width(), target.height(), 0, 0, w, h, bits.data(),
                  &info, DIB_RGB_COLORS, SRCCOPY);
  }

  void Finish() override {
    if (!dc_) return;
    // Closing the device context writes the finished metafile to stream_; the handle it returns is
    // only deleted.
    HENHMETAFILE mf = CloseEnhMetaFileWithFILE(dc_);
    dc_ = 0;
    if (mf) DeleteEnhMetaFile(mf);
    // fclose flushes the memory stream, after which buf_ and len_ hold the file's bytes.
    std::fclose(stream_);
    bytes_.assign(buf_, len_);
  }

  const std::string& Bytes() const { return bytes_; }

 private:
  // Selects the new object and deletes the one it replaces (stock objects stay).
  void Replace(std::pair<HGDIOBJ, bool>& slot, HGDIOBJ object, bool owned) {
    // Selecting the new object first means the old one is no longer selected when it is deleted.
    SelectObject(dc_, object);
    // Only objects created here (second set to true) are deleted; stock objects and an empty slot
    // are left alone.
    if (slot.first && slot.second) DeleteObject(slot.first);
    slot = {object, owned};
  }

  HDC dc_ = 0;
  FILE* stream_ = nullptr;
  char* buf_ = nullptr;
  size_t len_ = 0;
  std::string bytes_;
  std::pair<HGDIOBJ, bool> pen_{0, false}, brush_{0, false}, font_{0, false};
};

namespace {
std::unique_ptr<EmfRecorder> MakeRecorder(QSize size) {
  // Checked here, before the recorder exists, because the base class constructor takes the
  // recorder ready-made.
  if (size.width() < 1 || size.height() < 1 || size.width() > 32767 || size.height() > 32767)
    throw EArgumentError("Picture size out of range");
  return std::make_unique<EmfRecorder>(size);
}
}  // namespace

EmfPaintDevice::EmfPaintDevice(QSize size) : MetafilePaintDevice(size, MakeRecorder(size)) {}

EmfPaintDevice::~EmfPaintDevice() = default;

const std::string& EmfPaintDevice::Bytes() const {
  // The recorder is always the EmfRecorder that MakeRecorder built for this device, which is what
  // makes this downcast hold.
  return static_cast<const EmfRecorder&>(Recorder()).Bytes();
}

}  // namespace varnel
