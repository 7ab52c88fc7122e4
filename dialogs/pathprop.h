// What the two property dialogs share: the group with the check box, the path
// edit and its "..." button that picks the path in the file dialog, and the
// row of buttons Отмена, Справка and Принять below it.
#pragma once

#include "forms/application.h"
#include "forms/controls.h"
#include "forms/interaction.h"

namespace tavrix {

class TPathPropFrm : public forms::Form {
 public:
  // What "..." puts into the edit: the file chosen (which must exist), or the
  // folder part of the name typed or chosen.
  enum class Pick { File, FolderOfFile };
  struct PathGroup {
    const char* caption;    // of the group box
    const char* checkText;  // of the check box
    // Of the group box, below the dialog's own controls; the buttons come 7 px
    // below the group and the dialog ends 3 px below them.
    int top;
    Pick pick;
  };

  // Controls, in keyboard order (the edit, the check box, the buttons); the
  // dialog's own controls come after them.
  forms::GroupBox GroupBox1{this, "GroupBox1"};
  forms::Edit PathEd{&GroupBox1, "PathEd"};
  forms::CheckBox StdChk{&GroupBox1, "StdChk"};
  forms::Button PathBtn{&GroupBox1, "PathBtn"};
  forms::Button CancelBtn{this, "CancelBtn"};
  forms::Button HelpBtn{this, "HelpBtn"};
  forms::Button OkBtn{this, "OkBtn"};
  forms::FileDialogSpec OpenDlg;

  void PathBtnClick();
  void CancelBtnClick();
  void HelpBtnClick();

 protected:
  // Makes the dialog box of the shared width and of the height the group's
  // place gives, lays out the group and the buttons and wires "...", Отмена
  // and Справка; the dialog wires the check box and Принять itself.
  TPathPropFrm(forms::Application& app, const char* name, int helpContext, const PathGroup& group);

 private:
  int helpContext_;
  Pick pick_;
};

}  // namespace tavrix
