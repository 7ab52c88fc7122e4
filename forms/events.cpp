#include "forms/events.h"

#include <new>
#include <stdexcept>
#include <string>

#include "forms/application.h"

namespace tavrix::forms {

namespace {

int g_depth = 0;  // event handlers running now, counted from the outermost

struct Depth {
  Depth() noexcept { ++g_depth; }
  ~Depth() { --g_depth; }
};

const std::string& TextOf(std::exception_ptr failure, const LibraryConfig::ErrorTexts& texts) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return texts.outOfMemory;
  } catch (const std::length_error&) {
    return texts.tooLarge;
  } catch (...) {
    return texts.internalError;
  }
}

}  // namespace

void ReportFailure(std::exception_ptr failure) noexcept {
  // One error box at a time: what fails while it is open (a repaint of the
  // table behind it, say) stops quietly instead of stacking boxes.
  static bool showing = false;
  Application* app = Application::Current();
  if (!app || showing) return;
  showing = true;
  try {
    // Messages the box's loop dispatches are commands of their own.
    DispatchScope scope;
    app->UI().MessageDlg(TextOf(failure, app->Config().errors), MsgKind::Error, Buttons::Ok);
  } catch (...) {
    // Not even the box could be shown: the command has stopped all the same.
  }
  showing = false;
}

bool RunHandler(const std::function<void()>& handler) {
  if (!handler) return true;
  if (g_depth > 0) {
    Depth nested;
    handler();
    return true;
  }
  std::exception_ptr failure;
  {
    Depth outermost;
    try {
      handler();
      return true;
    } catch (const std::bad_alloc&) {
      failure = std::current_exception();
    } catch (const std::length_error&) {
      failure = std::current_exception();
    }
  }
  ReportFailure(failure);
  return false;
}

bool RunQuery(const std::function<bool()>& handler, bool onFailure) {
  bool answer = onFailure;
  if (!RunHandler([&] { answer = handler(); })) return onFailure;
  return answer;
}

DispatchScope::DispatchScope() noexcept : saved_(g_depth) { g_depth = 0; }
DispatchScope::~DispatchScope() { g_depth = saved_; }

}  // namespace tavrix::forms
