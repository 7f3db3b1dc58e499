#pragma once
// Picture files of anything that paints itself through QPainter: bitmaps (BMP, PNG),
// metafiles (EMF, WMF) and vector documents (SVG, PDF). A picture is painted into memory
// and then replaces its file atomically, so a failed write leaves no half-written file and
// any earlier file of that name whole.
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>
#include <string>

class QPainter;

namespace varnel {

// In the order of the picture dialog's filter entries (1-based).
enum class PictureFormat { Bmp = 1, Emf, Wmf, Png, Svg, Pdf };

// The picture dialog's filter: the three formats the program always offered keep their
// places (indices 1 to 3); PNG, SVG and PDF follow.
extern const char* const kPictureFilter;

// The format of a 1-based filter index of kPictureFilter; none outside it.
std::optional<PictureFormat> PictureFormatOfFilter(int filterIndex);

// Paints into the rectangle it is given, which covers the whole picture.
using PaintFunction = std::function<void(QPainter& painter, const QRect& target)>;

// The bytes of a picture of `size` pixels (at 96 dots per inch) that `paint` draws.
// Raises EInOutError when the picture cannot be made.
std::string PaintPicture(PictureFormat format, QSize size, const PaintFunction& paint);

// Paints the picture and replaces `path` with it. The format is the one given, whatever
// the extension of the name. Raises EInOutError when the file cannot be written.
void WritePicture(const std::string& path, PictureFormat format, QSize size, const PaintFunction& paint);

}  // namespace varnel
