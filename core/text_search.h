// Case-insensitive substring matching by the CP1251 letter-case rules, and the
// find-first / find-next searches over a document list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/document_list.h"

namespace tavrix {

class TextMatcher {
 public:
  explicit TextMatcher(std::string_view needle);  // lower-cases once
  bool Empty() const { return needle_.empty(); }
  bool Matches(std::string_view haystack) const;  // false for an empty needle
  // The position of the first match in `haystack` at or after `from`, or npos.
  // Linear in the bytes searched, whatever the needle. Letters outside the
  // code page fold too (see core/cp1251.h), and a match never begins or ends
  // inside a character.
  size_t Find(std::string_view haystack, size_t from = 0) const;
  std::string_view Needle() const { return needle_; }  // lower-cased
  // Find without the rule about marked characters: for the bytes of a list
  // file without escapes, where a byte 0x98 is a character of its own.
  size_t FindBytes(std::string_view haystack, size_t from = 0) const;

 private:
  template <bool kWhole>
  size_t Search(std::string_view haystack, size_t from) const;
  // Whether the match at `at` begins and ends between characters.
  bool Whole(std::string_view haystack, size_t at) const;
  size_t FindLinearWhole(std::string_view haystack, size_t from) const;
  // Knuth-Morris-Pratt from `from` on: the fallback that keeps Find linear
  // when the filters below let too many candidates through.
  size_t FindLinear(const unsigned char* h, size_t n, size_t from) const;

  std::string needle_;  // lower-cased
  // For each needle prefix, the length of its longest proper border.
  std::vector<uint32_t> border_;
  const unsigned char* fold_;  // the CP1251 lower-case table
  // Horspool shift for each raw byte (by its lower-case form), capped at 255.
  unsigned char skip_[256] = {};
  // The raw forms of the needle's first and last byte, for the word filter.
  bool wordFilter_ = false;
  unsigned char first_[2] = {}, last_[2] = {};
};

enum class SearchScope { Name = 0, Path = 1, Comment = 2, All = 3 };
enum class SearchDirection { Up = 0, Down = 1 };

bool RowMatches(const DocumentList& list, int row, const TextMatcher& m, SearchScope scope);
// Find: the first matching row from one end; 0 when none matches.
int FindFirst(const DocumentList& list, const TextMatcher& m, SearchScope scope, SearchDirection dir);
// Searches rows from `start` towards the end in `dir`, no wrapping; 0 when none.
int FindFrom(const DocumentList& list, int start, const TextMatcher& m, SearchScope scope,
             SearchDirection dir);

}  // namespace tavrix
