/*
 * Builds the part the property dialogs have in common, placing everything from the group's top so
 * that a derived dialog can put its own controls above it. The path button fills the edit from the
 * file dialog, as a full file name or a folder depending on pick_. Nothing is stored here: the
 * derived dialog handles the check box and the accepting button.
 */
#include "dialogs/pathprop.h"

#include "core/doc_path.h"

namespace tavrix {

namespace {
// The buttons come 7 px below the group box (56 high); the dialog ends 3 px below them (23 high).
int ButtonTop(const TPathPropFrm::PathGroup& group) { return group.top + 56 + 7; }
// With the group at 73 the buttons start at 73 + 56 + 7 = 136 and the client area ends at 136 + 23
// + 3 = 162.
int ClientHeight(const TPathPropFrm::PathGroup& group) { return ButtonTop(group) + 23 + 3; }
}  // namespace

TPathPropFrm::TPathPropFrm(forms::Application& app, const char* name, int helpContext, const PathGroup& group)
    : Form(app, name,
           {.clientWidth = 339,
            .clientHeight = ClientHeight(group),
            .centerOnScreen = true,
            .border = forms::BorderStyle::Dialog}),
      helpContext_(helpContext),
      pick_(group.pick) {
  // The outer size adds 6 to the client width and 29 to its height, so a client height of 162
  // gives 191.
  SetBounds({0, 0, 345, ClientHeight(group) + 29});
  SetHelpContext(helpContext);
  const int buttonTop = ButtonTop(group);

  GroupBox1.SetText(group.caption);
  GroupBox1.SetBounds({2, group.top, 335, 56});
  GroupBox1.SetTabStop(false);
  StdChk.SetText(group.checkText);
  StdChk.SetBounds({8, 24, 97, 17});
  PathEd.SetBounds({112, 21, 193, 21});
  PathBtn.SetText("...");
  PathBtn.SetBounds({308, 21, 21, 22});
  PathBtn.SetFlat(true);
  PathBtn.SetTabStop(false);

  CancelBtn.SetText("&Отмена");
  CancelBtn.SetBounds({42, buttonTop, 75, 23});
  CancelBtn.SetCancel(true);
  HelpBtn.SetText("&Справка");
  HelpBtn.SetBounds({130, buttonTop, 75, 23});
  OkBtn.SetText("&Принять");
  OkBtn.SetBounds({218, buttonTop, 75, 23});
  OkBtn.SetDefault(true);

  OpenDlg.initialFile = "-";
  OpenDlg.hideReadOnly = true;
  OpenDlg.pathMustExist = true;
  // A folder pick uses only the directory part, so the name after it need not exist.
  OpenDlg.fileMustExist = group.pick == Pick::File;

  PathBtn.OnClick = [this] { PathBtnClick(); };
  CancelBtn.OnClick = [this] { CancelBtnClick(); };
  HelpBtn.OnClick = [this] { HelpBtnClick(); };
}

void TPathPropFrm::PathBtnClick() {
  // A cancelled file dialog yields no value, which leaves the edit and the focus as they were.
  if (auto file = App().UI().OpenFile(OpenDlg)) {
    PathEd.SetText(pick_ == Pick::File ? *file : DirectoryPart(*file));
    OkBtn.SetFocus();  // Enter now accepts the path chosen
  }
}

void TPathPropFrm::CancelBtnClick() { Close(); }

void TPathPropFrm::HelpBtnClick() { App().Help(helpContext_); }

}  // namespace tavrix
