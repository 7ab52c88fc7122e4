// Conversions between the program's CP1251 texts and the wide-character API.
#pragma once

#include <string>
#include <string_view>

#include "core/cp1251.h"

namespace tavrix::platform::win32 {

inline std::wstring Wide(std::string_view s) {
  std::u16string u = Cp1251ToUtf16(s);
  return std::wstring(u.begin(), u.end());
}

inline std::string Narrow(std::wstring_view w) {
  return Utf16ToCp1251(std::u16string_view(reinterpret_cast<const char16_t*>(w.data()), w.size()));
}

}  // namespace tavrix::platform::win32
