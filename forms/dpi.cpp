#include "forms/dpi.h"

namespace tavrix::forms {

namespace {
// v * num / den rounded half away from zero, in 64 bits.
int MulDivRound(int v, int num, int den) {
  if (den <= 0) return v;
  const long long p = static_cast<long long>(v) * num;
  return static_cast<int>(p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den));
}
}  // namespace

int ToScreen(int design, int dpi) { return dpi > 0 ? MulDivRound(design, dpi, kDesignDpi) : design; }
int ToDesign(int pixels, int dpi) { return dpi > 0 ? MulDivRound(pixels, kDesignDpi, dpi) : pixels; }

Rect ToScreen(Rect r, int dpi) {
  const int left = ToScreen(r.left, dpi), top = ToScreen(r.top, dpi);
  return {left, top, ToScreen(r.left + r.width, dpi) - left, ToScreen(r.top + r.height, dpi) - top};
}

Rect ToDesign(Rect r, int dpi) {
  const int left = ToDesign(r.left, dpi), top = ToDesign(r.top, dpi);
  return {left, top, ToDesign(r.left + r.width, dpi) - left, ToDesign(r.top + r.height, dpi) - top};
}

int ToolbarImageSize(int dpi) { return dpi <= 120 ? 16 : dpi <= 168 ? 24 : 32; }

}  // namespace tavrix::forms
