/*
 * Finds a text in the rows of a document list without regard to letter case. The needle is
 * lower-cased once and its tables are built with it; haystack bytes pass through the same fold
 * table as they are compared, so no haystack is copied. Search filters blocks of positions where
 * it can, runs a skip loop over the rest, and hands over to FindLinear when candidates cost too
 * much. FindFrom gives it whole runs of adjoining records through BaseScan and tries other records
 * alone with RowMatches.
 */
#include "core/text_search.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/byte_scan.h"
#include "core/cp1251.h"

namespace tavrix {

TextMatcher::TextMatcher(std::string_view needle)
    : needle_(ToLowerCp1251(needle)), fold_(Cp1251LowerTable()) {
  const size_t m = needle_.size();
  // The shifts stay 0 for an empty needle, which would keep the skip loop in place; Search returns
  // before it gets there.
  if (m == 0) return;
  const unsigned char full = static_cast<unsigned char>(std::min<size_t>(m, 255));
  unsigned char byLower[256];
  std::fill(std::begin(byLower), std::end(byLower), full);
  // Later occurrences overwrite earlier ones, so a byte gets the distance from its last place to
  // the needle's end. The last byte itself is left out, or its shift would be 0. For "abca": a 3,
  // b 2, c 1, other letters 4.
  for (size_t i = 0; i + 1 < m; ++i) {
    byLower[static_cast<unsigned char>(needle_[i])] =
        static_cast<unsigned char>(std::min<size_t>(m - 1 - i, 255));
  }
  for (int c = 0; c < 256; ++c) skip_[c] = byLower[fold_[c]];

  border_.assign(m, 0);
  // On a mismatch k falls back to ever shorter borders of the prefix matched so far. For "abab"
  // the borders are 0, 0, 1, 2.
  for (size_t i = 1, k = 0; i < m; ++i) {
    while (k > 0 && needle_[i] != needle_[k]) k = border_[k - 1];
    if (needle_[i] == needle_[k]) ++k;
    border_[i] = static_cast<uint32_t>(k);
  }

  // The raw bytes of the first and the last needle byte (at most two each:
  // the code page pairs its letters one to one).
  auto variants = [this](unsigned char lower, unsigned char out[2]) {
    int k = 0;
    for (int c = 0; c < 256; ++c) {
      if (fold_[c] != lower) continue;
      // A third raw form would not fit in the pair; the filter then stays off and the skip loop
      // does the whole search.
      if (k == 2) return false;
      out[k++] = static_cast<unsigned char>(c);
    }
    if (k == 1) out[1] = out[0];
    return k > 0;
  };
  wordFilter_ = m >= 2 && variants(static_cast<unsigned char>(needle_[0]), first_) &&
                variants(static_cast<unsigned char>(needle_[m - 1]), last_);
}

// Never steps back in the haystack: after a mismatch only k drops, to the border of what had
// matched. Needle "abab" in "abaabab": at i = 3 k falls from 3 by way of 1 to 0, then grows to 4
// at i = 6, and 6 + 1 - 4 = 3 is returned.
size_t TextMatcher::FindLinear(const unsigned char* h, size_t n, size_t from) const {
  const size_t m = needle_.size();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(needle_.data());
  size_t k = 0;  // needle bytes matched so far
  for (size_t i = from; i < n; ++i) {
    const unsigned char c = fold_[h[i]];
    while (k > 0 && p[k] != c) k = border_[k - 1];
    if (p[k] == c && ++k == m) return i + 1 - m;
  }
  return std::string_view::npos;
}

bool TextMatcher::Whole(std::string_view haystack, size_t at) const {
  return !InsideMarkedChar(haystack, at) && !InsideMarkedChar(haystack, at + needle_.size());
}

// After a refused match the search resumes one byte on, not at the match's end, so an overlapping
// match is still found.
size_t TextMatcher::FindLinearWhole(std::string_view haystack, size_t from) const {
  const unsigned char* h = reinterpret_cast<const unsigned char*>(haystack.data());
  size_t at = FindLinear(h, haystack.size(), from);
  while (at != std::string_view::npos && !Whole(haystack, at)) at = FindLinear(h, haystack.size(), at + 1);
  return at;
}

size_t TextMatcher::Find(std::string_view haystack, size_t from) const {
  return Search<true>(haystack, from);
}

size_t TextMatcher::FindBytes(std::string_view haystack, size_t from) const {
  return Search<false>(haystack, from);
}

bool TextMatcher::Matches(std::string_view haystack) const {
  return Search<true>(haystack, 0) != std::string_view::npos;
}

namespace {
const unsigned char* h0(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
}  // namespace

// With `kWhole`, a match that begins or ends inside a marked character is none.
template <bool kWhole>
size_t TextMatcher::Search(std::string_view haystack, size_t from) const {
  const auto accept = [&](size_t at) { return !kWhole || Whole(haystack, at); };
  const auto linear = [&](size_t at) {
    return kWhole ? FindLinearWhole(haystack, at) : FindLinear(h0(haystack), haystack.size(), at);
  };
  const size_t m = needle_.size();
  const size_t n = haystack.size();
  // from > n has to be ruled out before n - from is taken, which would otherwise wrap.
  if (m == 0 || from > n || n - from < m) return std::string_view::npos;
  const unsigned char* h = reinterpret_cast<const unsigned char*>(haystack.data());
  const unsigned char* p = reinterpret_cast<const unsigned char*>(needle_.data());
  const unsigned char* fold = fold_;
  if (m == 1) {
    const unsigned char c = p[0];
    for (size_t i = from; i < n; ++i)
      if (fold[h[i]] == c && accept(i)) return i;
    return std::string_view::npos;
  }
  // The first position not yet tried; each filter moves it on by whole blocks and leaves the tail
  // to the next loop. With n = 40, m = 5, from = 0 the sixteen-wide loop takes positions 0 to 31,
  // and as 32 + 4 + 8 > 40 the skip loop does the rest.
  size_t start = from;
  // The filters below try candidates in full. Bytes compared that way are
  // kept within twice the ground covered (and twice the needle); beyond that
  // the search goes on from the candidate in linear time.
  size_t work = 0;
  // For m = 100 and a candidate 50 bytes after from the limit is 2 * 150 = 300. The candidates
  // before it have been refused by then, so linear(at) still gives the first match.
  const auto overBudget = [&](size_t at) { return work > 2 * (at - from + m); };
#ifdef TAVRIX_VECTOR_SCAN
  if (wordFilter_) {
    // Sixteen candidate positions at a time, as below.
    const char* hc = haystack.data();
    const bytescan::Vec16 f0 = bytescan::Splat(first_[0]), f1 = bytescan::Splat(first_[1]);
    const bytescan::Vec16 l0 = bytescan::Splat(last_[0]), l1 = bytescan::Splat(last_[1]);
    // The second load lies m - 1 bytes further on, so it sets the bound: its 16 bytes must end
    // within the haystack.
    for (; start + (m - 1) + 16 <= n; start += 16) {
      const bytescan::Vec16 v1 = bytescan::Load16(hc + start);
      const bytescan::Vec16 v2 = bytescan::Load16(hc + start + m - 1);
      const bytescan::Vec16 hits = (bytescan::Equal(v1, f0) | bytescan::Equal(v1, f1)) &
                                   (bytescan::Equal(v2, l0) | bytescan::Equal(v2, l1));
      uint64_t half[2];
      bytescan::Halves(hits, half[0], half[1]);
      for (int k = 0; k < 2; ++k) {
        // One bit is kept per position, lowest first, so candidates come in ascending order. Bit
        // 23 of the second half is position 8 + 23 / 8 = 10 of the block.
        for (uint64_t mask = half[k] & 0x8080808080808080ull; mask; mask &= mask - 1) {
          const int bit = std::countr_zero(mask);
          const size_t at = start + static_cast<size_t>(k * 8 + bit / 8);
          if (overBudget(at)) return linear(at);
          size_t j = 1;
          while (j + 1 < m && fold[h[at + j]] == p[j]) ++j;
          if (j + 1 >= m && accept(at)) return at;
          work += j;
        }
      }
    }
  }
#endif
  if constexpr (bytescan::kWordScan) {
    if (wordFilter_) {
      // Eight candidate positions at a time: the first and the last needle
      // byte, in either letter case, at their distance.
      const char* hc = haystack.data();
      for (; start + (m - 1) + 8 <= n; start += 8) {
        const uint64_t v1 = bytescan::Load(hc + start);
        const uint64_t v2 = bytescan::Load(hc + start + m - 1);
        uint64_t mask = (bytescan::EqualMask(v1, first_[0]) | bytescan::EqualMask(v1, first_[1])) &
                        (bytescan::EqualMask(v2, last_[0]) | bytescan::EqualMask(v2, last_[1]));
        while (mask) {
          const size_t at = start + static_cast<size_t>(std::countr_zero(mask)) / 8;
          if (overBudget(at)) return linear(at);
          size_t j = 1;
          while (j + 1 < m && fold[h[at + j]] == p[j]) ++j;
          if (j + 1 >= m && accept(at)) return at;
          work += j;
          mask &= mask - 1;
        }
      }
    }
  }
  const unsigned char last = p[m - 1];
  // i is the haystack byte under the needle's last byte. The shift depends on that byte alone,
  // wherever the candidate failed, and is at least 1 because m >= 2 here.
  for (size_t i = start + m - 1; i < n; i += skip_[h[i]]) {
    if (fold[h[i]] != last) continue;
    const size_t at = i - (m - 1);
    if (overBudget(at)) return linear(at);
    size_t j = 0;
    while (j + 1 < m && fold[h[at + j]] == p[j]) ++j;
    if (j + 1 == m && accept(at)) return at;
    work += j + 1;
  }
  return std::string_view::npos;
}

bool RowMatches(const DocumentList& list, int row, const TextMatcher& m, SearchScope scope) {
  if (m.Empty() || row < 1 || row >= list.RowCount()) return false;
  const RecordStore& records = list.Records();
  const size_t r = static_cast<size_t>(row - 1);
  if (scope == SearchScope::All) {
    for (int c = 0; c < kColumns; ++c)
      if (m.Matches(records.Field(r, c))) return true;
    return false;
  }
  // Apart from All, the scope values serve as the column numbers themselves.
  return m.Matches(records.Field(r, static_cast<int>(scope)));
}

namespace {

// Records whose texts lie in the store's base bytes one after another (as the
// reader left them) are searched with one scan of those bytes, not field by
// field: a match counts when it lies within one field of the scope.
class BaseScan {
 public:
  BaseScan(const RecordStore& store, const TextMatcher& m, SearchScope scope)
      : store_(store), m_(m), scope_(scope) {}

