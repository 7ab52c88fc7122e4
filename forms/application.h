// The application object: title, help file, the windows in creation order,
// the interaction service and the backend that gives forms their windows.
#pragma once

#include <memory>
#include <string>
#include <vector>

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

class Application {
 public:
  Application(Backend& backend, Interaction& interaction);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  // The application made last and still alive: the event barrier shows its
  // error boxes through its interaction service.
  static Application* Current();
  std::string Title;
  std::string HelpFile;
  Backend& GetBackend() { return backend_; }
  Interaction& UI() { return interaction_; }

  // The main form is the first one registered; closing it ends the run.
  void RegisterForm(Form* f);
  void UnregisterForm(Form* f);
  Form* MainForm() const { return forms_.empty() ? nullptr : forms_.front(); }
  const std::vector<Form*>& Forms() const { return forms_; }
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Help by context number with the application's help file.
  void Help(int context) { interaction_.Help(context); }

 private:
  Backend& backend_;
  Interaction& interaction_;
  std::vector<Form*> forms_;
  bool terminated_ = false;
  Application* previous_ = nullptr;
};

}  // namespace tavrix::forms
