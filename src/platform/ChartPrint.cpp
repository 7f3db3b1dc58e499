/*
 * Prints one landscape page through a paint function. PrintLandscape uses the default printer if
 * there is one. Without one it asks for a PDF name and writes the bytes of LandscapePdf with
 * WriteFileAtomic. Either way the paint function gets a rectangle at the origin the size of the
 * printable area in device pixels, so the chart lays itself out for that size.
 */
#include "platform/ChartPrint.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/Chart.h"
#include "platform/MetafilePaintEngine.h"
#include "platform/Prompts.h"
#include "text/Errors.h"
#include "text/TextFile.h"

namespace varnel {

namespace {

// A4 landscape with 10 mm margins, the same page as the PDF's.
const QPageLayout kLandscapeA4(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                               QPageLayout::Millimeter);

// Paints into the printable area; the painter's origin is its top-left corner.
void PaintPage(QPainter& painter, QSize area, const PaintFunction& paint) {
  paint(painter, QRect(QPoint(0, 0), area));
}

}  // namespace

bool HavePrinter() {
  return !QPrinterInfo::defaultPrinter().isNull();
}

std::string LandscapePdf(const PaintFunction& paint) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    pdf.setCreator("Varnel Utility");
    // Screen resolution: the chart lays itself out on the page as it would on a screen
    // of the page's size, fonts included.
    pdf.setResolution(kMetafileDpi);
    pdf.setPageLayout(kLandscapeA4);
    QPainter p(&pdf);
    if (!p.isActive()) throw EInOutError("Cannot paint the PDF document");
    // The printable area within the margins, in pixels at the writer's resolution.
    PaintPage(p, pdf.pageLayout().paintRectPixels(pdf.resolution()).size(), paint);
  }
  return bytes.toStdString();
}

void PrintLandscape(const PaintFunction& paint, const std::string& pdfName) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) {
    FileDialogState dlg;
    dlg.title = kPrintToPdfTitle;
    dlg.filter = kPdfFilter;
    dlg.defaultExt = "pdf";
    dlg.fileName = pdfName;
    dlg.overwritePrompt = true;
    // A cancelled dialog prints nothing and raises nothing.
    if (!Prompts::Current().SaveFile(dlg)) return;
    WriteFileAtomic(dlg.fileName, LandscapePdf(paint));
    return;
  }
  // Screen resolution makes the chart lay itself out as it would on screen.
  QPrinter printer(info, QPrinter::ScreenResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  QPainter p;
  const std::string name = info.printerName().toStdString();
  if (!p.begin(&printer)) throw EInOutError("Cannot print on " + name);
  PaintPage(p, printer.pageLayout().paintRectPixels(printer.resolution()).size(), paint);
  // Failure is detected only once the painter has finished the job, or from the printer's error
  // state.
  if (!p.end() || printer.printerState() == QPrinter::Error)
    throw EInOutError("Printing on " + name + " failed");
}

void PrintChart(Chart& chart, const std::string& pdfName) {
  PrintLandscape([&chart](QPainter& painter, const QRect& target) { chart.Render(painter, target); },
                 pdfName);
}

}  // namespace varnel
