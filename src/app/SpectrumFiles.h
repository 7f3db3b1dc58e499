#pragma once
// Which reader a spectrum file needs when no dialog's file type says it: files named on the
// command line and files dropped on the chart.
#include <string>

namespace varnel {

enum class SpectrumFileKind { Text, Container };

// A spectrum file to load and the reader it goes to.
struct SpectrumFileRef {
  std::string path;
  SpectrumFileKind kind = SpectrumFileKind::Text;
  // The kind was judged from the file (command line, drop), not chosen in a dialog.
  bool guessed = false;
};

// Said of a file judged to be a text spectrum (it is no container) whose text is not pairs
// of numbers: a picture dropped on the chart, say.
inline constexpr const char* kNotASpectrum =
    "Файл не распознан как спектр: это не контейнер спектров и не текст из пар чисел";

// A container when the file starts with the container's magic or its name ends in
// ".spectrs" (any case; a damaged container then gets the container reader's message);
// a text spectrum otherwise. A file that cannot be read is judged by its name alone.
SpectrumFileKind DetectSpectrumFileKind(const std::string& path);

}  // namespace varnel
