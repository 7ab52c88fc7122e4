// Code page 1251 helpers: letter case and conversion to and from UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace tavrix {

unsigned char LowerCp1251(unsigned char c);  // Latin, Cyrillic, Ё/ё and the other CP1251 pairs
std::string ToLowerCp1251(std::string_view s);
// The 256-entry table behind LowerCp1251 (constant, usable at any time).
const unsigned char* Cp1251LowerTable();
std::string Cp1251ToUtf8(std::string_view s);
// Characters with no CP1251 form become '?'.
std::string Utf8ToCp1251(std::string_view s);
std::u16string Cp1251ToUtf16(std::string_view s);
std::string Utf16ToCp1251(std::u16string_view s);

}  // namespace tavrix
