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
#include <QTimer>
#include <functional>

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

// The remembered parts of the desk and their names in the settings. Each belongs to the
// window that is built with it: its place is restored when that window is built, and saved
// only when it was.
enum class DeskOwner { Main, Curves, Settings, Iv };
struct DeskWindow {
  const char* key;
  DeskOwner owner;
  QWidget* (*window)(const AppWindows&);
};
constexpr const char* kMainWindowKey = "MainWindow";
// Room left around a window for the frame and title bar the window manager adds.
constexpr QSize kFrameAllowance(16, 40);
// Of that, the room above the window for its title bar.
constexpr int kTitleAllowance = 30;
const DeskWindow kDeskWindows[] = {
    {kMainWindowKey, DeskOwner::Main, [](const AppWindows& w) -> QWidget* { return w.FrmMAIN.get(); }},
    {"CurvesWindow", DeskOwner::Curves, [](const AppWindows& w) -> QWidget* { return w.FrmCurves.Made(); }},
    {"SettingsWindow", DeskOwner::Settings,
     [](const AppWindows& w) -> QWidget* { return w.FrmSettings.get(); }},
    {"IvWindow", DeskOwner::Iv, [](const AppWindows& w) -> QWidget* { return w.FrmVAH.Made(); }},
    {"TemperaturesWindow", DeskOwner::Curves,
     [](const AppWindows& w) -> QWidget* {
       return w.FrmCurves.Made() ? w.FrmCurves.Made()->FrmTemperatures.get() : nullptr;
     }},
};
// A dialog of a window that has not been built is skipped.
struct DeskDialog {
  const char* key;
  DeskOwner owner;
  FileDialogState* (*dialog)(AppWindows&);
};
const DeskDialog kDeskDialogs[] = {
    {"OpenFileDialog", DeskOwner::Main,
     [](AppWindows& w) { return w.FrmMAIN ? &w.FrmMAIN->OpenFileDialog : nullptr; }},
    {"SaveChartDialog", DeskOwner::Main, [](AppWindows& w) { return &w.Dialogs.SaveChartDialog; }},
    {"SaveDataDialog", DeskOwner::Main, [](AppWindows& w) { return &w.Dialogs.SaveDataDialog; }},
    {"IvOpenDialogCSV", DeskOwner::Iv,
     [](AppWindows& w) { return w.FrmVAH.Made() ? &w.FrmVAH.Made()->OpenDialogCSV : nullptr; }},
    {"IvOpenDialogDat", DeskOwner::Iv,
     [](AppWindows& w) { return w.FrmVAH.Made() ? &w.FrmVAH.Made()->OpenDialogDat : nullptr; }},
    {"FitTableCsvDialog", DeskOwner::Curves,
     [](AppWindows& w) { return w.FrmCurves.Made() ? &w.FrmCurves.Made()->FitTable->SaveCsvDialog() : nullptr; }},
};

// Puts the windows and dialogs of one owner (the main window's apart) where they were, and
// has the desk being watched (WatchDesk) watch its windows too.
void RestoreDesk(AppWindows& w, const DeskMemory* desk, DeskOwner owner) {
  if (desk) {
    for (const DeskWindow& d : kDeskWindows)
      if (d.owner == owner && d.owner != DeskOwner::Main)
        if (QWidget* window = d.window(w)) desk->RestoreWindow(*window, d.key);
    for (const DeskDialog& d : kDeskDialogs)
      if (d.owner == owner)
        if (FileDialogState* dialog = d.dialog(w)) desk->RestoreDialog(*dialog, d.key);
  }
  if (w.WatchingDesk)
    for (const DeskWindow& d : kDeskWindows)
      if (d.owner == owner)
        if (QWidget* window = d.window(w)) w.WatchingDesk->Watch(*window, d.key);
}

