// The layout the copyright and licence dialogs share: a read-only rich text
// above "&Ok" and "&Печать...". Each is made for one showing and shown modally.
#pragma once

#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/controls.h"

namespace tavrix {

class TInfoTextFrm : public forms::Form {
 public:
  TInfoTextFrm(forms::Application& app, std::string name, std::string caption,
               std::vector<std::string> lines);

  forms::RichEdit RichEdit1{this, "RichEdit1"};
  forms::Button Button1{this, "Button1"};
  forms::Button Button2{this, "Button2"};

  void Button1Click();  // closes the dialog
  void Button2Click();  // the print dialog, then the whole text as one job
};

}  // namespace tavrix
