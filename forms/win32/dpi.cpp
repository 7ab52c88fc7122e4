// The screen's scale: the DPI of a window and of the system, from the
// functions of Windows 10 where it has them (loaded at run time, so that the
// program starts on older Windows too) and from the screen's device context
// otherwise; and the place of a control in screen pixels.
#include "forms/dpi.h"

#include "forms/win32/gdi.h"
#include "forms/win32/ui.h"

namespace tavrix::forms::win32 {

namespace {

struct DpiFunctions {
  UINT(WINAPI* forWindow)(HWND) = nullptr;
  UINT(WINAPI* forSystem)() = nullptr;
  BOOL(WINAPI* adjustForDpi)(LPRECT, DWORD, BOOL, DWORD, UINT) = nullptr;
  int(WINAPI* metricForDpi)(int, UINT) = nullptr;
};

template <class F>
void Load(HMODULE m, const char* name, F& f) {
  f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}

const DpiFunctions& Functions() {
  static const DpiFunctions f = [] {
    DpiFunctions d;
    if (HMODULE user = GetModuleHandleW(L"user32.dll")) {
      Load(user, "GetDpiForWindow", d.forWindow);
      Load(user, "GetDpiForSystem", d.forSystem);
      Load(user, "AdjustWindowRectExForDpi", d.adjustForDpi);
      Load(user, "GetSystemMetricsForDpi", d.metricForDpi);
    }
    return d;
  }();
  return f;
}

int ScreenDcDpi() {
  const ScreenDc dc;
  const int dpi = GetDeviceCaps(dc.Get(), LOGPIXELSY);
  return dpi > 0 ? dpi : kDesignDpi;
}

}  // namespace

int SystemDpi() {
  if (Functions().forSystem)
    if (const UINT d = Functions().forSystem()) return static_cast<int>(d);
  return ScreenDcDpi();
}

int WindowDpi(HWND h) {
  if (h && Functions().forWindow)
    if (const UINT d = Functions().forWindow(h)) return static_cast<int>(d);
  return SystemDpi();
}

void AdjustWindowRectForDpi(RECT& r, DWORD style, bool menu, DWORD exStyle, int dpi) {
  if (Functions().adjustForDpi && Functions().adjustForDpi(&r, style, menu, exStyle, static_cast<UINT>(dpi)))
    return;
  AdjustWindowRectEx(&r, style, menu, exStyle);
}

int MetricForDpi(int index, int dpi) {
  if (Functions().metricForDpi) return Functions().metricForDpi(index, static_cast<UINT>(dpi));
  return GetSystemMetrics(index);
}

int DpiOf(const Control& c) {
  const Control* root = &c;
  while (root->Parent()) root = root->Parent();
  const Form* form = root->AsForm();
  return form ? form->Dpi() : SystemDpi();
}

RECT ScreenPlace(const Control& c, HWND parent) {
  const int dpi = DpiOf(c);
  const Rect d = c.Bounds();
  const Rect s = ToScreen(d, dpi);
  RECT r{s.left, s.top, s.left + s.width, s.top + s.height};
  // An aligned control reaches its container's edges exactly, whatever the
  // rounding of the container's size into design pixels was.
  if (c.GetAlign() != Align::None && parent) {
    RECT cr;
    GetClientRect(parent, &cr);
    if (d.left + d.width == ToDesign(static_cast<int>(cr.right), dpi)) r.right = cr.right;
    if (d.top + d.height == ToDesign(static_cast<int>(cr.bottom), dpi)) r.bottom = cr.bottom;
  }
  return r;
}

}  // namespace tavrix::forms::win32
