// Everything modal goes through the application's interaction service:
// message dialogs, plain messages, file and print dialogs, modal forms, help.
#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavrix::forms {

class Form;
class Control;
class MenuItem;
struct TablePrint;
enum class PrintOutcome;

enum class MsgKind { Warning, Error, Information, Confirmation };
enum class Buttons { YesNo, YesNoCancel, Ok, YesNoHelp, YesNoCancelHelp };
// What a modal box or form ended with. None: closed without choosing a button.
enum class ModalResult { None, Ok, Cancel, Yes, No };

struct FileFilter {
  std::string label;     // "All files"
  std::string patterns;  // "*.*"
};

struct FileDialogSpec {
  std::string title;  // empty: the platform's default title
  std::vector<FileFilter> filters;
  std::string defaultExt;   // without the dot; empty for none
  std::string initialFile;  // "-" in the property dialogs
  bool hideReadOnly = true;
  bool pathMustExist = false;
  bool fileMustExist = false;
  bool overwritePrompt = false;
};

// While a scope lives, a modal box or dialog is up: every interaction service
// opens one around each box and system dialog it shows, and a modal showing
// of a form (Form::RunModal) opens one naming the form. While one is up,
// nothing from outside reaches the windows behind it: files dropped onto a
// form are refused, and a form closes only when it is the innermost modal one.
class ModalScope {
 public:
  explicit ModalScope(const Form* form = nullptr);
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
};
// Whether a modal box or dialog is up.
bool ModalUp();
// Whether `form` may close now: nothing modal is up, or `form` is the
// innermost modal showing.
bool MayCloseNow(const Form& form);

// How far long work has got, told by the work (on any thread) and shown by
// the windows; until it is first told, the work only shows that it goes on.
class Progress {
 public:
  void Set(double done) {
    permille_.store(std::clamp(static_cast<int>(done * 1000), 0, 1000), std::memory_order_relaxed);
  }
  int Permille() const { return permille_.load(std::memory_order_relaxed); }  // -1: not told
  // Work that can stop part-way says so first; the windows then offer the
  // user to stop it (a Cancel button beside the progress, and Esc), and the
  // work looks at Stopped() as it goes.
  void AllowStop() { stoppable_.store(true, std::memory_order_relaxed); }
  bool Stoppable() const { return stoppable_.load(std::memory_order_relaxed); }
  void Stop() { stopped_.store(true, std::memory_order_relaxed); }
  bool Stopped() const { return stopped_.load(std::memory_order_relaxed); }

 private:
  std::atomic<int> permille_{-1};
  std::atomic<bool> stoppable_{false}, stopped_{false};
};

class Interaction {
 public:
  virtual ~Interaction() = default;
  // The standard message dialog: caption and icon by kind, our own button
  // captions, default button OK where present else Yes, centred on the
  // screen. The Help button (YesNoHelp, YesNoCancelHelp) calls onHelp and leaves the box open.
  virtual ModalResult MessageDlg(const std::string& text, MsgKind kind, Buttons buttons,
                                 const std::function<void()>& onHelp = {}) = 0;
  // A plain box: the application title as caption, no icon, one OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // Standard open / save dialogs; the chosen full path, or nullopt when cancelled.
  virtual std::optional<std::string> OpenFile(const FileDialogSpec& spec) = 0;
  virtual std::optional<std::string> SaveFile(const FileDialogSpec& spec) = 0;
  // The standard folder picker (spec.title its title, spec.initialFile the
  // folder it starts in); the chosen folder's full path, or nullopt when
  // cancelled. No platform offers none: cancelled.
  virtual std::optional<std::string> PickFolder(const FileDialogSpec&) { return std::nullopt; }
  // The print dialog; true when the user confirmed it (`job` then prints).
  virtual bool PrintDialog(const std::function<void(void* printerDc)>& job) = 0;
  // The print dialog, then the table printed on the chosen printer as one
  // job, as long work that the user can stop (forms/print_layout.h).
  // Headless: the print dialog alone.
  virtual PrintOutcome PrintTable(const TablePrint& table);
  // Shows a form modally until it closes; returns its modal result.
  virtual ModalResult ShowModal(Form& form) = 0;
  // Help by context number.
  virtual void Help(int context) = 0;
  // A context menu of `menu`'s items at (x, y), design pixels in `at`'s
  // client area, until the user chooses an item or closes it: the chosen
  // (enabled) item, or null. Headless: nothing is chosen.
  virtual MenuItem* TrackPopup(const MenuItem& /*menu*/, Control& /*at*/, int /*x*/, int /*y*/) {
    return nullptr;
  }
  // Shows a busy cursor while `work` runs (headless: just runs it).
  virtual void Busy(const std::function<void()>& work) { work(); }
  // Work that may take long: `work` runs away from the windows, which go on
  // painting; once it has taken a moment a progress bar shows (in the main
  // window's status bar, or in a small window of its own while the main
  // window is not shown). The user's input waits until it has ended; an
  // exception of `work` comes out here. `work` touches no window, asks
  // nothing and changes nothing the windows show. Headless: runs it at once.
  virtual void LongWork(const std::function<void(Progress&)>& work) {
    Progress p;
    work(p);
  }
  // LongWork that the user may stop: a small window captioned `title` shows
  // its progress and a Cancel button (Escape too) that asks the work to stop
  // (Progress::Cancelled); it ends soon after. Headless: as LongWork.
  virtual void CancellableWork(const std::string& title, const std::function<void(Progress&)>& work) {
    (void)title;
    LongWork(work);
  }
};

}  // namespace tavrix::forms
