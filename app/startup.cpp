#include "app/startup.h"

#include "app/ufindfrm.h"
#include "app/umainfrm.h"
#include "dialogs/about.h"
#include "forms/events.h"

namespace tavrix {

TavrixProgram::TavrixProgram(forms::Application& app, platform::Services& services,
                             std::vector<std::string> args)
    : app_(app), services_(services), args_(std::move(args)) {}

TavrixProgram::~TavrixProgram() = default;

bool TavrixProgram::Create() {
  app_.Title = "Orvane Tavrix";
  main_ = app_.CreateMainForm<TMainFrm>(services_, args_, static_cast<const CompanionWindows&>(*this));
  if (main_->QuitRequested()) {
    app_.Terminate();
    return false;
  }
  find_ = app_.CreateForm<TFindFrm>(main_->List(), main_->FindTarget());
  about_ = app_.CreateForm<TAboutBox>(*services_.web);
  // Once the windows that keep places are made: the stored settings read into
  // them and the start list opened, behind the barrier as a form's creation is.
  forms::RunHandler([m = main_.get()] { m->ReadStoredSettings(); });
  return true;
}

void TavrixProgram::Show() { main_->Show(); }

forms::Form* TavrixProgram::FindDialog() const { return find_.get(); }

forms::Form* TavrixProgram::AboutBox() const { return about_.get(); }

int RunProgram(forms::Application& app, platform::Services& services, const std::vector<std::string>& args) {
  TavrixProgram program(app, services, args);
  if (!program.Create()) return 0;
  program.Show();
  app.Run();
  return 0;
}

}  // namespace tavrix
