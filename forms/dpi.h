// Design sizes and the screen's scale. Every size a program gives its controls
// (places, widths, column widths, row heights, toolbar buttons) is in pixels
// of a 96-DPI screen; the native windows show them scaled to their screen's
// DPI, and what the user changes there comes back in the same design pixels.
#pragma once

#include "forms/controls.h"

namespace tavrix::forms {

inline constexpr int kDesignDpi = 96;

// Design pixels to the pixels of a screen of `dpi`, and back (rounded to the
// nearest). At 96 DPI both are the identity.
int ToScreen(int design, int dpi);
int ToDesign(int pixels, int dpi);
// A rectangle is scaled by its edges, so that controls that touch at design
// size still touch on the screen.
Rect ToScreen(Rect design, int dpi);
Rect ToDesign(Rect pixels, int dpi);

// The size of the toolbar pictures drawn for a screen of `dpi`: 16 up to
// 120 DPI (125 %), 24 up to 168 DPI (175 %), 32 above.
int ToolbarImageSize(int dpi);

}  // namespace tavrix::forms
