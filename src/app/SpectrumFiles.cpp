#include "app/SpectrumFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "container/SpectrsReader.h"
#include "text/TextFile.h"

namespace varnel {

namespace {

bool HasContainerExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".spectrs";
}

// Only a regular file is looked into, without waiting: a FIFO would block the window.
bool StartsWithMagic(const std::string& path) {
  return ReadFileStart(path, kSpectrsMagic.size()) == kSpectrsMagic;
}

}  // namespace

SpectrumFileKind DetectSpectrumFileKind(const std::string& path) {
  return StartsWithMagic(path) || HasContainerExtension(path) ? SpectrumFileKind::Container
                                                              : SpectrumFileKind::Text;
}

}  // namespace varnel
