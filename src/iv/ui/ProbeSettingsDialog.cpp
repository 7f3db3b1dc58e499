/*
 * Stores the probe options in QSettings and edits the probe area and ion mass in a dialog. Load
 * and Save use four keys under ProbeAnalysis/, with numbers written through ShortestNumber and
 * read back through ReadNumber, which accepts either decimal separator. The dialog fills its
 * fields from the given options and offers a gas list that writes the chosen gas's mass into the
 * mass field. Read checks both fields before it writes either, and EditProbeOptions applies them
 * to a copy, so the caller's options change only when the dialog is confirmed and both values are
 * valid; the window and AllSweeps pass through unchanged.
 */
#include "iv/ui/ProbeSettingsDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <cmath>

#include "platform/Prompts.h"
#include "text/CsvText.h"
#include "text/NumberText.h"

namespace varnel {

namespace {

struct Gas {
  const char* name;
  double mass;
};
// The gases in list order with their ion masses in atomic mass units; entry k is combo item k + 1,
// because item 0 stands for a mass typed by hand.
constexpr Gas kGases[] = {{"Аргон Ar⁺", kArgonMassU}, {"Гелий He⁺", 4.0026}, {"Неон Ne⁺", 20.180},
                          {"Криптон Kr⁺", 83.798},     {"Ксенон Xe⁺", 131.29}, {"Водород H⁺", 1.00794},
                          {"Азот N₂⁺", 28.014},         {"Кислород O₂⁺", 31.998}};

// A number typed with "." or ",".
bool ReadNumber(const QString& text, double& v) {
  std::string t = text.trimmed().toStdString();
  // Turning commas into points lets "1,5" and "1.5" both parse as 1.5.
  for (char& c : t)
    if (c == ',') c = '.';
  try {
    // ParseNumber signals bad text by throwing, which turns into false here.
    v = ParseNumber(t, '.');
  } catch (const std::exception&) {
    return false;
  }
  // Infinite or NaN results are refused; `v` may already hold such a value, so callers use it only
  // when this returns true.
  return std::isfinite(v);
}

// The text stored under ProbeAnalysis/window: the bare number for a window in samples, the number
// followed by "V" for one in volts, and "auto" for any other kind.
std::string WindowKey(const DeriveWindow& w) {
  switch (w.kind) {
    case DeriveWindow::Kind::Samples:
      return ShortestNumber(w.value);
    case DeriveWindow::Kind::Volts:
      return ShortestNumber(w.value) + "V";
    case DeriveWindow::Kind::Auto:
      break;
  }
  return "auto";
}

}  // namespace

void LoadProbeOptions(const QSettings& settings, ProbeOptions& o) {
  double v = 0;
  // A missing key reads as empty text, which fails to parse and keeps the current value; an area
  // of 0 is accepted here because it means the area is not known.
  if (ReadNumber(settings.value("ProbeAnalysis/area").toString(), v) && v >= 0) o.Settings.AreaM2 = v;
  if (ReadNumber(settings.value("ProbeAnalysis/ionMass").toString(), v) && v > 0) o.Settings.IonMassU = v;
  // A window text that does not parse keeps the current window.
  if (const auto w = ParseDeriveWindow(settings.value("ProbeAnalysis/window").toString().toStdString()))
    o.Settings.Window = *w;
  o.AllSweeps = settings.value("ProbeAnalysis/allSweeps", o.AllSweeps).toBool();
}

void SaveProbeOptions(QSettings& settings, const ProbeOptions& o) {
  settings.setValue("ProbeAnalysis/area", QString::fromStdString(ShortestNumber(o.Settings.AreaM2)));
  settings.setValue("ProbeAnalysis/ionMass", QString::fromStdString(ShortestNumber(o.Settings.IonMassU)));
  settings.setValue("ProbeAnalysis/window", QString::fromStdString(WindowKey(o.Settings.Window)));
  settings.setValue("ProbeAnalysis/allSweeps", o.AllSweeps);
}

TFrmProbeSettings::TFrmProbeSettings(const ProbeOptions& o, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Параметры зонда");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  edArea = new QLineEdit(this);
  edArea->setPlaceholderText("не задана: без концентраций");
  // Only a positive area is shown; otherwise the field stays empty so the placeholder appears.
  if (o.Settings.AreaM2 > 0) edArea->setText(QString::fromStdString(FormatGeneral(o.Settings.AreaM2, 6, 0)));
  edIonMass = new QLineEdit(QString::fromStdString(FormatGeneral(o.Settings.IonMassU, 6, 0)), this);
  cbGas = new QComboBox(this);
  cbGas->addItem("другой");
  for (const Gas& g : kGases) cbGas->addItem(QString::fromUtf8(g.name));
  // The matching gas, within 1e-9 u, is preselected; with no match the list stays on item 0. This
  // runs before the signal is connected, so preselecting never rewrites the mass field.
  for (int k = 0; k < static_cast<int>(std::size(kGases)); ++k)
    if (std::fabs(kGases[k].mass - o.Settings.IonMassU) < 1e-9) cbGas->setCurrentIndex(k + 1);
  connect(cbGas, &QComboBox::currentIndexChanged, this, [this](int k) {
    // Item 0 leaves the typed mass alone; any other item k writes the mass of table entry k - 1.
    if (k >= 1) edIonMass->setText(QString::fromStdString(FormatGeneral(kGases[k - 1].mass, 6, 0)));
  });
  form->addRow("Площадь зонда, м²:", edArea);
  form->addRow("Ион:", cbGas);
  form->addRow("Масса иона, а.е.м.:", edIonMass);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  bbOK = new QPushButton("OK", this);
  bbCancel = new QPushButton("Отмена", this);
  bbOK->setDefault(true);
  buttons->addWidget(bbOK);
  buttons->addWidget(bbCancel);
  layout->addLayout(buttons);
  connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmProbeSettings::Read(ProbeOptions& o, std::string& error) const {
  double area = 0, mass = 0;
  // An empty field is accepted as area 0, meaning not known, while typed text must parse to a
  // value above 0, so a typed "0" is refused.
  if (!edArea->text().trimmed().isEmpty() && (!ReadNumber(edArea->text(), area) || !(area > 0))) {
    error = "Площадь зонда должна быть положительным числом (м²) или пустой";
    return false;
  }
  if (!ReadNumber(edIonMass->text(), mass) || !(mass > 0)) {
    error = "Масса иона должна быть положительным числом (а.е.м.)";
    return false;
  }
  // Both fields are written only after both have passed their checks.
  o.Settings.AreaM2 = area;
  o.Settings.IonMassU = mass;
  return true;
}

bool EditProbeOptions(ProbeOptions& o, QWidget* parent) {
  TFrmProbeSettings dialog(o, parent);
  // A dialog closed any way other than Accepted leaves `o` untouched.
  if (Prompts::Current().ExecModal(dialog) != QDialog::Accepted) return false;
  std::string error;
  // Read fills a copy; `o` takes the new values only when Read succeeds.
  ProbeOptions changed = o;
  if (!dialog.Read(changed, error)) {
    Prompts::Current().Message(error + ": параметры не изменены", MessageIcon::Warning);
    return false;
  }
  o = changed;
  return true;
}

}  // namespace varnel
