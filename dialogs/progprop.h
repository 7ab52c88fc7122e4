// The program properties dialog: the list loaded at start, whether it is
// loaded, and the auto-scroll speed. Made for each showing, shown modally.
#pragma once

#include "forms/application.h"
#include "forms/controls.h"
#include "forms/interaction.h"
#include "settings/program_settings.h"

namespace tavrix {

// The track bar's positions and the auto-scroll intervals they stand for.
inline constexpr int kSpeedIntervals[8] = {500, 750, 1000, 1250, 1500, 2000, 2500, 3000};
// The position for an interval; 2 for an interval outside the table.
int SpeedPosition(int interval);

class TProgPropFrm : public forms::Form {
 public:
  // `scrollTimer` is the main window's auto-scroll timer (running while its
  // interval is non-zero).
  TProgPropFrm(forms::Application& app, ProgramSettings& settings, forms::Timer& scrollTimer);

  // Controls, in keyboard order (the edit, the check box, the buttons, the bar).
  forms::GroupBox GroupBox1{this, "GroupBox1"};
  forms::Edit PathEd{&GroupBox1, "PathEd"};
  forms::CheckBox StdChk{&GroupBox1, "StdChk"};
  forms::Button PathBtn{&GroupBox1, "PathBtn"};
  forms::Button CancelBtn{this, "CancelBtn"};
  forms::Button HelpBtn{this, "HelpBtn"};
  forms::Button OkBtn{this, "OkBtn"};
  forms::GroupBox GroupBox2{this, "GroupBox2"};
  forms::Label Label1{&GroupBox2, "Label1"};
  forms::TrackBar SpeedBar{&GroupBox2, "SpeedBar"};
  forms::Label Label2{&GroupBox2, "Label2"};
  forms::FileDialogSpec OpenDlg;

  void FormShow();
  void SpeedBarChange();
  void StdChkClick();
  void PathBtnClick();
  void OkBtnClick();
  void CancelBtnClick();
  void HelpBtnClick();

 private:
  ProgramSettings& settings_;
  forms::Timer& timer_;
};

}  // namespace tavrix
