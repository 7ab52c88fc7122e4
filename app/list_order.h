// Ordering the main window's list by one of its columns: a click on a
// column's heading, or the menu's "Упорядочить по ..." items.
#pragma once

namespace tavrix {

class TMainFrm;

struct ListOrder {
  // Orders the list by column `col` (0 title, 1 location, 2 comment): in
  // alphabetical order, or the other way round when the list is in that
  // column's alphabetical order already (its heading shows the arrow up).
  // The current record stays current; one step of Undo.
  static void ByColumn(TMainFrm& w, int col);
};

}  // namespace tavrix
