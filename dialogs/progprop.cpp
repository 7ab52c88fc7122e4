#include "dialogs/progprop.h"

namespace tavrix {

namespace {
constexpr int kHelpContext = 120;
constexpr int kPositionForOther = 2;
}  // namespace

int SpeedPosition(int interval) {
  for (int p = 0; p < 8; ++p)
    if (kSpeedIntervals[p] == interval) return p;
  return kPositionForOther;
}

TProgPropFrm::TProgPropFrm(forms::Application& app, ProgramSettings& settings, forms::Timer& scrollTimer)
    : TPathPropFrm(app, "ProgPropFrm", kHelpContext,
                   {"Файл, загружаемый по умолчанию", "Не загружать", 65, Pick::File}),
      settings_(settings),
      timer_(scrollTimer) {
  SetText("Свойства программы");
  Create.border = forms::BorderStyle::Dialog;
  Create.centerOnScreen = true;
  Create.clientWidth = 339;
  Create.clientHeight = 154;
  SetBounds({0, 0, 345, 183});

  GroupBox2.SetText("Скорость автопрокрутки");
  GroupBox2.SetBounds({3, 0, 334, 65});
  GroupBox2.SetTabStop(false);
  Label1.SetText("Быстрее");
  Label1.SetBounds({16, 32, 60, 13});
  SpeedBar.SetRange(0, 7);
  SpeedBar.SetBounds({88, 24, 150, 33});
  Label2.SetText("Медленнее");
  Label2.SetBounds({256, 32, 70, 13});

  // Handlers are wired after the design values so that none of them runs here.
  OnShow = [this] { FormShow(); };
  SpeedBar.OnChange = [this] { SpeedBarChange(); };
  StdChk.OnClick = [this] { StdChkClick(); };
  OkBtn.OnClick = [this] { OkBtnClick(); };
}

void TProgPropFrm::FormShow() {
  PathEd.SetText(settings_.deffile);
  StdChk.SetChecked(!settings_.enabledeffile);                    // StdChkClick only on a real change
  SpeedBar.SetPosition(SpeedPosition(settings_.ScrollInterval));  // likewise SpeedBarChange
}

void TProgPropFrm::SpeedBarChange() {
  const int interval = kSpeedIntervals[SpeedBar.Position()];
  settings_.ScrollInterval = interval;
  // A running auto-scroll takes the new speed at once; a stopped one stays stopped.
  if (timer_.Interval() != 0) timer_.SetInterval(interval);
}

void TProgPropFrm::StdChkClick() {
  const bool load = !StdChk.Checked();
  PathEd.SetEnabled(load);
  PathBtn.SetEnabled(load);
}

void TProgPropFrm::OkBtnClick() {
  settings_.deffile = PathEd.Text();
  settings_.enabledeffile = !StdChk.Checked();
  SetModalResult(forms::ModalResult::Ok);
  Close();
}

}  // namespace tavrix
