// The test version of the interaction service: a script of expected prompts
// with their answers. An unexpected prompt, a different text, kind or button
// set, or an expected prompt that never came fails the test.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/controls.h"
#include "forms/interaction.h"

namespace tavrix::testing {

using forms::Buttons;
using forms::FileDialogSpec;
using forms::ModalResult;
using forms::MsgKind;

class ScriptedInteraction : public forms::Interaction {
 public:
  ~ScriptedInteraction() override;

  // A message dialog with this text, kind and buttons, answered with `answer`.
  // `whileOpen` runs first, as if it happened while the box was open (a timer
  // tick, say). `pressHelp` presses Help before answering.
  ScriptedInteraction& ExpectMessage(std::string text, MsgKind kind, Buttons buttons, ModalResult answer,
                                     std::function<void()> whileOpen = {}, bool pressHelp = false);
  ScriptedInteraction& ExpectPlain(std::string text, std::function<void()> whileOpen = {});
  // File dialogs; nullopt answers Cancel. `check` may look at the dialog's spec.
  ScriptedInteraction& ExpectOpen(std::optional<std::string> answer,
                                  std::function<void(const FileDialogSpec&)> check = {});
  ScriptedInteraction& ExpectSave(std::optional<std::string> answer,
                                  std::function<void(const FileDialogSpec&)> check = {});
  ScriptedInteraction& ExpectFolder(std::optional<std::string> answer,
                                    std::function<void(const FileDialogSpec&)> check = {});
  ScriptedInteraction& ExpectPrint(bool confirm);
  // Cancellable work, and long work that allows stopping, is cancelled by the
  // user while it runs.
  bool cancelWork = false;
  int cancellableRuns = 0;
  int stoppableRuns = 0;  // long work that allowed stopping
  // A modal form named `formName`; `act` plays the user (it may click buttons
  // that close the form). The result is the form's modal result.
  ScriptedInteraction& ExpectModal(std::string formName, std::function<void(forms::Form&)> act);

  // A context menu: `check` may look at its items as shown (which are
  // enabled); the user then chooses the item named `choose` (it must be
  // enabled), or closes the menu when it is empty. `whileOpen` runs before.
  ScriptedInteraction& ExpectPopup(std::string choose, std::function<void(const forms::MenuItem&)> check = {},
                                   std::function<void()> whileOpen = {});

  // Fails the test for every expected prompt still waiting; clears the script.
  void Verify();
  bool Done() const { return script_.empty(); }

  std::vector<int> helpRequests;  // every Help(context), in order

  ModalResult MessageDlg(const std::string& text, MsgKind kind, Buttons buttons,
                         const std::function<void()>& onHelp) override;
  void ShowMessage(const std::string& text) override;
  std::optional<std::string> OpenFile(const FileDialogSpec& spec) override;
  std::optional<std::string> SaveFile(const FileDialogSpec& spec) override;
  std::optional<std::string> PickFolder(const FileDialogSpec& spec) override;
  void CancellableWork(const std::string& title, const std::function<void(forms::Progress&)>& work) override;
  void LongWork(const std::function<void(forms::Progress&)>& work) override;
  std::string cancellableTitle;  // the last one's
  bool PrintDialog(const std::function<void(void*)>& job) override;
  ModalResult ShowModal(forms::Form& form) override;
  void Help(int context) override { helpRequests.push_back(context); }
  forms::MenuItem* TrackPopup(const forms::MenuItem& menu, forms::Control& at, int x, int y) override;

 private:
  enum class Type { Message, Plain, Open, Save, Print, Modal, Folder, Popup };
  struct Step {
    Type type = Type::Message;
    std::string text;
    MsgKind kind = MsgKind::Information;
    Buttons buttons = Buttons::Ok;
    ModalResult answer = ModalResult::None;
    std::optional<std::string> file;
    std::function<void()> whileOpen;
    bool pressHelp = false;
    bool confirm = false;
    std::function<void(const FileDialogSpec&)> check;
    std::function<void(forms::Form&)> act;
    std::function<void(const forms::MenuItem&)> menuCheck;
  };
  std::optional<Step> Next(Type type, const std::string& what);
  std::deque<Step> script_;
};

// Readable names for failure messages.
const char* ToString(MsgKind k);
const char* ToString(Buttons b);

}  // namespace tavrix::testing
