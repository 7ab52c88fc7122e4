#include "app/list_order.h"

#include <new>

#include "app/edit_history.h"
#include "app/umainfrm.h"
#include "core/natural_order.h"

namespace tavrix {

void ListOrder::ByColumn(TMainFrm& w, int col) {
  if (col < 0 || col >= kColumns || !w.CmdAdd.Enabled()) return;  // no list yet
  // Typing not in its record is offered to it first, as before any command
  // that changes the rows.
  if (!w.SettleTyping()) return;
  using Mark = forms::Table::SortMark;
  const bool again = w.Table.SortColumn() == col && w.Table.SortDirection() == Mark::Ascending;
  const Mark mark = again ? Mark::Descending : Mark::Ascending;
  DocumentList& list = w.List;
  std::vector<uint32_t> order;
  RecordStore sorted;
  bool same = true;
  try {
    w.App().UI().LongWork([&](forms::Progress&) {
      order = NaturalOrder(list.Records(), col, mark == Mark::Descending);
      for (size_t i = 0; i < order.size() && same; ++i) same = order[i] == i;
      if (!same) sorted = ReorderedRecords(list.Records(), order);
    });
  } catch (const std::exception&) {  // no memory for it: the list stays as it was
    w.App().UI().ShowMessage("Недостаточно памяти для упорядочения списка.");
    return;
  }
  if (!same) {
    // Where each record went: the current one, and the pending new one, stay theirs.
    std::vector<uint32_t> where(order.size());
    for (size_t i = 0; i < order.size(); ++i) where[order[i]] = static_cast<uint32_t>(i);
    auto newRow = [&](int row) {
      return row >= 1 && row < list.RowCount() ? static_cast<int>(where[static_cast<size_t>(row - 1)]) + 1
                                               : row;
    };
    const int current = newRow(w.Table.Row());
    try {
      auto step = w.History->Record(UndoKind::Order);
      step.ExchangeRecords(std::move(sorted), order);  // when it throws, nothing has changed
      if (list.PendingNewRecord && w.pendingRow_ >= 1) w.pendingRow_ = newRow(w.pendingRow_);
    } catch (const std::bad_alloc&) {
      w.App().UI().ShowMessage("Недостаточно памяти для упорядочения списка.");
      return;
    }
    w.SetModified(true);
    if (current != w.Table.Row())
      w.Table.SetRow(current);
    else
      w.ShowCurrentRecord();
  }
  w.Table.SetSortMark(col, mark);
}

}  // namespace tavrix
