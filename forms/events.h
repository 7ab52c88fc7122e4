// The library's one exception barrier. Every user event handler the library
// raises (clicks, menu commands and shortcuts, table clicks and row changes,
// timer ticks, the form's events) runs through RunHandler: when memory runs
// out in a command, the command stops, an error box says so and the program
// goes on.
#pragma once

#include <exception>
#include <functional>

namespace tavrix::forms {

// Runs an event handler. The outermost handler (one that no other handler's
// code raised) runs behind the barrier: a std::bad_alloc or std::length_error
// from it is caught, the error box is shown through the application's
// interaction service (MessageDlg, Error, OK, with the application's
// LibraryConfig::errors text for what stopped it) and false is returned. A nested
// handler lets the exception go on, so the whole command stops at the
// outermost barrier. Other exceptions go on too (the native message loop has
// its own last barrier). An empty handler does nothing and returns true.
bool RunHandler(const std::function<void()>& handler);
// The same for a handler with an answer; `onFailure` when the barrier stopped it.
bool RunQuery(const std::function<bool()>& handler, bool onFailure);

// Shows the error box for an exception caught at a barrier; never throws.
// While that box is open, further failures are not shown again.
void ReportFailure(std::exception_ptr failure) noexcept;

// Held by a native message loop around each message it dispatches: the
// handlers the message raises are outermost again (a modal loop inside one
// command dispatches messages that are commands of their own).
class DispatchScope {
 public:
  DispatchScope() noexcept;
  ~DispatchScope();
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;

 private:
  int saved_;
};

}  // namespace tavrix::forms