// Runs `action` once `window` has painted its first frame, at the next turn of the event
// loop: work the first frame does not need waits until it is on the screen. A window that
// is not painted soon (started minimised, say) gets it after a second all the same.
class AfterFirstFrame : public QObject {
 public:
  AfterFirstFrame(QWidget& window, std::function<void()> action) : QObject(&window), action_(std::move(action)) {
    window.installEventFilter(this);
    QTimer::singleShot(1000, this, [this] { Run(); });
  }

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (ev->type() == QEvent::Paint && action_) QTimer::singleShot(0, this, [this] { Run(); });
    return QObject::eventFilter(obj, ev);
  }

 private:
  void Run() {
    if (!action_) return;
    const std::function<void()> action = std::move(action_);
    action_ = nullptr;
    action();
    deleteLater();
  }

  std::function<void()> action_;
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
  AppWindows* windows = w.get();
  w->FrmMAIN = std::make_unique<TFrmMAIN>(w->Dialogs);
  w->FrmMAIN->FormCreate();
  // The statistics panel returns to the remembered height whenever there is room.
  if (desk && desk->RestoreWindow(*w->FrmMAIN, kMainWindowKey)) w->FrmMAIN->Separator->RememberStatsHeight();
  RestoreDesk(*w, desk, DeskOwner::Main);
  if (show) {
    KeepWithinScreen(*w->FrmMAIN);
    w->FrmMAIN->show();
  }
  // The curves window's creation handler only sets its own group ranges; it is built, with
  // its ranges dialog, when first used.
  w->FrmCurves.SetMaker([windows, desk] {
    auto curves = std::make_unique<TFrmCurves>(windows->Dialogs, windows->FrmMAIN->ws);
    curves->FormCreate();
    curves->CoeffTable = &windows->FrmSettings->Table;
    windows->FrmIntervals = std::make_unique<TFrmIntervals>(*curves);
    curves->FrmIntervals = windows->FrmIntervals.get();
    curves->LineTableValues = [main = windows->FrmMAIN.get()] { return main->ValueListSpectr->Values(); };
    return curves;
  }, [windows, desk] { RestoreDesk(*windows, desk, DeskOwner::Curves); });
  // The settings window reads "Coeffs.txt" now, as the program starts, and writes it at exit.
  w->FrmSettings = std::make_unique<TFrmSettings>(w->FrmMAIN->ws);
  // A coefficient file that cannot be read is reported; the window is still made.
  ErrorGuard([&] { w->FrmSettings->FormCreate(); });
  RestoreDesk(*w, desk, DeskOwner::Settings);
  w->FrmChooser.SetMaker([windows] { return std::make_unique<TFrmChooser>(windows->FrmMAIN->ws, windows->FrmMAIN.get()); });
  // The I-V window takes its probe options from the desk's settings, and keeps them there.
  w->FrmVAH.SetMaker([windows] { return std::make_unique<TFrmVAH>(windows->Dialogs); },
                     [windows, desk] {
                       if (desk) windows->FrmVAH.Made()->RememberProbeOptions(&desk->Settings());
                       RestoreDesk(*windows, desk, DeskOwner::Iv);
                     });
  w->FrmMAIN->FrmCurves = &w->FrmCurves;
  w->FrmMAIN->FrmChooser = &w->FrmChooser;
  w->FrmMAIN->FrmSettings = w->FrmSettings.get();
  w->FrmMAIN->FrmVAH = &w->FrmVAH;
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
  // Windows built later are watched as they are built (RestoreDesk).
  windows.WatchingDesk = &desk;
  for (const DeskWindow& d : kDeskWindows)
    if (QWidget* window = d.window(windows)) desk.Watch(*window, d.key);
}

void EndAsAsked(AppWindows& windows) {
  if (windows.FrmMAIN && windows.FrmMAIN->isVisible())
    windows.FrmMAIN->close();
  else
    QApplication::quit();
}

int RunApplication(int argc, char** argv, const std::function<void(AppWindows&)>& started) {
  QApplication app(argc, argv);
  // The desktop's style, with check boxes in menus that a dark palette does not hide.
  QApplication::setStyle(new MenuCheckStyle(QStyleFactory::create(QApplication::style()->name())));
  QApplication::setApplicationName(kApplicationTitle);
  QApplication::setApplicationVersion(ProgramVersion());
  QGuiApplication::setDesktopFileName("varnel");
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
  // The icon (six sizes read from their pictures) is not part of the window's content: it is
  // given once the first frame is shown.
  new AfterFirstFrame(*windows->FrmMAIN, [] { QApplication::setWindowIcon(ProgramIcon()); });
  if (started) started(*windows);
  const int code = app.exec();
  SaveDesk(*windows, desk);
  desk.StopWatching();
  windows->WatchingDesk = nullptr;
  return code;
}

}  // namespace varnel