  size_t RunEnd(size_t first, size_t limit) const { return store_.BaseRunEnd(first, limit); }

  // The first (or the last) record of the run [first, end) that matches; npos for none.
  size_t Find(size_t first, size_t end, bool last) const {
    if (first == end) return npos;
    const char* from = store_.Field(first, 0).data();
    const std::string_view f = store_.Field(end - 1, kColumns - 1);
    const std::string_view hay(from, static_cast<size_t>(f.data() + f.size() - from));
    const size_t len = m_.Needle().size();
    // r only moves forward, since the hits come in ascending order.
    size_t found = npos, r = first, pos = 0;
    while ((pos = m_.Find(hay, pos)) != std::string_view::npos) {
      const char* hit = from + pos;
      while (r < end && FieldEnd(r, kColumns - 1) <= hit) ++r;
      if (r == end) break;
      if (InScopeField(r, hit, len)) {
        if (!last) return r;
        // One hit is enough for a record: the scan goes on at the start of the next one, and the
        // last record noted is the answer.
        found = r;
        if (++r == end) break;
        pos = static_cast<size_t>(store_.Field(r, 0).data() - from);
      } else {
        // A hit across two fields or outside the scope is passed by one byte only, as a valid one
        // may overlap it.
        ++pos;
      }
    }
    return found;
  }

