// The find dialog: looks for a record whose name, location or comment holds
// a text, ignoring letter case, and makes the found row the table's current
// row. Not modal; made at start and kept (with its settings) for the run.
#pragma once

#include <functional>

#include "core/document_list.h"
#include "forms/application.h"
#include "forms/controls.h"

namespace tavrix {

// The rows the find dialog searches, as it moves among them: which one is
// current, and the move to a found one.
class FoundRowTarget {
 public:
  virtual ~FoundRowTarget() = default;
  virtual int CurrentRow() const = 0;
  // Asked before a search makes another row current: false keeps the row.
  // It may write the editor's typing into its record first.
  virtual bool MayLeaveRow() = 0;
  // Makes `row` the current one, as the user's row change does.
  virtual void GoToRow(int row) = 0;
};

// A table's rows as the find dialog's target: setting its row raises its
// OnRowChanged. `mayLeave`, where given, is asked before the row changes.
class TableRows final : public FoundRowTarget {
 public:
  explicit TableRows(forms::Table& table, std::function<bool()> mayLeave = nullptr)
      : table_(table), mayLeave_(std::move(mayLeave)) {}
  int CurrentRow() const override { return table_.Row(); }
  bool MayLeaveRow() override { return !mayLeave_ || mayLeave_(); }
  void GoToRow(int row) override { table_.SetRow(row); }

 private:
  forms::Table& table_;
  std::function<bool()> mayLeave_;
};

class TFindFrm : public forms::Form {
 public:
  // `rows` are the rows of `list` as the main window shows them.
  TFindFrm(forms::Application& app, const DocumentList& list, FoundRowTarget& rows);

  // Controls, in tab order.
  forms::GroupBox GroupBox1{this, "GroupBox1"};
  forms::Edit FindEd{&GroupBox1, "FindEd"};
  forms::RadioGroup OrderGrp{this, "OrderGrp"};  // 0 up, 1 down
  forms::RadioGroup WereGrp{this, "WereGrp"};    // 0 name, 1 location, 2 comment, 3 all
  forms::Button FindBtn{this, "FindBtn"};
  forms::Button FindNextBtn{this, "FindNextBtn"};
  forms::Button CloseBtn{this, "CloseBtn"};
  forms::Button HelpBtn{this, "HelpBtn"};

  void FormShow();
  void FindBtnClick();
  void FindNextBtnClick();
  void CloseBtnClick();
  void HelpBtnClick();

 private:
  const DocumentList& list_;
  FoundRowTarget& rows_;
};

}  // namespace tavrix
