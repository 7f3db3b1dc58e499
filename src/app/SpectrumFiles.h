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
};

// A container when the file starts with the container's magic or its name ends in
// ".spectrs" (any case; a damaged container then gets the container reader's message);
// a text spectrum otherwise. A file that cannot be read is judged by its name alone.
SpectrumFileKind DetectSpectrumFileKind(const std::string& path);

}  // namespace varnel
