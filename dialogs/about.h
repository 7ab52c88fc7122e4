// The About box: the program's picture, name, version, notice and home page
// link, with the copyright and licence dialogs behind two buttons. Made at
// start (its OnCreate is the start-up code's) and kept for the run.
#pragma once

#include <functional>

#include "resources/resource_ids.h"
#include "forms/application.h"
#include "forms/controls.h"
#include "forms/gotoweb.h"
#include "platform/system.h"

namespace tavrix {

// Our web addresses (the About box and the "&WWW" submenu).
inline constexpr char kHomePage[] = "https://www.orvane.example/";
inline constexpr char kPartnerServer[] = "https://pelmark.example/";
inline constexpr char kNewsPage[] = "https://www.orvane.example/news/";

// The bitmap resource of the program's picture.
inline constexpr int kProgramPictureResource = IDB_ABOUT;

class TAboutBox : public forms::Form {
 public:
  // onCreate: what making the box does besides (raised by Application::CreateForm).
  TAboutBox(forms::Application& app, platform::WebLauncher& web, std::function<void()> onCreate = {});

  forms::Panel Panel1{this, "Panel1"};
  forms::Image ProgramIcon{&Panel1, "ProgramIcon"};
  forms::Label ProductName{&Panel1, "ProductName"};
  forms::Label Version{&Panel1, "Version"};
  forms::Label Copyright{&Panel1, "Copyright"};
  forms::Label Label1{&Panel1, "Label1"};
  forms::Button OKButton{this, "OKButton"};
  forms::Button CopyrigBtn{this, "CopyrigBtn"};
  forms::Button LicBtn{this, "LicBtn"};
  forms::TGoToWeb GoToWeb;

  void Label1Click();
  void CopyrightDblClick();
  void CopyrigBtnClick();
  void LicBtnClick();
};

}  // namespace tavrix
