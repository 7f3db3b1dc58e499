#pragma once
// Printing of one landscape page: on the default printer, or, where none is set up (the
// usual Linux desk), into a PDF file the user names in the save dialog.
#include <string>

#include "platform/PictureFile.h"

namespace varnel {

class Chart;

// The dialog offered when there is no printer.
inline constexpr const char* kPrintToPdfTitle = "Принтер не найден: сохранить страницу в файл PDF";
inline constexpr const char* kPdfFilter = "PDF Documents (*.pdf)|*.pdf";

// Whether a default printer is set up.
bool HavePrinter();

// Prints what `paint` draws, scaled to the printable area of one landscape page of the
// default printer. Without a printer, asks for a PDF file name (proposing `pdfName`) and
// writes the same page there; a cancelled dialog prints nothing. Raises EInOutError when
// the page cannot be printed or the file cannot be written (an earlier file stays whole).
void PrintLandscape(const PaintFunction& paint, const std::string& pdfName);

// One landscape A4 page with 10 mm margins as a PDF document, the page's content painted
// into its printable area at 96 dots per inch.
std::string LandscapePdf(const PaintFunction& paint);

// Prints the chart as it looks, title and legend included, scaled to one landscape page.
void PrintChart(Chart& chart, const std::string& pdfName = "Chart.pdf");

}  // namespace varnel
