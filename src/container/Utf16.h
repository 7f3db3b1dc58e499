#pragma once
// Container texts are UTF-16LE; the program's texts are UTF-8.
#include <cstdint>
#include <span>
#include <string>

namespace varnel {

// The code units of `bytes` up to the first NUL code unit or the last whole unit, as UTF-8.
// A lone surrogate becomes U+FFFD; a trailing odd byte is not a code unit and is ignored.
std::string Utf16LeToUtf8(std::span<const std::uint8_t> bytes);

}  // namespace varnel
