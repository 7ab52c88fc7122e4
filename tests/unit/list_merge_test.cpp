/*
 * Checks three-way merging of record lists and the content hashing by which a merge recognises
 * records of the base. Lists are written as plain names: StoreOf turns them into record stores,
 * RecordHashes reduces the base to hashes, MergeLists combines these with the two edited stores,
 * and Names turns the result back into names to compare. A table covers single situations with
 * their counters, one test goes past the limit on edits, and the last checks general rules over
 * random edits.
 */
#include "core/list_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/content_hash.h"

namespace tavrix {
namespace {

// The path follows from the name and the comment stays empty, so two records built here are equal
// exactly when their names are.
RecordStore StoreOf(const std::vector<std::string>& names) {
  RecordStore s;
  for (const std::string& n : names) s.AddRecord(n, n + ".txt", "");
  return s;
}

std::vector<std::string> Names(const RecordStore& s) {
  std::vector<std::string> r;
  for (size_t i = 0; i < s.Count(); ++i) r.emplace_back(s.Field(i, 0));
  return r;
}

TEST(ContentHash, PiecesHashAsTheWhole) {
  const std::string text = "Протокол совещания от 12 марта\r\nprotokol.txt\r\n\r\n";
  // Covers empty pieces, when cut1 is 0 or equals cut2, and cuts inside a letter: in UTF-8 a cut
  // at 3 splits the second Cyrillic letter.
  for (size_t cut1 = 0; cut1 <= text.size(); cut1 += 3)
    for (size_t cut2 = cut1; cut2 <= text.size(); cut2 += 5) {
      ContentHasher h;
      h.Add(text.substr(0, cut1));
      h.Add(text.substr(cut1, cut2 - cut1));
      h.Add(text.substr(cut2));
      ASSERT_EQ(h.Value(), HashBytes(text)) << cut1 << " " << cut2;
    }
  // The explicit length 3 makes the zero byte part of the data; a view made from the bare literal
  // would end before it.
  EXPECT_NE(HashBytes("ab"), HashBytes(std::string_view("ab\0", 3)));
  // Wholes of several 4 MiB pieces, hashed on several processors at once, and
  // fed piece by piece in odd sizes, as a save writes them.
  for (const size_t size : {size_t{4} << 20, size_t{8} << 20, (size_t{13} << 20) + 17}) {
    std::string big(size, '\0');
    for (size_t i = 0; i < size; ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
    ContentHasher h;
    // Steps of 1 MiB and 7 bytes drift off the 4 MiB boundaries: in the larger sizes the fourth
    // step ends 28 bytes past the first boundary, so one Add spans two pieces.
    for (size_t at = 0; at < size; at += (1u << 20) + 7)
      h.Add(std::string_view(big).substr(at, (1u << 20) + 7));
    const uint64_t whole = HashBytes(big);
    ASSERT_EQ(h.Value(), whole) << size;
    // The changed byte lies 1 MiB in for the first two sizes and 9 MiB in, within the third piece,
    // for the last.
    big[(size_t{9} << 20) % size] ^= 1;
    EXPECT_NE(HashBytes(big), whole) << size;
  }
  // Both join to "abc", so the field boundaries must count in the hash.
  EXPECT_NE(RecordHash("ab", "c", ""), RecordHash("a", "bc", ""));
}

TEST(ListMerge, Cases) {
  struct Case {
    const char* name;
    std::vector<std::string> base, ours, theirs, merged;
    // Taken counts records brought in from theirs, dropped those of ours left out because theirs
    // removed them. A change made alike on both sides counts as neither.
    int taken, dropped, conflicts;
  };
  // Where both sides add at one place, ours comes first. A change wins over a removal, but only
  // theirs changing what ours removed counts as a conflict.
  const Case cases[] = {
      {"nobody changed", {"a", "b"}, {"a", "b"}, {"a", "b"}, {"a", "b"}, 0, 0, 0},
      {"each added at the end", {"a"}, {"a", "o"}, {"a", "t"}, {"a", "o", "t"}, 1, 0, 0},
      {"next to each other", {"a", "b", "c"}, {"a", "b2", "c"}, {"a2", "b", "c"}, {"a2", "b2", "c"}, 1, 0, 0},
      {"apart",
       {"a", "b", "c", "d"},
       {"a2", "b", "c", "d", "o"},
       {"a", "b", "t", "d"},
       {"a2", "b", "t", "d", "o"},
       1,
       0,
       0},
      {"theirs removed one", {"a", "b", "c"}, {"a", "b", "c", "o"}, {"a", "c"}, {"a", "c", "o"}, 0, 1, 0},
      {"ours removed one", {"a", "b", "c"}, {"a", "c"}, {"a", "b", "c", "t"}, {"a", "c", "t"}, 1, 0, 0},
      {"both changed one record",
       {"a", "b", "c"},
       {"a", "b-ours", "c"},
       {"a", "b-theirs", "c"},
       {"a", "b-ours", "b-theirs", "c"},
       1,
       0,
       1},
      {"both made the same change", {"a", "b"}, {"a", "b2"}, {"a", "b2"}, {"a", "b2"}, 0, 0, 0},
      {"ours removed what theirs changed",
       {"a", "b", "c"},
       {"a", "c"},
       {"a", "b2", "c"},
       {"a", "b2", "c"},
       1,
       0,
       1},
      {"theirs removed what ours changed",
       {"a", "b", "c"},
       {"a", "b2", "c"},
       {"a", "c"},
       {"a", "b2", "c"},
       0,
       0,
       0},
      {"both removed the same", {"a", "b", "c"}, {"a", "c"}, {"a", "c"}, {"a", "c"}, 0, 0, 0},
      {"theirs emptied the list", {"a", "b"}, {"a", "b"}, {}, {}, 0, 2, 0},
      {"from an empty base", {}, {"o"}, {"t"}, {"o", "t"}, 1, 0, 0},
      {"duplicates", {"x", "x", "x"}, {"x", "x", "x", "x"}, {"x", "x"}, {"x", "x", "x"}, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MergeResult r = MergeLists(RecordHashes(StoreOf(c.base)), StoreOf(c.ours), StoreOf(c.theirs));
    EXPECT_EQ(Names(r.records), c.merged);
    EXPECT_EQ(r.taken, c.taken);
    EXPECT_EQ(r.dropped, c.dropped);
    EXPECT_EQ(r.conflicts, c.conflicts);
  }
}

TEST(ListMerge, MatchBeyondTheEditLimitKeepsEverything) {
  // More differences than the limit: the middle counts as changed on that
  // side; nothing of the user's is lost.
  std::vector<std::string> base, theirs;
  for (int i = 0; i < 50; ++i) base.push_back("b" + std::to_string(i));
  for (int i = 0; i < 50; ++i)
    theirs.push_back(i % 2 ? base[static_cast<size_t>(i)] : "t" + std::to_string(i));
  // 25 replaced records need 50 insertions and removals, far over the limit of 10. Record 0
  // differs, so only the equal end, b49, is matched.
  const std::vector<int> m = MatchSequence(RecordHashes(StoreOf(base)), RecordHashes(StoreOf(theirs)), 10);
  EXPECT_EQ(std::count(m.begin(), m.end(), -1), 49);  // all but the common last one
  const MergeResult r = MergeLists(RecordHashes(StoreOf(base)), StoreOf(base), StoreOf(theirs));
  EXPECT_EQ(Names(r.records), theirs);
}

// Random edit scripts on both sides of one base: every record either side
// added or changed is in the result once; a base record stays exactly when
// both sides kept it.
TEST(ListMerge, PropertyOverRandomEditScripts) {
  std::mt19937 rng(20270102);
  // Runs on through all rounds, so no name occurs twice and a count of 1 in the result is exact.
  int serial = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<std::string> base;
    const int n = static_cast<int>(rng() % 30);
    for (int i = 0; i < n; ++i) base.push_back("b" + std::to_string(serial++));
    std::set<std::string> made;  // new texts either side made
    auto edit = [&](std::vector<std::string> side) {
      const int edits = static_cast<int>(rng() % 8);
      for (int e = 0; e < edits; ++e) {
        const int what = static_cast<int>(rng() % 3);
        const std::string fresh = "n" + std::to_string(serial++);
        // An empty side can only be added to; this also keeps the remainders below from dividing
        // by zero.
        if (what == 0 || side.empty()) {
          side.insert(side.begin() + static_cast<std::ptrdiff_t>(rng() % (side.size() + 1)), fresh);
          made.insert(fresh);
        } else if (what == 1) {
          side[rng() % side.size()] = fresh;
          made.insert(fresh);
        } else {
          side.erase(side.begin() + static_cast<std::ptrdiff_t>(rng() % side.size()));
        }
      }
      return side;
    };
    const std::vector<std::string> ours = edit(base), theirs = edit(base);
    const MergeResult r = MergeLists(RecordHashes(StoreOf(base)), StoreOf(ours), StoreOf(theirs));
    std::map<std::string, int> count;
    for (const std::string& s : Names(r.records)) ++count[s];
    const std::set<std::string> oursSet(ours.begin(), ours.end()), theirsSet(theirs.begin(), theirs.end());
    for (const std::string& m : made) {
      // A later edit of the same side may have replaced or removed a new text, so only those still
      // present are expected.
      if (oursSet.count(m) || theirsSet.count(m)) {
        ASSERT_EQ(count[m], 1) << "round " << round << ": " << m;
      }
    }
    // If ours turns b0 into n5 and theirs keeps b0, the result holds n5 once and b0 not at all.
    for (const std::string& b : base)
      ASSERT_EQ(count[b], oursSet.count(b) && theirsSet.count(b) ? 1 : 0) << "round " << round << ": " << b;
    // Nothing may appear from neither source. The zero entries that count[b] has just added are
    // base names and pass.
    for (const auto& [s, k] : count)
      ASSERT_TRUE(made.count(s) || std::count(base.begin(), base.end(), s)) << s;
  }
}

}  // namespace
}  // namespace tavrix
