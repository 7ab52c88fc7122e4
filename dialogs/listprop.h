// The list properties dialog: the open list's record count and last save,
// and the directories its documents are found in. Made for each showing.
#pragma once

#include <functional>

#include "core/datetime.h"
#include "core/document_list.h"
#include "dialogs/pathprop.h"
#include "forms/application.h"
#include "forms/controls.h"

namespace tavrix {

class TListPropFrm : public TPathPropFrm {
 public:
  // `markModified` marks the list unsaved (and enables the Save commands).
  TListPropFrm(forms::Application& app, DocumentList& list, std::function<void()> markModified);

  // After the path group and the buttons of TPathPropFrm.
  forms::GroupBox GroupBox2{this, "GroupBox2"};
  forms::Label Label1{&GroupBox2, "Label1"};
  forms::Label RecQtyLbl{&GroupBox2, "RecQtyLbl"};
  forms::Label Label2{&GroupBox2, "Label2"};
  forms::Label LastModLbl{&GroupBox2, "LastModLbl"};

  void FormShow();
  void StdChkClick();
  void OkBtnClick();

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
