// Text at the boundary with the system: CP1251 inside, UTF-16 outside, and
// the line breaks of edit controls and message texts.
#include "core/line_breaks.h"
#include "forms/win32/ui.h"

namespace tavrix::forms::win32 {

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

std::wstring ToEditLineBreaks(std::string_view s) { return Wide(EditLineBreaks(s)); }

std::string FromEditLineBreaks(std::string_view s) { return StoredLineBreaks(s); }

std::wstring MessageText(std::string_view s) { return Wide(NormaliseBreaks(s)); }

std::wstring MenuCaption(const MenuItem& item) {
  std::wstring caption = Wide(item.Caption());
  if (item.GetShortCut().key) caption += L"\t" + Wide(ShortCutText(item.GetShortCut()));
  return caption;
}

}  // namespace tavrix::forms::win32
