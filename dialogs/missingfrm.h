// The dialog that lists records by their name, location and a note: the
// records whose document is missing (Enter goes to one), and the files found
// for them to relink (Enter relinks them all). Made for each showing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/controls.h"

namespace tavrix {

struct MissingLine {
  std::string name, location, note;
};

class TMissingFrm : public forms::Form {
 public:
  // `headings`: the table's three column headings; `okCaption`: the default
  // button's caption; `helpContext`: the Help button's topic.
  TMissingFrm(forms::Application& app, std::string caption, std::string label,
              std::vector<std::string> headings, std::vector<MissingLine> lines, std::string okCaption,
              int helpContext);
  ~TMissingFrm() override;

  forms::Label InfoLbl{this, "InfoLbl"};
  forms::Table Lines{this, "Lines", 3};
  forms::Button OkBtn{this, "OkBtn"};
  forms::Button CancelBtn{this, "CancelBtn"};
  forms::Button HelpBtn{this, "HelpBtn"};

  void OkBtnClick();
  // The line chosen when the dialog closed with Ok (0-based), -1 for none.
  int Chosen() const { return chosen_; }

 private:
  class Model;
  std::unique_ptr<Model> model_;
  int helpContext_;
  int chosen_ = -1;
};

}  // namespace tavrix
