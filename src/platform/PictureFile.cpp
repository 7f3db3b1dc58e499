/*
 * Paints a picture into memory in the chosen format and returns its bytes; PaintPicture picks a
 * writer by format and WritePicture hands the bytes to WriteFileAtomic. Each writer gives the
 * paint function the rectangle from (0,0) of the picture's size and ends its painter before
 * reading the bytes, since ending the painter finishes the output.
 */
#include "platform/PictureFile.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "platform/EmfPaintDevice.h"
#include "platform/WmfPaintDevice.h"
#include "text/Errors.h"
#include "text/TextFile.h"

namespace varnel {

// Each "label|pattern" pair is one entry, and its 1-based position equals the PictureFormat value:
// 1 BMP, 2 EMF, 3 WMF, 4 PNG, 5 SVG, 6 PDF.
const char* const kPictureFilter =
    "Bitmaps (*.bmp)|*.bmp|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf|"
    "PNG Images (*.png)|*.png|SVG Drawings (*.svg)|*.svg|PDF Documents (*.pdf)|*.pdf";

// Only 1 to 6 map to a format: 4 gives Png, while 0 or 7 give nullopt.
std::optional<PictureFormat> PictureFormatOfFilter(int filterIndex) {
  if (filterIndex < static_cast<int>(PictureFormat::Bmp) ||
      filterIndex > static_cast<int>(PictureFormat::Pdf))
    return std::nullopt;
  return static_cast<PictureFormat>(filterIndex);
}

namespace {

const QRgb kPage = qRgb(255, 255, 255);

std::string Raster(QSize size, const char* format, const PaintFunction& paint) {
  // RGB32 has no alpha, so the white fill is the page behind whatever paint leaves untouched; a
  // null image means the pixels could not be allocated.
  QImage image(size, QImage::Format_RGB32);
  if (image.isNull()) throw EInOutError("Not enough memory for the picture");
  image.fill(kPage);
  {
    QPainter p(&image);
    paint(p, QRect(QPoint(0, 0), size));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The format is a Qt image writer name; an encoder that fails or is missing turns into
  // EInOutError.
  if (!image.save(&buffer, format)) throw EInOutError(std::string("Cannot encode the picture as ") + format);
  return bytes.toStdString();
}

template <class Device>
std::string Metafile(QSize size, const PaintFunction& paint) {
  Device device(size);
  {
    QPainter p(&device);
    if (!p.isActive()) throw EInOutError("Cannot paint the metafile");
    paint(p, QRect(QPoint(0, 0), size));
  }
  return device.Bytes();
}

std::string Svg(QSize size, const PaintFunction& paint) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  // At 96 dpi one picture pixel is one SVG unit, matching the sizes of the other formats.
  svg.setResolution(kMetafileDpi);
  {
    QPainter p(&svg);
    if (!p.isActive()) throw EInOutError("Cannot paint the SVG drawing");
    paint(p, QRect(QPoint(0, 0), size));
  }
  return bytes.toStdString();
}

std::string Pdf(QSize size, const PaintFunction& paint) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    pdf.setCreator("Varnel Utility");
    pdf.setResolution(kMetafileDpi);
    // One page of exactly the picture's size.
    const QSizeF points(size.width() * 72.0 / kMetafileDpi, size.height() * 72.0 / kMetafileDpi);
    pdf.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                  QPageLayout::Portrait, QMarginsF()));
    QPainter p(&pdf);
    if (!p.isActive()) throw EInOutError("Cannot paint the PDF document");
    paint(p, QRect(QPoint(0, 0), size));
  }
  return bytes.toStdString();
}

}  // namespace

std::string PaintPicture(PictureFormat format, QSize size, const PaintFunction& paint) {
  // Zero or negative sizes are rejected before any writer allocates anything.
  if (size.width() < 1 || size.height() < 1) throw EInOutError("The picture is empty");
  switch (format) {
    case PictureFormat::Bmp:
      return Raster(size, "BMP", paint);
    case PictureFormat::Png:
      return Raster(size, "PNG", paint);
    case PictureFormat::Emf:
      return Metafile<EmfPaintDevice>(size, paint);
    case PictureFormat::Wmf:
      return Metafile<WmfPaintDevice>(size, paint);
    case PictureFormat::Svg:
      return Svg(size, paint);
    case PictureFormat::Pdf:
      return Pdf(size, paint);
  }
  // Reached only by a value outside the named formats, such as an unchecked int cast to
  // PictureFormat.
  throw EArgumentError("Unknown picture format");
}

void WritePicture(const std::string& path, PictureFormat format, QSize size, const PaintFunction& paint) {
  WriteFileAtomic(path, PaintPicture(format, size, paint));
}

}  // namespace varnel
