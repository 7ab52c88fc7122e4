#include "dialogs/about.h"

#include "dialogs/copyright.h"
#include "dialogs/license.h"

namespace tavrix {

namespace {
constexpr int kHelpContext = 2;
constexpr unsigned kNavy = 0x800000;  // 0x00BBGGRR
}  // namespace

TAboutBox::TAboutBox(forms::Application& app, platform::WebLauncher& web)
    : Form(app, "AboutBox"), GoToWeb(web) {
  SetText("About...");
  Border = forms::BorderStyle::DialogNoIcons;
  CenterOnScreen = true;
  ClientWidth = 388;
  ClientHeight = 192;
  SetBounds({0, 0, 394, 218});
  HelpContext = kHelpContext;

  Panel1.SetBounds({8, 8, 272, 176});
  Panel1.Bevelled = true;
  Panel1.White = true;
  Panel1.TabStop = false;

  ProgramIcon.SetBounds({104, 10, 64, 64});
  ProgramIcon.Resource = kProgramPictureResource;
  ProgramIcon.Stretch = true;

  forms::Font bold;
  bold.bold = true;
  bold.size = 10;
  ProductName.SetText("Tavrix");
  ProductName.SetFont(bold);
  ProductName.Centered = true;
  ProductName.SetBounds({8, 82, 256, 18});

  Version.SetText("Version 2.7");
  Version.Centered = true;
  Version.SetBounds({8, 104, 256, 14});

  Copyright.SetText("Copyright © 2026 Orvane Software");
  Copyright.Centered = true;
  Copyright.SetBounds({8, 126, 256, 14});
  Copyright.OnDblClick = [this] { CopyrightDblClick(); };

  forms::Font link;
  link.underline = true;
  link.color = kNavy;
  Label1.SetText(kHomePage);
  Label1.SetFont(link);
  Label1.Centered = true;
  Label1.HandCursor = true;
  Label1.SetBounds({8, 148, 256, 14});
  Label1.OnClick = [this] { Label1Click(); };

  OKButton.SetText("Ok");
  OKButton.SetBounds({292, 8, 88, 25});
  OKButton.Default = true;
  OKButton.ModalResultValue = static_cast<int>(forms::ModalResult::Ok);

  CopyrigBtn.SetText("&Copyright...");
  CopyrigBtn.SetBounds({292, 42, 88, 25});
  CopyrigBtn.OnClick = [this] { CopyrigBtnClick(); };

  LicBtn.SetText("&License...");
  LicBtn.SetBounds({292, 76, 88, 25});
  LicBtn.OnClick = [this] { LicBtnClick(); };

  GoToWeb.Url = kHomePage;
}

void TAboutBox::Label1Click() {
  GoToWeb.Url = kHomePage;
  GoToWeb.Execute();
}

void TAboutBox::CopyrightDblClick() {
  GoToWeb.Url = kHomePage;
  GoToWeb.Execute();
}

void TAboutBox::CopyrigBtnClick() {
  TCopyrightFrm dlg(App());
  App().UI().ShowModal(dlg);
}

void TAboutBox::LicBtnClick() {
  TLicensFrm dlg(App());
  App().UI().ShowModal(dlg);
}

}  // namespace tavrix
