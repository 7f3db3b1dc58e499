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

// The length (1 to 4) of the well-formed UTF-8 sequence that starts at text[i], or 0 where
// none does: a byte that cannot start one, a sequence cut short, an overlong form, a
// surrogate or a code point beyond U+10FFFF. i < text.size().
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);
// The characters of a UTF-8 text: its well-formed sequences, and each byte of anything else
// on its own (as it shows as one replacement character).
std::size_t Utf8CharCount(std::string_view text);

}  // namespace varnel
