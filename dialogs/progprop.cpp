/*
 * Edits the program settings in two ways. Moving the speed bar writes the interval to the settings
 * at once and passes it to a running timer, while the path and the check box reach the settings
 * only through OkBtnClick. FormShow fills the controls from the settings at each showing, and the
 * check box is the inverse of the stored flag: ticked means no file is loaded.
 */
#include "dialogs/progprop.h"

namespace tavrix {

namespace {
// Shared by the form and its Help button, so both lead to the same topic.
constexpr int kHelpContext = 120;
constexpr int kPositionForOther = 2;
}  // namespace

// Searches the table for an exact match: 1500 gives position 4, while 1600 is not in the table and
// gives 2.
int SpeedPosition(int interval) {
  for (int p = 0; p < 8; ++p)
    if (kSpeedIntervals[p] == interval) return p;
  return kPositionForOther;
}

TProgPropFrm::TProgPropFrm(forms::Application& app, ProgramSettings& settings, forms::Timer& scrollTimer)
    : Form(app, "ProgPropFrm",
           {.clientWidth = 339,
            .clientHeight = 154,
            .centerOnScreen = true,
            .border = forms::BorderStyle::Dialog}),
      settings_(settings),
      timer_(scrollTimer) {
  SetText("Свойства программы");
  SetBounds({0, 0, 345, 183});
  SetHelpContext(kHelpContext);

  GroupBox2.SetText("Скорость автопрокрутки");
  GroupBox2.SetBounds({3, 0, 334, 65});
  GroupBox2.SetTabStop(false);
  Label1.SetText("Быстрее");
  Label1.SetBounds({16, 32, 60, 13});
  // Positions index kSpeedIntervals directly, so this range, the table and the loop bound in
  // SpeedPosition must change together. Position 0 is the shortest interval, beside the "faster"
  // label.
  SpeedBar.SetRange(0, 7);
  SpeedBar.SetBounds({88, 24, 150, 33});
  Label2.SetText("Медленнее");
  Label2.SetBounds({256, 32, 70, 13});

  GroupBox1.SetText("Файл, загружаемый по умолчанию");
  GroupBox1.SetBounds({2, 65, 335, 56});
  GroupBox1.SetTabStop(false);
  StdChk.SetText("Не загружать");
  StdChk.SetBounds({8, 24, 97, 17});
  PathEd.SetBounds({112, 21, 193, 21});
  PathBtn.SetText("...");
  PathBtn.SetBounds({308, 21, 21, 22});
  PathBtn.SetFlat(true);
  PathBtn.SetTabStop(false);

  CancelBtn.SetText("&Отмена");
  CancelBtn.SetBounds({42, 128, 75, 23});
  CancelBtn.SetCancel(true);
  HelpBtn.SetText("&Справка");
  HelpBtn.SetBounds({130, 128, 75, 23});
  OkBtn.SetText("&Принять");
  OkBtn.SetBounds({218, 128, 75, 23});
  OkBtn.SetDefault(true);

  OpenDlg.initialFile = "-";
  OpenDlg.hideReadOnly = true;
  OpenDlg.pathMustExist = true;
  OpenDlg.fileMustExist = true;

  // Handlers are wired after the design values so that none of them runs here.
  OnShow = [this] { FormShow(); };
  SpeedBar.OnChange = [this] { SpeedBarChange(); };
  StdChk.OnClick = [this] { StdChkClick(); };
  PathBtn.OnClick = [this] { PathBtnClick(); };
  OkBtn.OnClick = [this] { OkBtnClick(); };
  CancelBtn.OnClick = [this] { CancelBtnClick(); };
  HelpBtn.OnClick = [this] { HelpBtnClick(); };
}

void TProgPropFrm::FormShow() {
  PathEd.SetText(settings_.deffile);
  // The constructor neither ticks the box nor disables the edit, so the two still agree when this
  // call changes nothing and StdChkClick does not run.
  StdChk.SetChecked(!settings_.enabledeffile);                    // StdChkClick only on a real change
  SpeedBar.SetPosition(SpeedPosition(settings_.ScrollInterval));  // likewise SpeedBarChange
}

void TProgPropFrm::SpeedBarChange() {
  // The lookup has no bounds check of its own; the bar's range of 0 to 7 keeps the index inside
  // the eight entries.
  const int interval = kSpeedIntervals[SpeedBar.Position()];
  settings_.ScrollInterval = interval;
  // A running auto-scroll takes the new speed at once; a stopped one stays stopped.
  if (timer_.Interval() != 0) timer_.SetInterval(interval);
}

void TProgPropFrm::StdChkClick() {
  // The edit and its button are usable only while the box is clear, that is, while a file is to be
  // loaded.
  const bool load = !StdChk.Checked();
  PathEd.SetEnabled(load);
  PathBtn.SetEnabled(load);
}

void TProgPropFrm::PathBtnClick() {
  if (auto file = App().UI().OpenFile(OpenDlg)) {
    PathEd.SetText(*file);
    OkBtn.SetFocus();  // Enter now accepts the file chosen
  }
}

void TProgPropFrm::OkBtnClick() {
  // The path is stored even when the box is ticked, so it is there again when loading is turned
  // back on.
  settings_.deffile = PathEd.Text();
  settings_.enabledeffile = !StdChk.Checked();
  SetModalResult(forms::ModalResult::Ok);
  Close();
}

// Leaves the stored path and load flag untouched; a speed already set by moving the bar stays in
// force.
void TProgPropFrm::CancelBtnClick() { Close(); }

void TProgPropFrm::HelpBtnClick() { App().Help(kHelpContext); }

}  // namespace tavrix
