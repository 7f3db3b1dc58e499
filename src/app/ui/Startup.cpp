#include "app/ui/Startup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QLocale>
#include <QScreen>
#include <QSessionManager>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>

#include "app/ui/Chooser.h"
#include "app/ui/DeskMemory.h"
#include "app/ui/LineTable.h"
#include "app/ui/Tessan.h"
#include "curves/ui/CalcCurve.h"
#include "curves/ui/FitTablePanel.h"
#include "curves/ui/IntervalSetter.h"
#include "curves/ui/Settings.h"
#include "curves/ui/TemperaturePlot.h"
#include "iv/ui/VAH_tool.h"
#include "text/Version.h"
#include "platform/ErrorGuard.h"
#include "platform/MenuCheckStyle.h"
#include "platform/QuitSignals.h"
#include "platform/Prompts.h"
#include "platform/Translations.h"
#include "text/AtomicWrite.h"
#include "text/NumberText.h"

namespace varnel {

const char* const kApplicationTitle = "Varnel Utility";

namespace {

// The remembered parts of the desk and their names in the settings.
struct DeskWindow {
  const char* key;
  QWidget* (*window)(const AppWindows&);
};
constexpr const char* kMainWindowKey = "MainWindow";
// Room left around a window for the frame and title bar the window manager adds.
constexpr QSize kFrameAllowance(16, 40);
// Of that, the room above the window for its title bar.
constexpr int kTitleAllowance = 30;
const DeskWindow kDeskWindows[] = {
    {kMainWindowKey, [](const AppWindows& w) -> QWidget* { return w.FrmMAIN.get(); }},
    {"CurvesWindow", [](const AppWindows& w) -> QWidget* { return w.FrmCurves.get(); }},
    {"SettingsWindow", [](const AppWindows& w) -> QWidget* { return w.FrmSettings.get(); }},
    {"IvWindow", [](const AppWindows& w) -> QWidget* { return w.FrmVAH.get(); }},
    {"TemperaturesWindow",
     [](const AppWindows& w) -> QWidget* {
       return w.FrmCurves ? w.FrmCurves->FrmTemperatures.get() : nullptr;
     }},
};
// A dialog of a window that does not exist is skipped.
struct DeskDialog {
  const char* key;
  FileDialogState* (*dialog)(AppWindows&);
};
const DeskDialog kDeskDialogs[] = {
    {"OpenFileDialog", [](AppWindows& w) { return w.FrmMAIN ? &w.FrmMAIN->OpenFileDialog : nullptr; }},
    {"SaveChartDialog", [](AppWindows& w) { return &w.Dialogs.SaveChartDialog; }},
    {"SaveDataDialog", [](AppWindows& w) { return &w.Dialogs.SaveDataDialog; }},
    {"IvOpenDialogCSV", [](AppWindows& w) { return w.FrmVAH ? &w.FrmVAH->OpenDialogCSV : nullptr; }},
    {"IvOpenDialogDat", [](AppWindows& w) { return w.FrmVAH ? &w.FrmVAH->OpenDialogDat : nullptr; }},
    {"FitTableCsvDialog",
     [](AppWindows& w) { return w.FrmCurves ? &w.FrmCurves->FitTable->SaveCsvDialog() : nullptr; }},
};

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const QString file = QString(":/icons/%1x%1/varnel.png").arg(size);
    if (QFile::exists(file)) icon.addFile(file, QSize(size, size));
  }
  return icon;
}

}  // namespace

void KeepWithinScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (!screen) return;
  // The frame the window manager adds is not part of the window's geometry.
  const QRect available = screen->availableGeometry();
  const QRect area = available.adjusted(0, 0, -kFrameAllowance.width(), -kFrameAllowance.height());
  const QRect now = window.geometry();
  const QSize size = now.size().boundedTo(area.size()).expandedTo(window.minimumSize());
  if (size != now.size()) window.resize(size);
  // A window placed before (by its design or the desk memory) stays where it was put, within
  // the area, its title bar below the area's top edge.
  const QRect place = available.adjusted(0, kTitleAllowance, -kFrameAllowance.width(),
                                         kTitleAllowance - kFrameAllowance.height());
  if (window.testAttribute(Qt::WA_Moved)) window.move(FitIntoArea(QRect(now.topLeft(), size), place).topLeft());
}

