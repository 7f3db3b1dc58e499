// The main window's loading of several files at once: "Добавить", the command line and drops.
#include <exception>
#include <string>

#include "app/ui/Tessan.h"
#include "platform/ErrorGuard.h"
#include "platform/StringGrid.h"
#include "text/Errors.h"
#include "text/ScopeExit.h"
#include "text/TextFile.h"

namespace varnel {

void TFrmMAIN::AddSpectrumFiles(const std::vector<SpectrumFileRef>& files) {
  ws.ClearPeakIndex();
  bool loaded = false;
  // The counter shows the spectra on the chart whatever happens below.
  const ScopeExit count([this] { ShowSpectraCount(); });
  for (const SpectrumFileRef& file : files) {
    std::string error, place;
    try {
      LoadSpectrumFile(file);
      loaded = true;
      continue;
    } catch (const EInOutError& e) {
      // A file that was only guessed to be a text spectrum is said not to be one, in Russian.
      const bool notText = file.guessed && file.kind == SpectrumFileKind::Text &&
                           std::string(e.what()) == EInOutError::InvalidNumericInput().what();
      error = notText ? kNotASpectrum : e.what();
      place = ErrorPlaceText(e);
    } catch (const std::exception& e) {
      error = e.what();
      place = ErrorPlaceText(e);
    } catch (...) {
      error = "Unknown error";
    }
    // With several files the message names the bad one, unless its detail does.
    if (files.size() > 1 && place.find(file.path) == std::string::npos) error += "\n" + file.path;
    if (place.empty())
      ShowGeneralError(error.c_str());
    else
      Prompts::Current().MessageWithDetail(error, place, MessageIcon::Error);
  }
  if (!loaded) return;
  // With the statistics showing spectra, the peaks of all spectra, old and new, are searched again.
  if (!SGStats->Cell(1, 0).empty()) N14Click();
  RefreshStats();
}

void TFrmMAIN::AddFiles(const std::vector<std::string>& paths) {
  std::vector<SpectrumFileRef> files;
  for (const std::string& path : paths) {
    if (!FileExists(path)) {
      // A FIFO, a device or a folder is named as what it is; it is never opened.
      const std::string notRegular = NotRegularFileText(path);
      Prompts::Current().Message(notRegular.empty() ? "Файл не найден: " + path : notRegular,
                                 MessageIcon::Warning);
      continue;
    }
    files.push_back({path, DetectSpectrumFileKind(path), true});
  }
  if (!files.empty()) AddSpectrumFiles(files);
}

}  // namespace varnel
