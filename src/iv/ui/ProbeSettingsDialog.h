#pragma once
// The probe analysis' settings in the I-V window: the probe area and the ion mass (a small
// dialog), the derivative window and whether every rising sweep of a recording is averaged;
// kept between runs in the program's settings file.
#include <QDialog>

#include "iv/ProbeAnalysis.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSettings;

namespace varnel {

struct ProbeOptions {
  // The probe area (0: not known), the ion mass and the derivative window (Auto: the derivative
  // commands use their 501 samples and the probe analysis chooses its own); no region, which
  // the cut lines give.
  ProbeSettings Settings;
  bool AllSweeps = false;  // "Обработать и добавить" averages every rising sweep
};

// Reads what SaveProbeOptions stored; values missing or out of range keep what `o` holds.
void LoadProbeOptions(const QSettings& settings, ProbeOptions& o);
void SaveProbeOptions(QSettings& settings, const ProbeOptions& o);

// "Параметры зонда": the probe area in m² (empty: not known) and the ion mass in atomic mass
// units, with a list of common gases that fills the mass in.
class TFrmProbeSettings : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmProbeSettings(const ProbeOptions& o, QWidget* parent = nullptr);

  QLineEdit* edArea = nullptr;
  QLineEdit* edIonMass = nullptr;
  QComboBox* cbGas = nullptr;
  QPushButton* bbOK = nullptr;
  QPushButton* bbCancel = nullptr;

  // The values typed, into `o`; false, with `o` untouched and `error` saying why, when a value
  // is not a number in range.
  bool Read(ProbeOptions& o, std::string& error) const;
};

// Shows the dialog (through Prompts) and takes its values when it is confirmed; a value out of
// range is reported and nothing changes. True when the options changed.
bool EditProbeOptions(ProbeOptions& o, QWidget* parent);

}  // namespace varnel
