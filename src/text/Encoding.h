#pragma once
// Conversion between the program's UTF-8 text and the 8-bit code page of its files
// (Windows-1251).
#include <cstddef>
#include <string>
#include <string_view>

namespace varnel {

// Characters that Windows-1251 cannot hold become "?".
std::string Utf8ToCp1251(std::string_view utf8);
std::string Cp1251ToUtf8(std::string_view bytes);

// The longest start of a UTF-8 text that fits in maxBytes without splitting a character.
std::string_view Utf8Prefix(std::string_view utf8, std::size_t maxBytes);
// The UTF-8 text less its last n characters (code points); empty when it has no more than n.
std::string_view Utf8WithoutLast(std::string_view utf8, std::size_t n);

}  // namespace varnel
