#pragma once
// Conversion between the program's UTF-8 text and the 8-bit code page of its files
// (Windows-1251).
#include <string>
#include <string_view>

namespace varnel {

// Characters that Windows-1251 cannot hold become "?".
std::string Utf8ToCp1251(std::string_view utf8);
std::string Cp1251ToUtf8(std::string_view bytes);

}  // namespace varnel
