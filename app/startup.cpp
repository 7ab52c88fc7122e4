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
  main_ = std::make_unique<TMainFrm>(app_, services_, args_);
  if (main_->OnCreate) forms::RunHandler(main_->OnCreate);
  if (main_->QuitRequested()) {
    app_.Terminate();
    return false;
  }
  find_ = std::make_unique<TFindFrm>(app_, main_->List, main_->Table);
  main_->FindFrm = find_.get();
  about_ = std::make_unique<TAboutBox>(app_, *services_.web);
  main_->AboutBox = about_.get();
  about_->OnCreate = [m = main_.get()] { m->AboutBoxCreate(); };
  forms::RunHandler(about_->OnCreate);
  return true;
}

void TavrixProgram::Show() { main_->Show(); }

int RunProgram(forms::Application& app, platform::Services& services, const std::vector<std::string>& args) {
  TavrixProgram program(app, services, args);
  if (!program.Create()) return 0;
  program.Show();
  app.Run();
  return 0;
}

}  // namespace tavrix
