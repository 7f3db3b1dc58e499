#pragma once
// File paths as the provenance of the program's files gives them.
#include <string>

namespace varnel {

// `path` made absolute (from the current folder) and normal; as given when that fails.
std::string AbsolutePath(const std::string& path);

}  // namespace varnel
