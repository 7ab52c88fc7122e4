// A change of the rows of a list, as the list tells whoever shows it.
#pragma once

namespace tavrix {

struct RowChange {
  enum class Kind {
    All,       // any row may have changed, the number of rows too
    Inserted,  // `count` rows from `row` on are new; the rows after them moved down
    Removed,   // `count` rows from `row` on are gone; the rows after them moved up
    Cells,     // the texts of `count` rows from `row` on (row 0: the headings)
    Marks,     // the look of `count` rows from `row` on (their marks), not their texts
  };
  Kind kind = Kind::All;
  int row = 0;
  int count = 0;
  bool operator==(const RowChange&) const = default;
};

}  // namespace tavrix
