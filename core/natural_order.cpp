#include "core/natural_order.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "core/cp1251.h"
#include "core/document_list.h"

namespace tavrix {

namespace {

constexpr unsigned char kNumber = 0x70;      // the key's mark of a number
constexpr unsigned char kFirstLatin = 0x80;  // a..z
constexpr unsigned char kFirstRussian = 0xA0;
constexpr unsigned char kOtherCyrillic = 0xC0;  // the code page's letters beyond Russian
constexpr unsigned char kMarked = 0xF0;         // a character beyond the code page

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

struct Tables {
  std::array<unsigned char, 256> primary{};  // the key byte of a character (digits: their number form)
  std::array<unsigned char, 256> tie{};      // a rank of every byte for the tie-break
};

Tables MakeTables() {
  Tables t;
  const unsigned char* lower = Cp1251LowerTable();
  std::array<bool, 256> small{};  // the small letter of a pair
  for (int b = 0; b < 256; ++b)
    if (lower[b] != b) small[lower[b]] = true;
  unsigned char nextSymbol = 0x02, nextOther = kOtherCyrillic;
  for (int b = 0; b < 256; ++b) {
    const unsigned char c = static_cast<unsigned char>(b);
    const unsigned char s = lower[c];
    if (IsDigit(c)) {
      t.primary[c] = kNumber;
    } else if (s >= 'a' && s <= 'z') {
      t.primary[c] = static_cast<unsigned char>(kFirstLatin + (s - 'a'));
    } else if (s >= 0xE0) {
      t.primary[c] = static_cast<unsigned char>(kFirstRussian + (s - 0xE0));
    } else if (s == 0xB8) {
      t.primary[c] = kFirstRussian + 5;  // ё with е
    } else if (c == kCharMark) {
      t.primary[c] = kMarked;
    } else if (s != c || small[c]) {
      // A letter of another Cyrillic alphabet: after the Russian ones, small and capital alike.
      if (t.primary[s] == 0) t.primary[s] = nextOther++;
      t.primary[c] = t.primary[s];
    } else {
      t.primary[c] = nextSymbol++;  // blanks, punctuation, signs: before numbers and letters
    }
  }
  // The tie-break ranks: by the primary byte (a digit by its value), then
  // the small letter before the capital and Е before Ё, then the byte.
  std::array<int, 256> order{};
  for (int b = 0; b < 256; ++b) order[static_cast<size_t>(b)] = b;
  auto weight = [&](int b) {
    const unsigned char c = static_cast<unsigned char>(b);
    const int p = IsDigit(c) ? kNumber * 16 + (c - '0') : t.primary[c] * 16;
    const bool yo = c == 0xA8 || c == 0xB8;
    const bool capital = lower[c] != c;
    return (p * 4 + (yo ? 2 : 0) + (capital ? 1 : 0)) * 256 + b;
  };
  std::sort(order.begin(), order.end(), [&](int a, int b) { return weight(a) < weight(b); });
  for (int r = 0; r < 256; ++r)
    t.tie[static_cast<size_t>(order[static_cast<size_t>(r)])] = static_cast<unsigned char>(r);
  return t;
}

const Tables& T() {
  static const Tables t = MakeTables();
  return t;
}

}  // namespace

void AppendNaturalKey(std::string_view text, std::string& out) {
  const Tables& t = T();
  const unsigned char* lower = Cp1251LowerTable();
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsDigit(c)) {
      // A number: its length without leading zeros, then its digits.
      while (i < n && text[i] == '0') ++i;
      const size_t first = i;
      while (i < n && IsDigit(static_cast<unsigned char>(text[i]))) ++i;
      const size_t len = std::min<size_t>(i - first, 0xFFFF);
      out += static_cast<char>(kNumber);
      out += static_cast<char>(len >> 8);
      out += static_cast<char>(len & 0xFF);
      out.append(text.data() + first, i - first);
      continue;
    }
    if (c == kCharMark && i + kMarkedCharBytes <= n) {
      // The character's four bytes, letter case aside.
      out += static_cast<char>(kMarked);
      for (size_t k = 1; k < kMarkedCharBytes; ++k)
        out += static_cast<char>(lower[static_cast<unsigned char>(text[i + k])]);
      i += kMarkedCharBytes;
      continue;
    }
    out += static_cast<char>(t.primary[c]);
    ++i;
  }
}

int NaturalTieBreak(std::string_view a, std::string_view b) {
  const Tables& t = T();
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = t.tie[static_cast<unsigned char>(a[i])];
    const unsigned char y = t.tie[static_cast<unsigned char>(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int NaturalCompare(std::string_view a, std::string_view b) {
  std::string ka, kb;
  AppendNaturalKey(a, ka);
  AppendNaturalKey(b, kb);
  if (const int c = ka.compare(kb)) return c < 0 ? -1 : 1;
  return NaturalTieBreak(a, b);
}

std::vector<uint32_t> NaturalOrder(const RecordStore& records, int col, bool descending) {
  const size_t count = records.Count();
  // Every key in one arena; each entry keeps the first eight bytes of its
  // key in a number, which settles most comparisons without the arena.
  struct Entry {
    uint64_t head;
    uint32_t off, len, record;
  };
  std::string keys;
  std::vector<Entry> entries(count);
  for (size_t r = 0; r < count; ++r) {
    const size_t off = keys.size();
    AppendNaturalKey(records.Field(r, col), keys);
    entries[r] = {0, static_cast<uint32_t>(off), static_cast<uint32_t>(keys.size() - off),
                  static_cast<uint32_t>(r)};
  }
  for (Entry& e : entries) {
    uint64_t head = 0;
    for (uint32_t k = 0; k < 8; ++k)
      head = head << 8 | (k < e.len ? static_cast<unsigned char>(keys[e.off + k]) : 0u);
    e.head = head;
  }
  const char* base = keys.data();
  auto before = [&](const Entry& x, const Entry& y) {
    if (x.head != y.head) return x.head < y.head;
    const uint32_t n = std::min(x.len, y.len);
    if (n > 8) {
      if (const int c = std::memcmp(base + x.off + 8, base + y.off + 8, n - 8)) return c < 0;
    }
    if (x.len != y.len) return x.len < y.len;
    return NaturalTieBreak(records.Field(x.record, col), records.Field(y.record, col)) < 0;
  };
  std::sort(entries.begin(), entries.end(), [&](const Entry& x, const Entry& y) {
    // Records of the same text keep their order, either way round.
    if (descending ? before(y, x) : before(x, y)) return true;
    if (descending ? before(x, y) : before(y, x)) return false;
    return x.record < y.record;
  });
  std::vector<uint32_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = entries[i].record;
  return order;
}

RecordStore ReorderedRecords(const RecordStore& records, const std::vector<uint32_t>& order) {
  size_t bytes = 0;
  for (size_t r = 0; r < records.Count(); ++r)
    for (int c = 0; c < kColumns; ++c) bytes += records.Field(r, c).size();
  if (bytes > UINT32_MAX) throw std::length_error("list too large");
  std::vector<char> base;
  base.reserve(bytes);
  std::vector<RecordStore::Span> spans;
  spans.reserve(order.size() * kColumns);
  for (const uint32_t r : order)
    for (int c = 0; c < kColumns; ++c) {
      const std::string_view text = records.Field(r, c);
      spans.push_back({static_cast<uint32_t>(base.size()), static_cast<uint32_t>(text.size())});
      base.insert(base.end(), text.begin(), text.end());
    }
  RecordStore result(std::move(base), std::move(spans));
  if (records.MayHoldMarkedChars()) result.NoteMarkedChars();
  return result;
}

}  // namespace tavrix
