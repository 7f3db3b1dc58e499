/*
 * Saves a chart as a picture file. The size is the chart's screen size with a minimum, and the
 * format comes from the picture dialog's filter index. The chart's Render paints into the target
 * rectangle that WritePicture passes. The dialog command reports kNotSaved both when the dialog is
 * cancelled and when the format is unknown.
 */
#include "platform/ChartPicture.h"

#include <QPainter>

#include "platform/Chart.h"
#include "platform/SaveDialogs.h"

namespace varnel {

QSize PictureSizeOf(const Chart& chart) {
  // expandedTo keeps the larger value of each dimension: 300 x 500 becomes 320 x 500.
  return chart.size().expandedTo(QSize(320, 240));
}

bool SaveChartPicture(Chart& chart, const std::string& path, int filterIndex) {
  const std::optional<PictureFormat> format = PictureFormatOfFilter(filterIndex);
  // An unknown filter index writes no file.
  if (!format) return false;
  WritePicture(path, *format, PictureSizeOf(chart),
               [&chart](QPainter& painter, const QRect& target) { chart.Render(painter, target); });
  return true;
}

bool SaveChartPictureWithDialog(Chart& chart, FileDialogState& dialog, const std::string& fileName) {
  dialog.fileName = fileName;
  if (!Prompts::Current().SaveFile(dialog)) {
    Prompts::Current().Message(kNotSaved, MessageIcon::Information);
    return false;
  }
  // A name typed without an extension gets that of the picture type chosen.
  dialog.fileName = WithChosenExtension(dialog.fileName, dialog);
  if (!SaveChartPicture(chart, dialog.fileName, dialog.filterIndex)) {
    Prompts::Current().Message(kNotSaved, MessageIcon::Information);
    return false;
  }
  return true;
}

}  // namespace varnel
