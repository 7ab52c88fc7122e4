// The order of texts as a Russian reader expects a list ordered: by the
// alphabet, letter case aside, Ё with Е, Latin letters before Cyrillic ones,
// and the numbers in a text compared by their value ("Документ 2" before
// "Документ 10"); blanks and signs come before numbers, numbers before
// letters. Texts equal in that order are told apart character by character,
// the small letter before the capital and Е before Ё, so two different texts
// never compare equal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrix {

class RecordStore;

// <0, 0 or >0 as `a` comes before, with or after `b` (0 only for the same bytes).
int NaturalCompare(std::string_view a, std::string_view b);

// The primary sort key of a text: bytes whose plain comparison gives the
// alphabetical order above without the tie-break. Appended to `out`.
void AppendNaturalKey(std::string_view text, std::string& out);

// The tie-break between texts of the same key: <0, 0 or >0.
int NaturalTieBreak(std::string_view a, std::string_view b);

// The order of the records of `records` by column `col`: the record numbers
// (from 0) in their new order, records of equal texts in the order they had.
// `descending`: the other way round, equal texts still in their order.
std::vector<uint32_t> NaturalOrder(const RecordStore& records, int col, bool descending);

// The records of `records` in the order `order` (record numbers from 0), in
// one packed store. Throws std::bad_alloc (or std::length_error).
RecordStore ReorderedRecords(const RecordStore& records, const std::vector<uint32_t>& order);

}  // namespace tavrix
