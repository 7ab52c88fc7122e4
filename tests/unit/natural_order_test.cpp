#include "core/natural_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/document_list.h"

namespace tavrix {
namespace {

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(NaturalCompare, OrdersAsARussianReaderExpects) {
  const struct {
    const char* a;
    const char* b;
    int order;  // -1: a first
  } cases[] = {
      {"Документ 2", "Документ 10", -1},
      {"Документ 9", "Документ 10", -1},
      {"Документ 010", "Документ 9", 1},                       // leading zeros do not count
      {"Документ 007", "Документ 7", -1},                      // equal numbers: told apart, never equal
      {"1000000000000000000000", "999999999999999999999", 1},  // beyond any integer type
      {"в2", "в10а", -1},
      {"а", "Б", -1},  // letter case aside
      {"Б", "в", -1},
      {"яблоко", "Ёж", 1},
      {"ёлка", "ель", -1},  // Ё sorts with Е: е-л-к before е-л-ь
      {"ёж", "ель", -1},
      {"Ёлка", "елка", 1},  // same letters: Е before Ё
      {"ёж", "Ёж", -1},     // the small letter first
      {"еж", "ёж", -1},
      {"ЕЖ", "ёж", -1},  // the letter before the case
      {"Яма", "ящик", -1},
      {"zebra", "абрикос", -1},  // Latin before Cyrillic
      {"Apple", "banana", -1},
      {"apple", "Apple", -1},
      {"10", "а", -1},          // numbers before letters
      {"(черновик)", "1", -1},  // signs before numbers
      {"а б", "аа", -1},        // a blank before a letter
      {"", "а", -1},
      {"", "", 0},
      {"абв", "абв", 0},
      {"шкаф", "щит", -1},
      {"ъ", "ы", -1},
      {"ь", "э", -1},
      {"ю", "я", -1},
      {"їжак", "ящик", 1},  // letters of other alphabets after the Russian ones
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(NaturalCompare(c.a, c.b)), c.order) << c.a << " | " << c.b;
    EXPECT_EQ(Sign(NaturalCompare(c.b, c.a)), -c.order) << c.b << " | " << c.a;
  }
}

TEST(NaturalCompare, IsATotalOrderOverEveryByte) {
  // Random texts of a few bytes, digits often: sorting them by the order
  // must agree with every pair's comparison (transitive, antisymmetric).
  std::mt19937 rng(7);
  std::vector<std::string> texts;
  for (int i = 0; i < 400; ++i) {
    std::string s;
    const int len = static_cast<int>(rng() % 6);
    for (int k = 0; k < len; ++k)
      s += rng() % 3 == 0 ? static_cast<char>('0' + rng() % 10) : static_cast<char>(rng() % 256);
    texts.push_back(s);
  }
  std::sort(texts.begin(), texts.end(),
            [](const std::string& a, const std::string& b) { return NaturalCompare(a, b) < 0; });
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i + 1; j < texts.size(); ++j) {
      ASSERT_LE(NaturalCompare(texts[i], texts[j]), 0) << i << " " << j;
      ASSERT_EQ(NaturalCompare(texts[i], texts[j]) == 0, texts[i] == texts[j]);
    }
}

RecordStore Store(const std::vector<std::string>& names) {
  RecordStore s;
  for (size_t i = 0; i < names.size(); ++i) s.AddRecord(names[i], "p" + std::to_string(i), "");
  return s;
}

TEST(NaturalOrder, SortsRecordsStablyEitherWayRound) {
  const RecordStore s = Store({"Документ 10", "акт", "Документ 2", "Акт", "акт", "документ 2", "Документ 2"});
  // Ascending: equal texts (records 1 and 4, 2 and 6) keep their order.
  EXPECT_EQ(NaturalOrder(s, 0, false), (std::vector<uint32_t>{1, 4, 3, 5, 2, 6, 0}));
  // Descending: the other way round, equal texts still in their order.
  EXPECT_EQ(NaturalOrder(s, 0, true), (std::vector<uint32_t>{0, 2, 6, 5, 3, 1, 4}));
  // By another column: the paths p0..p6.
  EXPECT_EQ(NaturalOrder(s, 1, true), (std::vector<uint32_t>{6, 5, 4, 3, 2, 1, 0}));
  EXPECT_TRUE(NaturalOrder(RecordStore(), 0, false).empty());
}

TEST(NaturalOrder, AgreesWithTheComparisonOnLongTexts) {
  // Keys longer than the eight bytes kept beside each record.
  std::vector<std::string> names;
  std::mt19937 rng(11);
  for (int i = 0; i < 300; ++i) {
    std::string s = "Очень длинное название документа ";
    s += std::to_string(rng() % 50);
    s += rng() % 2 ? " Том " : " том ";
    s += std::to_string(rng() % 5);
    names.push_back(s);
  }
  const RecordStore store = Store(names);
  const std::vector<uint32_t> order = NaturalOrder(store, 0, false);
  for (size_t i = 1; i < order.size(); ++i) {
    const int c = NaturalCompare(names[order[i - 1]], names[order[i]]);
    ASSERT_LE(c, 0) << names[order[i - 1]] << " | " << names[order[i]];
    if (c == 0) {
      ASSERT_LT(order[i - 1], order[i]);
    }
  }
}

}  // namespace
}  // namespace tavrix
