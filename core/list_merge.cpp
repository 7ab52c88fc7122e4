#include "core/list_merge.h"

#include <algorithm>
#include <string_view>

#include "core/content_hash.h"

namespace tavrix {

std::vector<uint64_t> RecordHashes(const RecordStore& records) {
  std::vector<uint64_t> h(records.Count());
  for (size_t i = 0; i < h.size(); ++i)
    h[i] = RecordHash(records.Field(i, 0), records.Field(i, 1), records.Field(i, 2));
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

namespace {

// One side's change of the base: base[from, to) became side[newFrom, newTo)
// (an empty base part: records put in before base[from]).
struct Edit {
  size_t from, to, newFrom, newTo;
  bool ours;
};

void AddEdits(const std::vector<int>& match, size_t sideCount, bool ours, std::vector<Edit>& out) {
  size_t b0 = 0, s0 = 0;
  for (size_t b = 0; b < match.size(); ++b) {
    if (match[b] < 0) continue;
    const size_t s = static_cast<size_t>(match[b]);
    if (b > b0 || s > s0) out.push_back({b0, b, s0, s, ours});
    b0 = b + 1;
    s0 = s + 1;
  }
  if (match.size() > b0 || sideCount > s0) out.push_back({b0, match.size(), s0, sideCount, ours});
}

}  // namespace

MergeResult MergeLists(const std::vector<uint64_t>& base, const RecordStore& ours,
                       const RecordStore& theirs) {
  const std::vector<int> mo = MatchSequence(base, RecordHashes(ours));
  const std::vector<int> mt = MatchSequence(base, RecordHashes(theirs));
  std::vector<Edit> edits;
  AddEdits(mo, ours.Count(), true, edits);
  AddEdits(mt, theirs.Count(), false, edits);
  // In the order of the base; records put in come before a changed part
  // that starts at the same place, the user's before the other side's.
  std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
    if (a.from != b.from) return a.from < b.from;
    const bool ai = a.from == a.to, bi = b.from == b.to;
    if (ai != bi) return ai;
    return a.ours && !b.ours;
  });

  MergeResult r;
  r.records.ReserveRecords(std::max(ours.Count(), theirs.Count()));
  auto put = [&r](const RecordStore& s, size_t i) {
    r.records.AddRecord(s.Field(i, 0), s.Field(i, 1), s.Field(i, 2));
  };
  size_t next = 0;                  // the next base record not yet dealt with
  auto keptUpTo = [&](size_t to) {  // base records both sides kept as they were
    for (; next < to; ++next) put(ours, static_cast<size_t>(mo[next]));
  };
  std::vector<size_t> oursNew;
  for (size_t i = 0; i < edits.size();) {
    // A group: edits whose parts of the base overlap, or that put records in
    // at one place.
    size_t g0 = edits[i].from, g1 = edits[i].to, k = i + 1;
    while (k < edits.size()) {
      const Edit& e = edits[k];
      if (!(e.from < g1 || (e.from == g1 && e.from == e.to && g0 == g1))) break;
      g1 = std::max(g1, e.to);
      ++k;
    }
    keptUpTo(g0);
    bool hasOurs = false, hasTheirs = false;
    oursNew.clear();
    for (size_t x = i; x < k; ++x) {
      if (!edits[x].ours) {
        hasTheirs = true;
        continue;
      }
      hasOurs = true;
      for (size_t o = edits[x].newFrom; o < edits[x].newTo; ++o) {
        oursNew.push_back(o);
        put(ours, o);
      }
    }
    int taken = 0;
    for (size_t x = i; x < k; ++x) {
      if (edits[x].ours) continue;
      for (size_t t = edits[x].newFrom; t < edits[x].newTo; ++t) {
        const bool same = std::any_of(oursNew.begin(), oursNew.end(),
                                      [&](size_t o) { return SameRecord(ours, o, theirs, t); });
        if (same) continue;  // both made it so
        put(theirs, t);
        ++taken;
      }
    }
    int removed = 0;  // kept by the user, taken away by the other side
    for (size_t b = g0; b < g1; ++b)
      if (mo[b] >= 0 && mt[b] < 0) ++removed;
    r.taken += taken;
    r.dropped += removed - std::min(removed, taken);  // a changed record is no removal
    if (hasOurs && hasTheirs && g1 > g0) r.conflicts += taken;
    next = std::max(next, g1);
    i = k;
  }
  keptUpTo(base.size());
  return r;
}

}  // namespace tavrix
