// The application object: title, help file, the windows in creation order
// with the main one named, the interaction service and the backend that gives
// forms their windows.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forms/config.h"
#include "forms/controls.h"
#include "forms/interaction.h"

namespace tavrix::forms {

// Gives forms their native windows and runs the event loop. The headless
// backend does neither: tests drive the forms themselves.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual void Realize(Form& form) = 0;  // make the native peers (idempotent)
  virtual void Destroy(Form& form) = 0;  // release them
  virtual void Run() = 0;                // until Quit
  virtual void Quit() = 0;
  // The program's configuration of the library, told once by the
  // application it belongs to, before any form has a window.
  virtual void Configure(const LibraryConfig&) {}
  // The DPI of the screen new windows come up on (96 headless).
  virtual int ScreenDpi() const { return 96; }
};

class HeadlessBackend : public Backend {
 public:
  void Realize(Form&) override {}
  void Destroy(Form&) override {}
  void Run() override {}
  void Quit() override { quit = true; }
  bool quit = false;
};

// Deletes a form made by Application::CreateForm: its native window goes
// before its members do.
struct FormDeleter {
  void operator()(Form* f) const;
};
template <class T>
using FormPtr = std::unique_ptr<T, FormDeleter>;

namespace detail {
// What Application::CreateForm makes of a form class: the class completed
// (every form class is abstract until then), so that no form is made on the
// stack or with a bare new, where its window would outlive its members.
template <class T>
class Made final : public T {
 public:
  using T::T;

 private:
  void MadeByApplication() override {}
};
}  // namespace detail

class Application {
 public:
  // config: the program's configuration of the library; the backend is told
  // of it here.
  Application(Backend& backend, Interaction& interaction, LibraryConfig config = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  // The application made last and still alive: the event barrier shows its
  // error boxes through its interaction service.
  static Application* Current();
  std::string Title;
  std::string HelpFile;
  const LibraryConfig& Config() const { return config_; }
  Backend& GetBackend() { return backend_; }
  Interaction& UI() { return interaction_; }

  // Makes a form and raises its OnCreate once, after its constructor (where
  // the form sets its handlers) has run. Forms are made in the order of
  // these calls.
  template <class T, class... Args>
  FormPtr<T> CreateForm(Args&&... args) {
    FormPtr<T> f(new detail::Made<T>(*this, std::forward<Args>(args)...));
    Created(*f, false);
    return f;
  }
  // The same for the main form: closing it ends the application; closing
  // any other form never does. It is the main form already while its
  // OnCreate runs.
  template <class T, class... Args>
  FormPtr<T> CreateMainForm(Args&&... args) {
    FormPtr<T> f(new detail::Made<T>(*this, std::forward<Args>(args)...));
    Created(*f, true);
    return f;
  }
  // The main form, or null when there is none (yet).
  Form* MainForm() const { return main_; }

  // Every form keeps the list of forms alive up to date.
  void RegisterForm(Form* f);
  void UnregisterForm(Form* f);
  const std::vector<Form*>& Forms() const { return forms_; }
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Help by context number with the application's help file.
  void Help(int context) { interaction_.Help(context); }

 private:
  Backend& backend_;
  Interaction& interaction_;
  LibraryConfig config_;
  void Created(Form& f, bool main);

  std::vector<Form*> forms_;
  Form* main_ = nullptr;
  bool terminated_ = false;
  Application* previous_ = nullptr;
};

}  // namespace tavrix::forms
