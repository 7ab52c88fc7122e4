// Laying out paragraphs on printed pages.
#pragma once

#include <vector>

namespace tavrix::forms {

struct PrintPlace {
  int page = 0;  // from 0
  int top = 0;   // where the paragraph starts on its page
};

// Places paragraphs of the given heights, one under the other, on pages whose
// body runs from `top` to `bottom`. A paragraph that does not fit on the rest
// of its page starts the next page; one that is taller than a whole body
// starts a page of its own and runs over its end.
std::vector<PrintPlace> PlaceOnPages(const std::vector<int>& heights, int top, int bottom);

}  // namespace tavrix::forms
