#pragma once
// A main window created by the start-up function in a fresh temporary folder, with
// scripted prompts, and small helpers to make spectrum files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ui/Startup.h"
#include "app/ui/Tessan.h"
#include "platform/Chart.h"
#include "platform/Prompts.h"
#include "support/TempDir.h"

namespace varnel::test {

class MainWindowTest : public ::testing::Test {
 protected:
  // Creates the windows; `lineTable` (if not null) is written as TableValues.txt first;
  // `files` are given as on the command line.
  void Start(const char* lineTable = nullptr, const std::vector<std::string>& files = {}) {
    if (lineTable) dir.Write("TableValues.txt", lineTable);
    windows = CreateWindows(false, files);
    w = windows->FrmMAIN.get();
  }
  void TearDown() override {
    if (w) w->FormClose();
    windows.reset();
  }

  // Writes a spectrum text file of (x, y) pairs, one pair per line ending with CR LF.
  std::string Spectrum(const std::string& name, const std::vector<std::pair<double, double>>& pts) {
    std::string text;
    for (auto [x, y] : pts) text += std::to_string(x) + "\t" + std::to_string(y) + "\r\n";
    return dir.Write(name, text);
  }
  // A spectrum with Gaussian-free triangular peaks of the given heights at the given x.
  std::string PeakSpectrum(const std::string& name, const std::vector<std::pair<double, double>>& peaks,
                           double from = 400, double to = 700, double step = 0.01) {
    std::vector<std::pair<double, double>> pts;
    for (double x = from; x <= to + 1e-9; x += step) {
      double y = 10;
      for (auto [c, h] : peaks) {
        const double d = std::abs(x - c);
        if (d < 0.05) y += h * (1 - d / 0.05);
      }
      pts.push_back({x, y});
    }
    return Spectrum(name, pts);
  }

  void Open(const std::string& path, int filterIndex = 1) {
    prompts.files.push_back(ScriptedPrompts::FileAnswer{path, filterIndex});
    w->N3Click();
  }
  void Add(const std::string& path, int filterIndex = 1) {
    prompts.files.push_back(ScriptedPrompts::FileAnswer{path, filterIndex});
    w->N11Click();
  }
  Chart& chart() { return *w->ChartOut; }

  TempDir dir;
  CurrentDirScope cwd{dir.Path()};
  ScriptedPrompts prompts;
  std::unique_ptr<AppWindows> windows;
  TFrmMAIN* w = nullptr;
};

}  // namespace varnel::test
