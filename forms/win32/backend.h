// The Win32 side of the forms library: native windows and peers for forms and
// their controls, the message loop, and the interaction service that shows
// real message boxes, file and print dialogs and modal forms.
#pragma once

#include <functional>

#include "forms/application.h"
#include "forms/interaction.h"
#include "platform/system.h"

namespace tavrix::forms::win32 {

class Win32Backend : public forms::Backend {
 public:
  // iconResource: the program's icon for its windows (0: the system's).
  explicit Win32Backend(int iconResource = 0);
  ~Win32Backend() override;
  // Creates the form's window and the peers of its controls, menu and timers
  // (once; later calls do nothing).
  void Realize(Form& form) override;
  void Destroy(Form& form) override;
  void Run() override;  // the message loop, until Quit
  void Quit() override;
  // The names of the window classes and the second keyboard layout.
  void Configure(const LibraryConfig& config) override;
  int ScreenDpi() const override;

  // Told the main form's native window (an HWND) when it is made, and null
  // when it goes; the program entry hands it to the services that open
  // windows on the program's behalf.
  std::function<void(void* window)> onMainWindow;
};

class Win32Interaction : public forms::Interaction {
 public:
  explicit Win32Interaction(platform::Help& help);
  // The application gives the caption of plain messages, the texts of the
  // boxes and the help file.
  void Attach(forms::Application& app);

  ModalResult MessageDlg(const std::string& text, MsgKind kind, Buttons buttons,
                         const std::function<void()>& onHelp = {}) override;
  void ShowMessage(const std::string& text) override;
  std::optional<std::string> OpenFile(const FileDialogSpec& spec) override;
  std::optional<std::string> SaveFile(const FileDialogSpec& spec) override;
  std::optional<std::string> PickFolder(const FileDialogSpec& spec) override;
  bool PrintDialog(const std::function<void(void* printerDc)>& job) override;
  PrintOutcome PrintTable(const TablePrint& table) override;
  ModalResult ShowModal(Form& form) override;
  void Help(int context) override;
  void Busy(const std::function<void()>& work) override;
  void LongWork(const std::function<void(Progress&)>& work) override;
  void CancellableWork(const std::string& title, const std::function<void(Progress&)>& work) override;
  MenuItem* TrackPopup(const MenuItem& menu, Control& at, int x, int y) override;

 private:
  // The captions of the boxes: the application's, the library's before Attach.
  const LibraryConfig::MessageBoxTexts& Texts() const;

  platform::Help& help_;
  forms::Application* app_ = nullptr;
};

}  // namespace tavrix::forms::win32
