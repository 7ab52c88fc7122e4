#include "forms/print_layout.h"

namespace tavrix::forms {

std::vector<PrintPlace> PlaceOnPages(const std::vector<int>& heights, int top, int bottom) {
  std::vector<PrintPlace> places;
  places.reserve(heights.size());
  int page = 0, y = top;
  for (int h : heights) {
    if (y + h > bottom && y > top) {
      ++page;
      y = top;
    }
    places.push_back({page, y});
    y += h;
  }
  return places;
}

}  // namespace tavrix::forms
