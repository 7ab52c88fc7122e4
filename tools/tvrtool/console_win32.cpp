// Windows side of tvrtool: wide arguments, the console's code page and the
// user's regional formats.
#ifdef _WIN32

#include <windows.h>

#include <cstdlib>
#include <string>

#include "core/cp1251.h"
#include "tools/tvrtool/cli.h"

namespace tavrix::tvrtool {

namespace {

UINT g_oldOutputCp = 0;

void RestoreConsole() {
  if (g_oldOutputCp) SetConsoleOutputCP(g_oldOutputCp);
}

// A locale value in CP1251, or empty when Windows has none.
std::string LocaleText(LCTYPE type) {
  wchar_t buf[128];
  const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buf, 128);
  if (n <= 1) return {};
  return Utf16ToCp1251(std::u16string(reinterpret_cast<const char16_t*>(buf),
                                      static_cast<size_t>(n - 1)));
}

}  // namespace

namespace {

class Win32View : public FileView {
 public:
  Win32View(HANDLE mapping, const void* base, size_t size)
      : mapping_(mapping), base_(base), size_(size) {}
  ~Win32View() override {
    if (base_) UnmapViewOfFile(base_);
    if (mapping_) CloseHandle(mapping_);
  }
  std::string_view Bytes() const override {
    return base_ ? std::string_view(static_cast<const char*>(base_), size_) : std::string_view();
  }

 private:
  HANDLE mapping_;
  const void* base_;
  size_t size_;
};

}  // namespace

std::unique_ptr<FileView> MapFile(const std::string& cpPath) {
  const std::u16string wide = Cp1251ToUtf16(cpPath);
  HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(wide.c_str()), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  std::unique_ptr<FileView> view;
  LARGE_INTEGER size{};
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) &&
      static_cast<unsigned long long>(size.QuadPart) < (1ull << 31)) {
    if (size.QuadPart == 0) {
      view = std::make_unique<Win32View>(nullptr, nullptr, 0);
    } else if (HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr)) {
      if (const void* base = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0))
        view = std::make_unique<Win32View>(mapping, base, static_cast<size_t>(size.QuadPart));
      else
        CloseHandle(mapping);
    }
  }
  CloseHandle(file);  // the mapping keeps the file open
  return view;
}

std::string WideToUtf8(const wchar_t* s) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, s, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s, -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

void PrepareConsole() {
  const UINT old = GetConsoleOutputCP();
  if (old != 0 && old != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
    g_oldOutputCp = old;
    std::atexit(RestoreConsole);
  }
}

RegionalFormats DefaultFormats() {
  RegionalFormats f;
  if (std::string s = LocaleText(LOCALE_SSHORTDATE); !s.empty()) f.ShortDate = s;
  if (std::string s = LocaleText(LOCALE_STIMEFORMAT); !s.empty()) f.LongTime = s;
  f.Am = LocaleText(LOCALE_S1159);
  f.Pm = LocaleText(LOCALE_S2359);
  for (int i = 0; i < 12; ++i) {
    f.MonthNames[i] = LocaleText(static_cast<LCTYPE>(LOCALE_SMONTHNAME1 + i));
    f.AbbrevMonthNames[i] = LocaleText(static_cast<LCTYPE>(LOCALE_SABBREVMONTHNAME1 + i));
  }
  for (int i = 0; i < 7; ++i) {
    f.DayNames[i] = LocaleText(static_cast<LCTYPE>(LOCALE_SDAYNAME1 + i));
    f.AbbrevDayNames[i] = LocaleText(static_cast<LCTYPE>(LOCALE_SABBREVDAYNAME1 + i));
  }
  return f;
}

}  // namespace tavrix::tvrtool

#endif  // _WIN32
