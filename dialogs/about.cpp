/*
 * Builds the box once in its constructor: fixed positions, texts and the event handlers that lead
 * to the methods below. The home page link and a double click on the notice both go through the
 * one GoToWeb member, which opens whatever its Url holds. The two text buttons each make a dialog,
 * show it modally and release it, so nothing of those dialogs is kept here between clicks.
 */
#include "dialogs/about.h"

#include "dialogs/copyright.h"
#include "dialogs/license.h"

namespace tavrix {

namespace {
constexpr int kHelpContext = 2;
// The high byte is blue, so this is blue 0x80 with green and red at 0; written in RGB order it
// would be a dark red.
constexpr unsigned kNavy = 0x800000;  // 0x00BBGGRR
}  // namespace

TAboutBox::TAboutBox(forms::Application& app, platform::WebLauncher& web, std::function<void()> onCreate)
    : Form(app, "AboutBox",
           {.clientWidth = 388,
            .clientHeight = 192,
            .centerOnScreen = true,
            .border = forms::BorderStyle::DialogNoIcons}),
      GoToWeb(web) {
  // CreateForm raises OnCreate only after this constructor has returned, so setting it here is
  // early enough.
  OnCreate = std::move(onCreate);
  SetText("About...");
  SetBounds({0, 0, 394, 218});
  SetHelpContext(kHelpContext);

  Panel1.SetBounds({8, 8, 272, 176});
  Panel1.SetBevelled(true);
  Panel1.SetWhite(true);
  Panel1.SetTabStop(false);

  ProgramIcon.SetBounds({104, 10, 64, 64});
  ProgramIcon.SetResource(kProgramPictureResource);
  ProgramIcon.SetStretch(true);

  forms::Font bold;
  bold.bold = true;
  bold.size = 10;
  ProductName.SetText("Tavrix");
  ProductName.SetFont(bold);
  ProductName.SetCentered(true);
  ProductName.SetBounds({8, 82, 256, 18});

  Version.SetText("Version 2.7");
  Version.SetCentered(true);
  Version.SetBounds({8, 104, 256, 14});

  Copyright.SetText("Copyright © 2026 Orvane Software");
  Copyright.SetCentered(true);
  Copyright.SetBounds({8, 126, 256, 14});
  Copyright.OnDblClick = [this] { CopyrightDblClick(); };

  forms::Font link;
  link.underline = true;
  link.color = kNavy;
  Label1.SetText(kHomePage);
  Label1.SetFont(link);
  Label1.SetCentered(true);
  Label1.SetHandCursor(true);
  Label1.SetBounds({8, 148, 256, 14});
  Label1.OnClick = [this] { Label1Click(); };

  OKButton.SetText("Ok");
  OKButton.SetBounds({292, 8, 88, 25});
  OKButton.SetDefault(true);
  OKButton.SetModalResult(forms::ModalResult::Ok);

  CopyrigBtn.SetText("&Copyright...");
  CopyrigBtn.SetBounds({292, 42, 88, 25});
  CopyrigBtn.OnClick = [this] { CopyrigBtnClick(); };

  LicBtn.SetText("&License...");
  LicBtn.SetBounds({292, 76, 88, 25});
  LicBtn.OnClick = [this] { LicBtnClick(); };

  GoToWeb.Url = kHomePage;
}

void TAboutBox::Label1Click() {
  // Url is a public member, so it is set again before each launch rather than relying on the value
  // from the constructor.
  GoToWeb.Url = kHomePage;
  GoToWeb.Execute();
}

void TAboutBox::CopyrightDblClick() {
  GoToWeb.Url = kHomePage;
  GoToWeb.Execute();
}

void TAboutBox::CopyrigBtnClick() {
  // The local pointer owns the form until the method ends, so it outlives the modal call; its
  // deleter then releases the native window before the members.
  const auto dlg = App().CreateForm<TCopyrightFrm>();
  App().UI().ShowModal(*dlg);
}

void TAboutBox::LicBtnClick() {
  const auto dlg = App().CreateForm<TLicensFrm>();
  App().UI().ShowModal(*dlg);
}

}  // namespace tavrix
