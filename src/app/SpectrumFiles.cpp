/*
 * Decides whether a spectrum file is read as a container or as text. A file is a container when
 * its first bytes equal kSpectrsMagic or its extension is ".spectrs" in any letter case. Any other
 * file is text.
 */
#include "app/SpectrumFiles.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "container/SpectrsReader.h"

namespace varnel {

namespace {

bool HasContainerExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".spectrs";
}

bool StartsWithMagic(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<char, kSpectrsMagic.size()> head{};
  // A file that cannot be opened or is shorter than the magic fails this check.
  if (!in.read(head.data(), head.size())) return false;
  return std::string_view(head.data(), head.size()) == kSpectrsMagic;
}

}  // namespace

SpectrumFileKind DetectSpectrumFileKind(const std::string& path) {
  return StartsWithMagic(path) || HasContainerExtension(path) ? SpectrumFileKind::Container
                                                              : SpectrumFileKind::Text;
}

}  // namespace varnel
