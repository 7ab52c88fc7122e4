// Three-way merge of document lists by records: the list as it was loaded
// (known by its records' hashes), the list in memory (ours, the user's) and
// the list now in the file (theirs, another person's save).
#pragma once

#include <cstdint>
#include <vector>

#include "core/document_list.h"

namespace tavrix {

// The hashes of a store's records, in order (what a merge needs of its base).
std::vector<uint64_t> RecordHashes(const RecordStore& records);

// For each element of `base`, the index of the element of `side` it stays
// as, or -1 where `side` removed or changed it: a longest common subsequence
// (the two ends matched first; beyond `maxEdits` differences in between,
// the rest of the middle counts as changed).
std::vector<int> MatchSequence(const std::vector<uint64_t>& base, const std::vector<uint64_t>& side,
                               int maxEdits = 2000);

struct MergeResult {
  RecordStore records;
  int taken = 0;      // records that the other side added or changed, now in the list
  int dropped = 0;    // records that the other side removed, now gone
  int conflicts = 0;  // of the taken ones: put beside a change of the user's own
};

// Changes made by one side only are taken; where both sides changed the same
// part of the list, the user's records come first and the other side's new
// records follow them (those the user made just the same are not doubled).
// A record one side removed stays removed unless the other side changed it.
// Throws std::bad_alloc when the memory for the result is lacking.
MergeResult MergeLists(const std::vector<uint64_t>& base, const RecordStore& ours, const RecordStore& theirs);

}  // namespace tavrix
