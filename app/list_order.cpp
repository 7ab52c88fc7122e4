#include "app/list_order.h"

#include <new>

#include "app/edit_history.h"
#include "app/umainfrm.h"
#include "core/natural_order.h"

namespace tavrix {

void ListOrder::ByColumn(TMainFrm& w, int col) {
  if (col < 0 || col >= kColumns || !w.Commands.Of("MAdd").Enabled()) return;  // no list yet
  // Typing not in its record is offered to it first, as before any command
  // that changes the rows.
  if (!w.editor_.SettleTyping()) return;
  using Mark = forms::Table::SortMark;
  const bool again = w.Table.SortColumn() == col && w.Table.SortDirection() == Mark::Ascending;
  const Mark mark = again ? Mark::Descending : Mark::Ascending;
  DocumentList& list = w.list_;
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
      auto step = w.history_.Record(UndoKind::Order);
      step.ExchangeRecords(std::move(sorted), order);  // when it throws, nothing has changed
      if (int& pending = *w.editor_.PendingRowSlot(); list.PendingNewRecord && pending >= 1)
        pending = newRow(pending);
    } catch (const std::bad_alloc&) {
      w.App().UI().ShowMessage("Недостаточно памяти для упорядочения списка.");
      return;
    }
    w.status_.SetModified(true);
    if (current != w.Table.Row())
      w.Table.SetRow(current);
    else
      w.editor_.ShowCurrentRecord();
  }
  w.Table.SetSortMark(col, mark);
}

}  // namespace tavrix
