// The link launcher: opens a web address in the default browser.
#pragma once

#include <string>

#include "platform/system.h"

namespace tavrix {

// Our web addresses (the About box and the "&WWW" submenu).
inline constexpr char kHomePage[] = "https://www.orvane.example/";
inline constexpr char kPartnerServer[] = "https://pelmark.example/";
inline constexpr char kNewsPage[] = "https://www.orvane.example/news/";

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

}  // namespace tavrix
