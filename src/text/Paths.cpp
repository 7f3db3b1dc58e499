/*
 * Makes a path absolute and lexically normal, keeping the given text when that fails.
 */
#include "text/Paths.h"

#include <filesystem>

namespace varnel {

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

}  // namespace varnel
