// The link launcher component: opens a web address in the default browser.
#pragma once

#include <string>

#include "platform/system.h"

namespace tavrix::forms {

class TGoToWeb {
 public:
  explicit TGoToWeb(platform::WebLauncher& web) : web_(web) {}
  std::string Url;
  std::string EMail;  // kept for completeness; only Url is opened
  // Opens Url; false when it is empty or the browser could not be asked.
  bool Execute();

 private:
  platform::WebLauncher& web_;
};

}  // namespace tavrix::forms
