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

  GroupBox2.SetText("Скорость автопрокрутки");
  GroupBox2.SetBounds({3, 0, 334, 65});
  GroupBox2.SetTabStop(false);
  Label1.SetText("Быстрее");
  Label1.SetBounds({16, 32, 60, 13});
  SpeedBar.SetRange(0, 7);
  SpeedBar.SetBounds({88, 24, 150, 33});
  Label2.SetText("Медленнее");
  Label2.SetBounds({256, 32, 70, 13});

  bindings_ = {
      Shows(PathEd, &ProgramSettings::deffile),
      ShowsOff(StdChk, &ProgramSettings::enabledeffile),
  };

  // Handlers are wired after the design values so that none of them runs here.
  OnShow = [this] { FormShow(); };
  SpeedBar.OnChange = [this] { SpeedBarChange(); };
  StdChk.OnClick = [this] { StdChkClick(); };
  OkBtn.OnClick = [this] { OkBtnClick(); };
}

TProgPropFrm::Binding TProgPropFrm::Shows(forms::Edit& edit, std::string ProgramSettings::*field) {
  return {[this, &edit, field] { edit.SetText(settings_.*field); },
          [this, &edit, field] { settings_.*field = edit.Text(); }};
}

TProgPropFrm::Binding TProgPropFrm::ShowsOff(forms::CheckBox& box, bool ProgramSettings::*field) {
  return {[this, &box, field] { box.SetChecked(!(settings_.*field)); },  // its click only on a real change
          [this, &box, field] { settings_.*field = !box.Checked(); }};
}

void TProgPropFrm::FormShow() {
  for (const Binding& b : bindings_) b.show();
  SpeedBar.SetPosition(SpeedPosition(settings_.ScrollInterval));  // SpeedBarChange only on a real change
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
  for (const Binding& b : bindings_) b.accept();
  SetModalResult(forms::ModalResult::Ok);
  Close();
}

}  // namespace tavrix
