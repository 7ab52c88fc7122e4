// The program properties dialog: the list loaded at start, whether it is
// loaded, and the auto-scroll speed. Made for each showing, shown modally.
#pragma once

#include <functional>
#include <vector>

#include "dialogs/pathprop.h"
#include "forms/application.h"
#include "forms/controls.h"
#include "settings/program_settings.h"

namespace tavrix {

// The track bar's positions and the auto-scroll intervals they stand for.
inline constexpr int kSpeedIntervals[8] = {500, 750, 1000, 1250, 1500, 2000, 2500, 3000};
// The position for an interval; 2 for an interval outside the table.
int SpeedPosition(int interval);

class TProgPropFrm : public TPathPropFrm {
 public:
  // `scrollTimer` is the main window's auto-scroll timer (running while its
  // interval is non-zero).
  TProgPropFrm(forms::Application& app, ProgramSettings& settings, forms::Timer& scrollTimer);

  // After the path group and the buttons of TPathPropFrm: the bar.
  forms::GroupBox GroupBox2{this, "GroupBox2"};
  forms::Label Label1{&GroupBox2, "Label1"};
  forms::TrackBar SpeedBar{&GroupBox2, "SpeedBar"};
  forms::Label Label2{&GroupBox2, "Label2"};

  void FormShow();
  void SpeedBarChange();
  void StdChkClick();
  void OkBtnClick();

 private:
  // A control that shows a setting: filled when the dialog is shown, stored
  // by Принять. The speed bar is none of them: it takes effect as it moves.
  struct Binding {
    std::function<void()> show, accept;
  };
  Binding Shows(forms::Edit& edit, std::string ProgramSettings::*field);
  // The check box is ticked while the setting is off.
  Binding ShowsOff(forms::CheckBox& box, bool ProgramSettings::*field);

  ProgramSettings& settings_;
  forms::Timer& timer_;
  std::vector<Binding> bindings_;
};

}  // namespace tavrix
