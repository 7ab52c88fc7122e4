// The list properties dialog: the open list's record count and last save,
// and the directories its documents are found in. Made for each showing.
#pragma once

#include <functional>

#include "core/datetime.h"
#include "core/document_list.h"
#include "forms/application.h"
#include "forms/controls.h"
#include "forms/interaction.h"

namespace tavrix {

class TListPropFrm : public forms::Form {
 public:
  // `markModified` marks the list unsaved (and enables the Save commands).
  TListPropFrm(forms::Application& app, DocumentList& list, std::function<void()> markModified);

  // Controls, in keyboard order (the edit, the check box, the buttons).
  forms::GroupBox GroupBox1{this, "GroupBox1"};
  forms::Edit PathEd{&GroupBox1, "PathEd"};
  forms::CheckBox StdChk{&GroupBox1, "StdChk"};
  forms::Button PathBtn{&GroupBox1, "PathBtn"};
  forms::Button CancelBtn{this, "CancelBtn"};
  forms::Button HelpBtn{this, "HelpBtn"};
  forms::Button OkBtn{this, "OkBtn"};
  forms::GroupBox GroupBox2{this, "GroupBox2"};
  forms::Label Label1{&GroupBox2, "Label1"};
  forms::Label RecQtyLbl{&GroupBox2, "RecQtyLbl"};
  forms::Label Label2{&GroupBox2, "Label2"};
  forms::Label LastModLbl{&GroupBox2, "LastModLbl"};
  forms::FileDialogSpec OpenDlg;

  void FormShow();
  void StdChkClick();
  void PathBtnClick();
  void OkBtnClick();
  void CancelBtnClick();
  void HelpBtnClick();

 private:
  DocumentList& list_;
  std::function<void()> markModified_;
  bool touched_ = false;  // the check box or the edit changed since the showing began
};

// The menu command: makes the dialog, fills its two information labels,
// shows it modally and releases it.
void NListPropClick(forms::Application& app, DocumentList& list, const RegionalFormats& formats,
                    const std::function<void()>& markModified);

}  // namespace tavrix
