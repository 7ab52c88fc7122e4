// The program's start and its run: the three long-lived windows made in
// order, the start-up work their creation carries, the first showing of the
// main window and the event loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/umainfrm.h"
#include "forms/application.h"
#include "platform/services.h"

namespace tavrix {

class TFindFrm;
class TAboutBox;

class TavrixProgram : private CompanionWindows {
 public:
  // args: the command line in CP1251; args[0] is the program's full path.
  TavrixProgram(forms::Application& app, platform::Services& services, std::vector<std::string> args);
  ~TavrixProgram();

  // Sets the title and makes the main window, the find dialog and the About
  // box. False when the start ended early (the newer-version warning declined):
  // then no other window is made and nothing is shown.
  bool Create();
  // Shows the main window (the About box once after a first or collection start).
  void Show();

  TMainFrm* Main() const { return main_.get(); }
  TFindFrm* Find() const { return find_.get(); }
  TAboutBox* About() const { return about_.get(); }

 private:
  forms::Form* FindDialog() const override;
  forms::Form* AboutBox() const override;

  forms::Application& app_;
  platform::Services& services_;
  std::vector<std::string> args_;
  // Destroyed in the reverse order: the dialogs before the main window whose list they view.
  forms::FormPtr<TMainFrm> main_;
  forms::FormPtr<TFindFrm> find_;
  forms::FormPtr<TAboutBox> about_;
};

// The whole run: start, event loop until the main window has closed, end.
int RunProgram(forms::Application& app, platform::Services& services, const std::vector<std::string>& args);

}  // namespace tavrix
