/*
 * Lays out a text box with two buttons for whichever name, caption and lines a derived dialog
 * passes in. One button ends the showing, the other prints the text.
 */
#include "dialogs/infotext.h"

namespace tavrix {

TInfoTextFrm::TInfoTextFrm(forms::Application& app, std::string name, std::string caption,
                           std::vector<std::string> lines)
    : Form(app, std::move(name),
           {.clientWidth = 440,
            .clientHeight = 320,
            .centerOnScreen = true,
            .stayOnTop = true,
            .border = forms::BorderStyle::Dialog}) {
  SetText(std::move(caption));
  SetBounds({0, 0, 446, 349});

  RichEdit1.SetBounds({0, 0, 440, 284});
  RichEdit1.SetLines(std::move(lines));

  Button1.SetText("&Ok");
  Button1.SetBounds({270, 291, 75, 23});
  Button1.SetDefault(true);
  Button1.SetCancel(true);
  Button1.OnClick = [this] { Button1Click(); };

  Button2.SetText("&Печать...");
  Button2.SetBounds({355, 291, 75, 23});
  Button2.OnClick = [this] { Button2Click(); };
}

void TInfoTextFrm::Button1Click() {
  // The result is set before Close, so it is already in place when the form closes.
  SetModalResult(forms::ModalResult::Ok);
  Close();
}

void TInfoTextFrm::Button2Click() {
  // The callback receives the printer's device context and prints the text box's contents with the
  // dialog's caption.
  App().UI().PrintDialog([this](void* printerDc) { RichEdit1.Print(printerDc, Text()); });
}

}  // namespace tavrix
