#include "core/text_search.h"

#include <algorithm>

#include "core/cp1251.h"

namespace tavrix {

TextMatcher::TextMatcher(std::string_view needle)
    : needle_(ToLowerCp1251(needle)), fold_(Cp1251LowerTable()) {
  const size_t m = needle_.size();
  if (m == 0) return;
  const unsigned char full = static_cast<unsigned char>(std::min<size_t>(m, 255));
  unsigned char byLower[256];
  std::fill(std::begin(byLower), std::end(byLower), full);
  for (size_t i = 0; i + 1 < m; ++i) {
    byLower[static_cast<unsigned char>(needle_[i])] =
        static_cast<unsigned char>(std::min<size_t>(m - 1 - i, 255));
  }
  for (int c = 0; c < 256; ++c) skip_[c] = byLower[fold_[c]];
}

size_t TextMatcher::Find(std::string_view haystack, size_t from) const {
  const size_t m = needle_.size();
  const size_t n = haystack.size();
  if (m == 0 || from > n || n - from < m) return std::string_view::npos;
  const unsigned char* h = reinterpret_cast<const unsigned char*>(haystack.data());
  const unsigned char* p = reinterpret_cast<const unsigned char*>(needle_.data());
  const unsigned char* fold = fold_;
  if (m == 1) {
    const unsigned char c = p[0];
    for (size_t i = from; i < n; ++i)
      if (fold[h[i]] == c) return i;
    return std::string_view::npos;
  }
  const unsigned char last = p[m - 1];
  for (size_t i = from + m - 1; i < n; i += skip_[h[i]]) {
    if (fold[h[i]] != last) continue;
    const size_t start = i - (m - 1);
    size_t j = 0;
    while (j + 1 < m && fold[h[start + j]] == p[j]) ++j;
    if (j + 1 == m) return start;
  }
  return std::string_view::npos;
}

bool TextMatcher::Matches(std::string_view haystack) const {
  return Find(haystack) != std::string_view::npos;
}

bool RowMatches(const DocumentList& list, int row, const TextMatcher& m, SearchScope scope) {
  if (m.Empty() || row < 1 || row >= list.RowCount()) return false;
  if (scope == SearchScope::All) {
    for (int c = 0; c < kColumns; ++c)
      if (m.Matches(list.Cell(row, c))) return true;
    return false;
  }
  return m.Matches(list.Cell(row, static_cast<int>(scope)));
}

int FindFrom(const DocumentList& list, int start, const TextMatcher& m, SearchScope scope,
             SearchDirection dir) {
  const int last = list.RowCount() - 1;
  if (m.Empty() || start < 1 || start > last) return 0;
  if (dir == SearchDirection::Down) {
    for (int r = start; r <= last; ++r)
      if (RowMatches(list, r, m, scope)) return r;
  } else {
    for (int r = start; r >= 1; --r)
      if (RowMatches(list, r, m, scope)) return r;
  }
  return 0;
}

int FindFirst(const DocumentList& list, const TextMatcher& m, SearchScope scope,
              SearchDirection dir) {
  return FindFrom(list, dir == SearchDirection::Down ? 1 : list.RowCount() - 1, m, scope, dir);
}

}  // namespace tavrix
