#pragma once
// A chart saved as a picture file, and the picture command every chart window shares.
#include <QSize>
#include <string>

#include "platform/PictureFile.h"
#include "platform/Prompts.h"

namespace varnel {

class Chart;

// The size of a chart's picture: the chart's size on screen, at least 320 x 240 (a chart
// that was never laid out has no size of its own yet).
QSize PictureSizeOf(const Chart& chart);

// Saves the chart as it looks (title, legend, axes, series, marks) in the format of the
// picture dialog's 1-based filter index (kPictureFilter: 1 BMP, 2 EMF, 3 WMF, 4 PNG,
// 5 SVG, 6 PDF), whatever the extension of `path`. Returns false, writing nothing, for
// an index outside them. Raises EInOutError when the file cannot be written; an earlier
// file of that name then stays whole.
bool SaveChartPicture(Chart& chart, const std::string& path, int filterIndex);

// The picture command: proposes `fileName` in the picture dialog and runs it (a name chosen
// without an extension gets the chosen type's, one with an extension keeps it); a cancelled
// dialog, or a file type the chart is not saved in, shows the information "Сохранение не
// произведено!"; otherwise the chart is saved as the chosen type.
// Returns true when the picture was written.
bool SaveChartPictureWithDialog(Chart& chart, FileDialogState& dialog, const std::string& fileName);

}  // namespace varnel
