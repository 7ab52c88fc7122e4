// Small system services: clock, regional formats, help, web launcher.
#pragma once

#include <string>

#include "core/datetime.h"

namespace tavrix::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() = 0;  // local date and time as a day count
};

class Regional {
 public:
  virtual ~Regional() = default;
  virtual RegionalFormats Formats() = 0;  // the user's short date and long time formats
};

// Where the system keeps no regional settings: dd.MM.yyyy and H:mm:ss, the
// formats' own defaults.
class DefaultRegional final : public Regional {
 public:
  RegionalFormats Formats() override { return {}; }
};

class Help {
 public:
  virtual ~Help() = default;
  // Shows the topic with the context number from the help named `helpFile`.
  virtual void ShowContext(const std::string& helpFile, int context) = 0;
  // Whether a native window is one of the help viewer's, which stays usable
  // while a modal dialog or box of the program is open.
  virtual bool IsViewerWindow(const void* /*window*/) const { return false; }
};

class WebLauncher {
 public:
  virtual ~WebLauncher() = default;
  virtual bool Open(const std::string& url) = 0;  // default browser
};

}  // namespace tavrix::platform
