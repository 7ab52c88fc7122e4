#include "core/list_merge.h"

#include <algorithm>
#include <string_view>

#include "core/content_hash.h"

namespace tavrix {

std::vector<uint64_t> RecordHashes(const RecordStore& records) {
  std::vector<uint64_t> h(records.Count());
  for (size_t i = 0; i < h.size(); ++i) h[i] = RecordHash(records.Field(i, 0), records.Field(i, 1), records.Field(i, 2));
  return h;
}

namespace {

// Myers' greedy difference of a[a0, a1) and b[b0, b1); the matched pairs go
// into match (indices of a to indices of b). False beyond maxEdits.
bool Myers(const std::vector<uint64_t>& a, size_t a0, size_t a1, const std::vector<uint64_t>& b, size_t b0,
           size_t b1, int maxEdits, std::vector<int>& match) {
  const int n = static_cast<int>(a1 - a0), m = static_cast<int>(b1 - b0);
  const int most = std::min(n + m, maxEdits);
  std::vector<std::vector<int>> trace;  // V after each d, indexed k + d
  std::vector<int> v(2 * static_cast<size_t>(most) + 3, 0);
  const int off = most + 1;
  int found = -1;
  for (int d = 0; d <= most && found < 0; ++d) {
    for (int k = -d; k <= d; k += 2) {
      int x = (k == -d || (k != d && v[off + k - 1] < v[off + k + 1])) ? v[off + k + 1] : v[off + k - 1] + 1;
      int y = x - k;
      while (x < n && y < m && a[a0 + x] == b[b0 + y]) ++x, ++y;
      v[off + k] = x;
      if (x >= n && y >= m) found = d;
    }
    trace.emplace_back(v.begin() + off - d, v.begin() + off + d + 1);
  }
  if (found < 0) return false;
  int x = n, y = m;
  for (int d = found; d > 0; --d) {
    const std::vector<int>& pv = trace[static_cast<size_t>(d - 1)];  // indexed k + d - 1
    auto at = [&](int k) { return pv[static_cast<size_t>(k + d - 1)]; };
    const int k = x - y;
    const int pk = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? k + 1 : k - 1;
    const int px = at(pk), py = px - pk;
    while (x > px && y > py) {
      --x, --y;
      match[a0 + static_cast<size_t>(x)] = static_cast<int>(b0) + y;
    }
    x = px, y = py;
  }
  while (x > 0 && y > 0) {
    --x, --y;
    match[a0 + static_cast<size_t>(x)] = static_cast<int>(b0) + y;
  }
  return true;
}

}  // namespace

std::vector<int> MatchSequence(const std::vector<uint64_t>& base, const std::vector<uint64_t>& side,
                               int maxEdits) {
  std::vector<int> match(base.size(), -1);
  size_t lo = 0;
  while (lo < base.size() && lo < side.size() && base[lo] == side[lo]) {
    match[lo] = static_cast<int>(lo);
    ++lo;
  }
  size_t hiA = base.size(), hiB = side.size();
  while (hiA > lo && hiB > lo && base[hiA - 1] == side[hiB - 1]) {
    --hiA, --hiB;
    match[hiA] = static_cast<int>(hiB);
  }
  if (hiA > lo && hiB > lo) Myers(base, lo, hiA, side, lo, hiB, maxEdits, match);
  return match;
}

namespace {

bool SameRecord(const RecordStore& a, size_t i, const RecordStore& b, size_t j) {
  for (int c = 0; c < kColumns; ++c)
    if (a.Field(i, c) != b.Field(j, c)) return false;
  return true;
}

}  // namespace

MergeResult MergeLists(const std::vector<uint64_t>& base, const RecordStore& ours, const RecordStore& theirs) {
  const std::vector<int> mo = MatchSequence(base, RecordHashes(ours));
  const std::vector<int> mt = MatchSequence(base, RecordHashes(theirs));
  std::vector<char> oursKept(ours.Count(), 0), theirsKept(theirs.Count(), 0);
  for (size_t i = 0; i < base.size(); ++i) {
    if (mo[i] >= 0) oursKept[static_cast<size_t>(mo[i])] = 1;
    if (mt[i] >= 0) theirsKept[static_cast<size_t>(mt[i])] = 1;
  }

  MergeResult r;
  r.records.ReserveRecords(std::max(ours.Count(), theirs.Count()));
  auto put = [&r](const RecordStore& s, size_t i) { r.records.AddRecord(s.Field(i, 0), s.Field(i, 1), s.Field(i, 2)); };
  const size_t nb = base.size(), no = ours.Count(), nt = theirs.Count();
  size_t ib = 0, io = 0, it = 0;
  std::vector<size_t> oursNew;
  while (ib < nb || io < no || it < nt) {
    // Both sides kept these as they were.
    while (ib < nb && mo[ib] == static_cast<int>(io) && mt[ib] == static_cast<int>(it)) {
      put(ours, io);
      ++ib, ++io, ++it;
    }
    if (ib >= nb && io >= no && it >= nt) break;
    // The part up to the next record both sides kept.
    size_t j = ib;
    while (j < nb && !(mo[j] >= 0 && mt[j] >= 0)) ++j;
    const size_t eo = j < nb ? static_cast<size_t>(mo[j]) : no;
    const size_t et = j < nb ? static_cast<size_t>(mt[j]) : nt;
    bool oursChanged = false, theirsChanged = false;
    int theirsRemoved = 0;
    for (size_t b = ib; b < j; ++b) {
      if (mo[b] < 0) oursChanged = true;
      if (mt[b] < 0) {
        theirsChanged = true;
        if (mo[b] >= 0) ++theirsRemoved;  // the user kept it; the other side took it away
      }
    }
    oursNew.clear();
    for (size_t o = io; o < eo; ++o)
      if (!oursKept[o]) {
        oursNew.push_back(o);
        oursChanged = true;
        put(ours, o);
      }
    int taken = 0;
    for (size_t t = it; t < et; ++t) {
      if (theirsKept[t]) continue;
      theirsChanged = true;
      const bool same = std::any_of(oursNew.begin(), oursNew.end(),
                                    [&](size_t o) { return SameRecord(ours, o, theirs, t); });
      if (same) continue;
      put(theirs, t);
      ++taken;
    }
    r.taken += taken;
    r.dropped += theirsRemoved - std::min(theirsRemoved, taken);  // a changed record is no removal
    if (oursChanged && theirsChanged) r.conflicts += taken;
    ib = j, io = eo, it = et;
  }
  return r;
}

}  // namespace tavrix
