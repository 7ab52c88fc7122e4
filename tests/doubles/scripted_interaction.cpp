/*
 * Plays the user for code under test from a queue of expected prompts. The Expect calls append
 * steps and return the object, so they can be chained in the order the prompts should come. Each
 * prompt then takes the front step through Next, compares or checks what it was shown, runs the
 * step's callbacks and returns the scripted answer. Mismatches are recorded as non-fatal test
 * failures, so the code under test runs on. The two work methods use no step: they run the work at
 * once and follow cancelWork.
 */
#include "tests/doubles/scripted_interaction.h"

#include <gtest/gtest.h>

#include "core/cp1251.h"
#include "forms/events.h"

namespace tavrix::testing {

namespace {
// The names stand in the order of Type's enumerators, so a new type needs its name at the same
// position: Folder is 6 and gives "folder picker". The parameter is an int because Type is private
// to the class.
const char* TypeName(int t) {
  static const char* names[] = {"message dialog", "plain message", "open dialog",   "save dialog",
                                "print dialog",   "modal form",    "folder picker", "context menu"};
  return names[t];
}
// Prompt texts are taken as CP1251; converting them keeps Cyrillic readable in failure messages.
std::string U8(const std::string& s) { return Cp1251ToUtf8(s); }
}  // namespace

const char* ToString(MsgKind k) {
  switch (k) {
    case MsgKind::Warning:
      return "Warning";
    case MsgKind::Error:
      return "Error";
    case MsgKind::Information:
      return "Information";
    case MsgKind::Confirmation:
      return "Confirm";
  }
  return "?";
}

const char* ToString(Buttons b) {
  switch (b) {
    case Buttons::YesNo:
      return "YesNo";
    case Buttons::YesNoCancel:
      return "YesNoCancel";
    case Buttons::Ok:
      return "Ok";
    case Buttons::YesNoHelp:
      return "YesNoHelp";
    case Buttons::YesNoCancelHelp:
      return "YesNoCancelHelp";
  }
  return "?";
}

// Leftover steps fail a test that never calls Verify itself. After an explicit Verify the script
// is empty, so nothing is reported twice.
ScriptedInteraction::~ScriptedInteraction() { Verify(); }

void ScriptedInteraction::Verify() {
  for (const Step& s : script_)
    ADD_FAILURE() << "expected " << TypeName(static_cast<int>(s.type)) << " never came: " << U8(s.text);
  script_.clear();
}

ScriptedInteraction& ScriptedInteraction::ExpectMessage(std::string text, MsgKind kind, Buttons buttons,
                                                        ModalResult answer, std::function<void()> whileOpen,
                                                        bool pressHelp) {
  Step s;
  s.type = Type::Message;
  s.text = std::move(text);
  s.kind = kind;
  s.buttons = buttons;
  s.answer = answer;
  s.whileOpen = std::move(whileOpen);
  s.pressHelp = pressHelp;
  script_.push_back(std::move(s));
  return *this;
}

ScriptedInteraction& ScriptedInteraction::ExpectPlain(std::string text, std::function<void()> whileOpen) {
  Step s;
  s.type = Type::Plain;
  s.text = std::move(text);
  s.whileOpen = std::move(whileOpen);
  script_.push_back(std::move(s));
  return *this;
}

ScriptedInteraction& ScriptedInteraction::ExpectOpen(std::optional<std::string> answer,
                                                     std::function<void(const FileDialogSpec&)> check) {
  Step s;
  s.type = Type::Open;
  // Used just in failure messages; the dialog's title is not compared with it. A test that cares
  // about the title looks at it in `check`.
  s.text = "open dialog";
  s.file = std::move(answer);
  s.check = std::move(check);
  script_.push_back(std::move(s));
  return *this;
}

ScriptedInteraction& ScriptedInteraction::ExpectSave(std::optional<std::string> answer,
                                                     std::function<void(const FileDialogSpec&)> check) {
  Step s;
  s.type = Type::Save;
  s.text = "save dialog";
  s.file = std::move(answer);
  s.check = std::move(check);
  script_.push_back(std::move(s));
  return *this;
}

ScriptedInteraction& ScriptedInteraction::ExpectPrint(bool confirm) {
  Step s;
  s.type = Type::Print;
  s.text = "print dialog";
  s.confirm = confirm;
  script_.push_back(std::move(s));
  return *this;
}

ScriptedInteraction& ScriptedInteraction::ExpectModal(std::string formName,
                                                      std::function<void(forms::Form&)> act) {
  Step s;
  s.type = Type::Modal;
  s.text = std::move(formName);
  s.act = std::move(act);
  script_.push_back(std::move(s));
  return *this;
}

ScriptedInteraction& ScriptedInteraction::ExpectPopup(std::string choose,
                                                      std::function<void(const forms::MenuItem&)> check,
                                                      std::function<void()> whileOpen) {
  Step s;
  s.type = Type::Popup;
  // For a popup the text is the name of the item to choose, not something the menu is compared
  // with.
  s.text = std::move(choose);
  s.menuCheck = std::move(check);
  s.whileOpen = std::move(whileOpen);
  script_.push_back(std::move(s));
  return *this;
}

// Takes the front step even when its type is wrong. With Open then Message queued, an incoming
// message uses up the Open step and fails, and the Message step stays for the next prompt or for
// Verify. An empty result means the failure is already recorded, and the caller returns its
// neutral answer.
std::optional<ScriptedInteraction::Step> ScriptedInteraction::Next(Type type, const std::string& what) {
  if (script_.empty()) {
    ADD_FAILURE() << "unexpected " << TypeName(static_cast<int>(type)) << ": " << U8(what);
    return std::nullopt;
  }
  // The step leaves the queue before its callbacks run, so a prompt raised from inside one meets
  // the following step.
  Step s = std::move(script_.front());
  script_.pop_front();
  if (s.type != type) {
    ADD_FAILURE() << "expected " << TypeName(static_cast<int>(s.type)) << " (" << U8(s.text) << "), got "
                  << TypeName(static_cast<int>(type)) << ": " << U8(what);
    return std::nullopt;
  }
  return s;
}

ModalResult ScriptedInteraction::MessageDlg(const std::string& text, MsgKind kind, Buttons buttons,
                                            const std::function<void()>& onHelp) {
  auto s = Next(Type::Message, text);
  if (!s) return ModalResult::None;
  // A different text, kind or button set fails the test, but the scripted answer is still given.
  EXPECT_EQ(U8(s->text), U8(text));
  EXPECT_STREQ(ToString(s->kind), ToString(kind)) << U8(text);
  EXPECT_STREQ(ToString(s->buttons), ToString(buttons)) << U8(text);
  // What happens while a box is open comes from its modal loop: commands of
  // their own, each behind the event barrier, as on the real window.
  const forms::ModalScope up;
  forms::DispatchScope modalLoop;
  if (s->whileOpen) s->whileOpen();
  if (s->pressHelp) {
    EXPECT_TRUE(buttons == Buttons::YesNoHelp || buttons == Buttons::YesNoCancelHelp)
        << "Help pressed on a box without it";
    // The caller may pass no help handler, and calling an empty std::function would throw.
    if (onHelp) onHelp();
  }
  return s->answer;
}

void ScriptedInteraction::ShowMessage(const std::string& text) {
  auto s = Next(Type::Plain, text);
  if (!s) return;
  EXPECT_EQ(U8(s->text), U8(text));
  const forms::ModalScope up;
  forms::DispatchScope modalLoop;
  if (s->whileOpen) s->whileOpen();
}

// An empty result stands for both a scripted Cancel and a missing step; only the latter records a
// failure here.
std::optional<std::string> ScriptedInteraction::OpenFile(const FileDialogSpec& spec) {
  auto s = Next(Type::Open, spec.title);
  if (!s) return std::nullopt;
  if (s->check) s->check(spec);
  return s->file;
}

std::optional<std::string> ScriptedInteraction::SaveFile(const FileDialogSpec& spec) {
  auto s = Next(Type::Save, spec.title);
  if (!s) return std::nullopt;
  if (s->check) s->check(spec);
  return s->file;
}

ScriptedInteraction& ScriptedInteraction::ExpectFolder(std::optional<std::string> answer,
                                                       std::function<void(const FileDialogSpec&)> check) {
  Step s;
  s.type = Type::Folder;
  s.text = "folder picker";
  s.file = std::move(answer);
  s.check = std::move(check);
  script_.push_back(std::move(s));
  return *this;
}

std::optional<std::string> ScriptedInteraction::PickFolder(const FileDialogSpec& spec) {
  auto s = Next(Type::Folder, spec.title);
  if (!s) return std::nullopt;
  if (s->check) s->check(spec);
  return s->file;
}

// Needs no Expect call; tests read the count and title afterwards. With cancelWork set the work is
// still called, and it is up to the work to notice the stop.
void ScriptedInteraction::CancellableWork(const std::string& title,
                                          const std::function<void(forms::Progress&)>& work) {
  ++cancellableRuns;
  cancellableTitle = title;
  forms::Progress p;
  if (cancelWork) p.Stop();  // pressed before the work first looks
  work(p);
}

void ScriptedInteraction::LongWork(const std::function<void(forms::Progress&)>& work) {
  // Stopping is pressed before the work first looks; only work that allows
  // stopping looks.
  forms::Progress p;
  if (cancelWork) p.Stop();
  work(p);
  // Read after the work has run, since the work is handed p and may allow stopping only along the
  // way.
  stoppableRuns += static_cast<int>(p.Stoppable());
}

bool ScriptedInteraction::PrintDialog(const std::function<void(void*)>& job) {
  auto s = Next(Type::Print, "print");
  if (!s) return false;
  // The job runs before this returns and gets a null pointer, so a job used with this double must
  // accept null.
  if (s->confirm && job) job(nullptr);
  return s->confirm;
}

forms::MenuItem* ScriptedInteraction::TrackPopup(const forms::MenuItem& menu, forms::Control&, int, int) {
  auto s = Next(Type::Popup, menu.Name());
  if (!s) return nullptr;
  if (s->menuCheck) s->menuCheck(menu);
  {
    // The inner block ends both scopes before the item is looked up, so the choice is made with
    // the menu's modal state gone. Changes `whileOpen` makes to the items count in the lookup.
    const forms::ModalScope up;
    forms::DispatchScope modalLoop;
    if (s->whileOpen) s->whileOpen();
  }
  if (s->text.empty()) return nullptr;
  // Searches the menu's own items, not submenus, and the first one with the name decides, even if
  // a later namesake is enabled.
  for (const auto& item : menu.Items())
    if (item->Name() == s->text) {
      EXPECT_TRUE(item->Enabled()) << "a disabled item chosen: " << s->text;
      // EXPECT_TRUE does not leave the function, so a disabled item must be turned into "nothing
      // chosen" here.
      return item->Enabled() ? item.get() : nullptr;
    }
  ADD_FAILURE() << "the context menu has no item " << s->text;
  return nullptr;
}

ModalResult ScriptedInteraction::ShowModal(forms::Form& form) {
  auto s = Next(Type::Modal, form.Name());
  if (!s) return ModalResult::None;
  // A wrong form name is recorded, yet the form still runs and `act` is applied to it.
  EXPECT_EQ(s->text, form.Name());
  // The result comes from the form itself, not from the step's `answer`. The callback holds `s`
  // and `form` by reference, so it must not be called after this method returns.
  return form.RunModal([&] {
    if (s->act) s->act(form);
  });
}

}  // namespace tavrix::testing