namespace {
// Fits each window as it is shown, before it reaches the screen.
class ScreenFitter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (ev->type() != QEvent::Show || !obj->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(obj);
    const Qt::WindowType type = w->windowType();
    if ((type == Qt::Window || type == Qt::Dialog) && !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
      KeepWithinScreen(*w);
    return false;
  }
};
}  // namespace

void KeepWindowsWithinScreen() {
  static QObject* fitter = nullptr;
  if (fitter || !qApp) return;
  fitter = new ScreenFitter(qApp);
  qApp->installEventFilter(fitter);
}

AppWindows::AppWindows() = default;
AppWindows::~AppWindows() = default;

std::unique_ptr<AppWindows> CreateWindows(bool show, const std::vector<std::string>& files,
                                          const DeskMemory* desk) {
  auto w = std::make_unique<AppWindows>();
  w->FrmMAIN = std::make_unique<TFrmMAIN>(w->Dialogs);
  w->FrmMAIN->FormCreate();
  // The statistics panel returns to the remembered height whenever there is room.
  if (desk && desk->RestoreWindow(*w->FrmMAIN, kMainWindowKey)) w->FrmMAIN->Separator->RememberStatsHeight();
  if (show) {
    KeepWithinScreen(*w->FrmMAIN);
    w->FrmMAIN->show();
  }
  w->FrmCurves = std::make_unique<TFrmCurves>(w->Dialogs, w->FrmMAIN->ws);
  w->FrmCurves->FormCreate();
  w->FrmSettings = std::make_unique<TFrmSettings>(w->FrmMAIN->ws);
  // A coefficient file that cannot be read is reported; the window is still made.
  ErrorGuard([&] { w->FrmSettings->FormCreate(); });
  w->FrmChooser = std::make_unique<TFrmChooser>(w->FrmMAIN->ws, w->FrmMAIN.get());
  w->FrmVAH = std::make_unique<TFrmVAH>(w->Dialogs);
  w->FrmIntervals = std::make_unique<TFrmIntervals>(*w->FrmCurves);
  w->FrmMAIN->FrmCurves = w->FrmCurves.get();
  w->FrmMAIN->FrmChooser = w->FrmChooser.get();
  w->FrmMAIN->FrmSettings = w->FrmSettings.get();
  w->FrmMAIN->FrmVAH = w->FrmVAH.get();
  w->FrmCurves->CoeffTable = &w->FrmSettings->Table;
  w->FrmCurves->FrmIntervals = w->FrmIntervals.get();
  w->FrmCurves->LineTableValues = [main = w->FrmMAIN.get()] {
    std::vector<std::string> values;
    for (int row = 1; row <= main->ValueListSpectr->RowCountN(); ++row)
      values.push_back(main->ValueListSpectr->Value(row));
    return values;
  };
  if (desk) {
    w->FrmVAH->RememberProbeOptions(&desk->Settings());
    for (const DeskWindow& d : kDeskWindows)
      if (QWidget* window = d.window(*w); window != w->FrmMAIN.get()) desk->RestoreWindow(*window, d.key);
    for (const DeskDialog& d : kDeskDialogs)
      if (FileDialogState* dialog = d.dialog(*w)) desk->RestoreDialog(*dialog, d.key);
  }
  if (!files.empty()) ErrorGuard([&] { w->FrmMAIN->AddFiles(files); });
  return w;
}

