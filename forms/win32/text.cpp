// Text at the boundary with the system: CP1251 inside, UTF-16 outside, and
// the line breaks of edit controls and message texts.
#include "core/cp1251.h"
#include "forms/win32/ui.h"

namespace tavrix::forms::win32 {

std::wstring Wide(std::string_view s) {
  std::u16string u = Cp1251ToUtf16(s);
  return std::wstring(u.begin(), u.end());
}

std::string Narrow(std::wstring_view w) {
  std::u16string u(w.begin(), w.end());
  return Utf16ToCp1251(u);
}

std::string WindowText(HWND h) {
  const int n = GetWindowTextLengthW(h);
  std::wstring w(static_cast<size_t>(n) + 1, L'\0');
  const int got = GetWindowTextW(h, w.data(), n + 1);
  w.resize(static_cast<size_t>(got > 0 ? got : 0));
  return Narrow(w);
}

void SetWindowTextCp(HWND h, std::string_view s) { SetWindowTextW(h, Wide(s).c_str()); }

static std::string NormaliseBreaks(std::string_view s) {
  // LF CR, CR LF, a lone LF and a lone CR are each one line break.
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\n' || c == '\r') {
      if (i + 1 < s.size() && (s[i + 1] == '\n' || s[i + 1] == '\r') && s[i + 1] != c) ++i;
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::wstring ToEditLineBreaks(std::string_view s) {
  // Records keep bare LFs (and may hold CR LF): CR LF, a lone LF and a lone CR
  // each become one CR LF.
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      out += "\r\n";
      ++i;
    } else if (c == '\n' || c == '\r') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return Wide(out);
}

std::string FromEditLineBreaks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    out += s[i];
  }
  return out;
}

std::wstring MessageText(std::string_view s) { return Wide(NormaliseBreaks(s)); }

}  // namespace tavrix::forms::win32
