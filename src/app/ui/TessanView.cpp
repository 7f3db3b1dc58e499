// The main window's view commands: tracing, the legend's place, the flat view, the panel
// switches, the chart picture, help, the calculator and leaving the program.
#include <QAction>
#include <QCoreApplication>
#include <QSplitter>
#include <filesystem>

#include "app/HelpAndTools.h"
#include "app/ui/LineTable.h"
#include "app/ui/StatsSplitter.h"
#include "app/ui/Tessan.h"
#include "platform/Chart.h"
#include "platform/ChartTracer.h"
#include "platform/ChartPicture.h"
#include "platform/Shell.h"
#include "text/NumberText.h"

namespace varnel {

// Returns the tracing readout: X is formatted with FormatGeneral and Y is rounded to an integer
// before it is printed, so Y never shows a fractional part.
std::string TFrmMAIN::TraceText(double x, double y) {
  return "X= " + FormatGeneral(x, 6, 2) + "  Y= " + FormatInteger(RoundToInteger(y));
}

// Keeps three things in step: the state flag, the menu item's check mark and the tracer. All three
// are set from the same new value.
void TFrmMAIN::N21Click() {
  state.TraceOn = !state.TraceOn;
  N21->setChecked(state.TraceOn);
  tracer_->SetOn(state.TraceOn);
}

// Only a right click does anything. The legend swaps between Top and Right, and any other position
// goes to Top.
void TFrmMAIN::ChartOutClickLegend(Qt::MouseButton button) {
  if (button != Qt::RightButton) return;
  ChartOut->SetLegendPosition(ChartOut->GetLegendPosition() == LegendPosition::Top ? LegendPosition::Right
                                                                                   : LegendPosition::Top);
}

// The menu item stands for the flat view. It is checked when the 3D view is off, which is why it
// takes the negation of View3D after the toggle.
void TFrmMAIN::N23Click() {
  ChartOut->SetView3D(!ChartOut->View3D());
  N23->setChecked(!ChartOut->View3D());
}

// The item's text names what the next click will do. While the table is visible it is about to be
// hidden, so the text becomes "show".
void TFrmMAIN::N9Click() {
  const bool visible = !ValueListSpectr->isHidden();
  N9->setText(visible ? "Показать таблицу" : "Скрыть таблицу");
  ValueListSpectr->setVisible(!visible);
}

// Follows the same rule as the table item: the text names the next action, taken from the legend's
// state before it is flipped.
void TFrmMAIN::N10Click() {
  const bool visible = ChartOut->LegendVisible();
  N10->setText(visible ? "Показать легенду" : "Скрыть легенду");
  ChartOut->SetLegendVisible(!visible);
}

void TFrmMAIN::N18Click() {
  // The text is flipped by comparing it with its own current value. If the item starts with any
  // other text, the first click sets it to "hide".
  N18->setText(N18->text() == "Скрыть статистику" ? "Показать статистику" : "Скрыть статистику");
  Panel2->setVisible(Panel2->isHidden());
  // The splitter's bar between the chart and the statistics.
  QSplitterHandle* bar = Separator->handle(1);
  // Handle 1 sits between the splitter's first two widgets. It is hidden and shown together with
  // the panel, so no draggable bar is left beside a hidden panel.
  bar->setVisible(bar->isHidden());
}

void TFrmMAIN::N13Click() { SaveChartPictureWithDialog(*ChartOut, Dialogs.SaveChartDialog, "ChartSpectrumCurves"); }

// Tries each help document in the order HelpDocuments gives them and stops at the first one the
// shell opens. Only if none open is the manual's path shown in a message.
void TFrmMAIN::N7Click() {
  const std::string manual = FindManual(QCoreApplication::applicationDirPath().toStdString());
  const std::string workingDir = std::filesystem::current_path().string();
  for (const std::string& doc : HelpDocuments(workingDir, manual))
    if (Shell::Current().OpenDocument(doc)) return;
  // Where the manual is, so that it can be opened by hand.
  Prompts::Current().MessageWithDetail(kHelpNotOpenedMessage, ManualPathText(workingDir, manual),
                                       MessageIcon::Information);
}

// Starts the first program from kCalculators that the shell can find. If none is found, nothing
// happens and no message is shown.
void TFrmMAIN::N8Click() {
  for (const char* name : kCalculators) {
    const std::string path = Shell::Current().FindProgram(name);
    if (path.empty()) continue;
    Shell::Current().StartProgram(path);
    return;
  }
}

void TFrmMAIN::N1Click() {
  close();
}

}  // namespace varnel