  static constexpr size_t npos = static_cast<size_t>(-1);

 private:
  const char* FieldEnd(size_t r, int c) const {
    const std::string_view f = store_.Field(r, c);
    return f.data() + f.size();
  }
  bool InScopeField(size_t r, const char* hit, size_t len) const {
    for (int c = 0; c < kColumns; ++c) {
      if (scope_ != SearchScope::All && c != static_cast<int>(scope_)) continue;
      const std::string_view f = store_.Field(r, c);
      if (hit >= f.data() && hit + len <= f.data() + f.size()) return true;
    }
    return false;
  }

  const RecordStore& store_;
  const TextMatcher& m_;
  SearchScope scope_;
};

// Records searched backwards a block at a time, each block in one scan.
constexpr size_t kBackBlock = 16384;

}  // namespace

int FindFrom(const DocumentList& list, int start, const TextMatcher& m, SearchScope scope,
             SearchDirection dir) {
  const int last = list.RowCount() - 1;
  if (m.Empty() || start < 1 || start > last) return 0;
  const BaseScan scan(list.Records(), m, scope);
  const auto row = [](size_t record) { return static_cast<int>(record) + 1; };
  if (dir == SearchDirection::Down) {
    const size_t count = static_cast<size_t>(last);
    for (size_t r = static_cast<size_t>(start - 1); r < count;) {
      const size_t end = scan.RunEnd(r, count);
      if (end == r) {
        if (RowMatches(list, row(r), m, scope)) return row(r);
        ++r;
        continue;
      }
      if (const size_t found = scan.Find(r, end, false); found != BaseScan::npos) return row(found);
      r = end;
    }
  } else {
    // Blocks [low, high) from the start down; a record out of the base's
    // order is tried alone.
    for (size_t high = static_cast<size_t>(start); high > 0;) {
      const size_t low = high > kBackBlock ? high - kBackBlock : 0;
      size_t found = BaseScan::npos;
      for (size_t r = low; r < high;) {
        const size_t end = scan.RunEnd(r, high);
        if (end == r) {
          if (RowMatches(list, row(r), m, scope)) found = r;
          ++r;
          continue;
        }
        // Runs within a block go upwards, so a later hit replaces an earlier one and the highest
        // record is left.
        if (const size_t f = scan.Find(r, end, true); f != BaseScan::npos) found = f;
        r = end;
      }
      if (found != BaseScan::npos) return row(found);
      high = low;
    }
  }
  return 0;
}

int FindFirst(const DocumentList& list, const TextMatcher& m, SearchScope scope, SearchDirection dir) {
  return FindFrom(list, dir == SearchDirection::Down ? 1 : list.RowCount() - 1, m, scope, dir);
}

}  // namespace tavrix
