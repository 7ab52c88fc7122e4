// Ordering the main window's list by one of its columns: a click on a
// column's heading, or the menu's "Упорядочить по ..." items.
#pragma once

#include <cstdint>
#include <vector>

#include "core/document_list.h"

namespace tavrix {

class TMainFrm;

// The records of `records` in the order `order` (record numbers from 0), in
// one packed store. Throws std::bad_alloc (or std::length_error).
RecordStore ReorderedRecords(const RecordStore& records, const std::vector<uint32_t>& order);

struct ListOrder {
  // Orders the list by column `col` (0 title, 1 location, 2 comment): in
  // alphabetical order, or the other way round when the list is in that
  // column's alphabetical order already (its heading shows the arrow up).
  // The current record stays current; one step of Undo.
  static void ByColumn(TMainFrm& w, int col);
};

}  // namespace tavrix
