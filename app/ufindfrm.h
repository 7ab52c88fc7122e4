// The find dialog: looks for a record whose name, location or comment holds
// a text, ignoring letter case, and makes the found row the table's current
// row. Not modal; made at start and kept (with its settings) for the run.
#pragma once

#include <functional>

#include "core/document_list.h"
#include "forms/application.h"
#include "forms/controls.h"

namespace tavrix {

class TFindFrm : public forms::Form {
 public:
  // `table` is the main window's view of `list`; setting its row raises its
  // OnRowChanged, which the main window wires to its row-selection handler.
  TFindFrm(forms::Application& app, const DocumentList& list, forms::Table& table);

  // Controls, in tab order.
  forms::GroupBox GroupBox1{this, "GroupBox1"};
  forms::Edit FindEd{&GroupBox1, "FindEd"};
  forms::RadioGroup OrderGrp{this, "OrderGrp"};  // 0 up, 1 down
  forms::RadioGroup WereGrp{this, "WereGrp"};    // 0 name, 1 location, 2 comment, 3 all
  forms::Button FindBtn{this, "FindBtn"};
  forms::Button FindNextBtn{this, "FindNextBtn"};
  forms::Button CloseBtn{this, "CloseBtn"};
  forms::Button HelpBtn{this, "HelpBtn"};

  // Asked before a search makes another row current: false keeps the row.
  // It may write the editor's typing into its record first.
  std::function<bool()> BeforeRowChange;

  void FormShow();
  void FindBtnClick();
  void FindNextBtnClick();
  void CloseBtnClick();
  void HelpBtnClick();

 private:
  const DocumentList& list_;
  forms::Table& table_;
};

}  // namespace tavrix
