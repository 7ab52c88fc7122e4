#include "app/startup.h"

#include "app/ufindfrm.h"
#include "app/umainfrm.h"
#include "dialogs/about.h"

namespace tavrix {

TavrixProgram::TavrixProgram(forms::Application& app, platform::Services& services,
                             std::vector<std::string> args)
    : app_(app), services_(services), args_(std::move(args)) {}

TavrixProgram::~TavrixProgram() = default;

bool TavrixProgram::Create() {
  app_.Title = "Orvane Tavrix";
  main_ = app_.CreateMainForm<TMainFrm>(services_, args_);
  if (main_->QuitRequested()) {
    app_.Terminate();
    return false;
  }
  find_ = app_.CreateForm<TFindFrm>(main_->List, main_->Table);
  main_->FindFrm = find_.get();
  find_->BeforeRowChange = [m = main_.get()] { return m->SettleTyping(); };
  // Making the About box reads the stored settings into the windows made
  // before it and opens the start list.
  about_ = app_.CreateForm<TAboutBox>(*services_.web, [m = main_.get()] { m->AboutBoxCreate(); });
  main_->AboutBox = about_.get();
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