void ReportUnfinishedWrites() {
  const std::vector<std::string> files = TakeUnfinishedWrites();
  if (files.empty()) return;
  std::string text = files.size() == 1 ? "Запись файла была прервана:" : "Запись этих файлов была прервана:";
  for (const std::string& f : files) text += "\n«" + f + "»";
  text +=
      "\n\nПрограмма завершилась, пока переписывала файл на месте (в его папке нельзя создавать новые "
      "файлы), поэтому файл может быть неполным. Проверьте его и при необходимости запишите снова.";
  Prompts::Current().Message(text, MessageIcon::Warning);
}

void SaveDesk(AppWindows& windows, DeskMemory& desk) {
  for (const DeskWindow& d : kDeskWindows)
    if (QWidget* window = d.window(windows)) desk.SaveWindow(*window, d.key);
  for (const DeskDialog& d : kDeskDialogs)
    if (const FileDialogState* dialog = d.dialog(windows)) desk.SaveDialog(*dialog, d.key);
}

void WatchDesk(AppWindows& windows, DeskMemory& desk) {
  for (const DeskWindow& d : kDeskWindows)
    if (QWidget* window = d.window(windows)) desk.Watch(*window, d.key);
}

void EndAsAsked(AppWindows& windows) {
  if (windows.FrmMAIN && windows.FrmMAIN->isVisible())
    windows.FrmMAIN->close();
  else
    QApplication::quit();
}

int RunApplication(int argc, char** argv) {
  QApplication app(argc, argv);
  // The desktop's style, with check boxes in menus that a dark palette does not hide.
  QApplication::setStyle(new MenuCheckStyle(QStyleFactory::create(QApplication::style()->name())));
  QApplication::setApplicationName(kApplicationTitle);
  QApplication::setApplicationVersion(ProgramVersion());
  QGuiApplication::setDesktopFileName("varnel");
  QApplication::setWindowIcon(ProgramIcon());
  // The standard dialogs and buttons in Russian, like the rest of the program; without the
  // translations installed they stay in English and everything else works as before.
  if (!InstallQtTranslations(QStringLiteral("ru")))
    qWarning(
        "Qt's Russian translations (qtbase_ru.qm) were not found in %s; the standard dialogs stay in "
        "English.",
        qPrintable(QtTranslationsFolder()));

  QCommandLineParser parser;
  parser.setApplicationDescription("Emission spectra, peak search, temperature curves and probe I-V curves.");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument("files", "Spectrum text files and spectra containers (*.spectrs) to load.",
                               "[FILE...]");
  parser.process(app);
  std::vector<std::string> files;
  for (const QString& f : parser.positionalArguments()) files.push_back(QFile::encodeName(f).toStdString());

  // No command relies on it; kept for the help command.
  app.setProperty("HelpFile", "/usr/share/doc/varnel/SpectrHelp.chm");
  const QString point = QLocale::system().decimalPoint();
  SetDecimalSeparator(point.size() == 1 && point[0].unicode() < 128 ? static_cast<char>(point[0].unicode())
                                                                    : '.');

  QSettings settings(QSettings::IniFormat, QSettings::UserScope, "varnel", "varnel");
  QList<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) areas.push_back(screen->availableGeometry());
  DeskMemory desk(settings, areas);
  // Interrupted, a save leaves no temporary file behind; over a file-size limit it fails
  // with a message instead of ending the program.
  InstallWriteSignalHandlers();
  KeepWindowsWithinScreen();
  auto windows = CreateWindows(true, files, &desk);
  ReportUnfinishedWrites();
  // The desk is kept however the program ends: a window closed by its menu or its close
  // button is saved as it hides, the rest when the event loop ends; the desktop session
  // ending asks first (or sends SIGTERM), and the main window is then closed as by the user.
  WatchDesk(*windows, desk);
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [&](QSessionManager&) {
    SaveDesk(*windows, desk);
    settings.sync();
  });
  const QuitSignals quitSignals([&] { EndAsAsked(*windows); });
  const int code = app.exec();
  SaveDesk(*windows, desk);
  desk.StopWatching();
  return code;
}

}  // namespace varnel
