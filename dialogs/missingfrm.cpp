/*
 * Shows the given lines in a three-column table and records which one was accepted. The
 * constructor moves headings and lines into a Model, from which the table reads its cells. The
 * button and a double click both end in OkBtnClick, which turns the table row into an index for
 * Chosen; closing in another way leaves that at -1.
 */
#include "dialogs/missingfrm.h"

namespace tavrix {

class TMissingFrm::Model : public forms::TableModel {
 public:
  Model(std::vector<std::string> headings, std::vector<MissingLine> lines)
      : headings_(std::move(headings)), lines_(std::move(lines)) {}
  // One row more than the lines, because row 0 holds the headings.
  int RowCount() const override { return static_cast<int>(lines_.size()) + 1; }
  // The views point into the model's own strings, so they hold only while the model lives and its
  // vectors stay unchanged.
  std::string_view CellText(int row, int col) const override {
    if (row == 0) {
      if (col >= static_cast<int>(headings_.size())) return {};
      return headings_[static_cast<size_t>(col)];
    }
    // Table row 1 is lines_[0]; a row outside 1 to lines_.size() must not be asked for.
    const MissingLine& l = lines_[static_cast<size_t>(row - 1)];
    return col == 0 ? l.name : col == 1 ? l.location : l.note;
  }

 private:
  std::vector<std::string> headings_;
  std::vector<MissingLine> lines_;
};

TMissingFrm::TMissingFrm(forms::Application& app, std::string caption, std::string label,
                         std::vector<std::string> headings, std::vector<MissingLine> lines,
                         std::string okCaption, int helpContext)
    : Form(app, "MissingFrm",
           {.clientWidth = 560,
            .clientHeight = 300,
            .centerOnScreen = true,
            .border = forms::BorderStyle::Dialog}),
      model_(std::make_unique<Model>(std::move(headings), std::move(lines))),
      helpContext_(helpContext) {
  SetText(std::move(caption));
  SetBounds({0, 0, 566, 329});
  SetHelpContext(helpContext);

  InfoLbl.SetText(std::move(label));
  InfoLbl.SetBounds({8, 8, 544, 13});
  Lines.SetBounds({8, 28, 544, 232});
  Lines.SetColWidth(0, 170);
  Lines.SetColWidth(1, 200);
  Lines.SetColWidth(2, 170);
  Lines.SetModel(model_.get());
  Lines.SetRow(1);

  OkBtn.SetText(std::move(okCaption));
  OkBtn.SetBounds({301, 268, 75, 23});
  OkBtn.SetDefault(true);
  CancelBtn.SetText("&Закрыть");
  CancelBtn.SetBounds({389, 268, 75, 23});
  CancelBtn.SetCancel(true);
  HelpBtn.SetText("&Справка");
  HelpBtn.SetBounds({477, 268, 75, 23});

  OkBtn.OnClick = [this] { OkBtnClick(); };
  CancelBtn.OnClick = [this] { Close(); };
  HelpBtn.OnClick = [this] { App().Help(helpContext_); };
  Lines.OnDblClick = [this] { OkBtnClick(); };
}

// Members are destroyed in reverse order, so model_ goes before Lines; detaching it here keeps the
// table from holding a dangling pointer.
TMissingFrm::~TMissingFrm() { Lines.SetModel(nullptr); }

void TMissingFrm::OkBtnClick() {
  const int row = Lines.Row();
  // The heading row cannot be accepted, and the dialog then stays open. With three lines there are
  // four rows, so rows 1 to 3 pass and become 0 to 2.
  if (row < 1 || row >= Lines.RowCount()) return;
  chosen_ = row - 1;
  SetModalResult(forms::ModalResult::Ok);
  Close();
}

}  // namespace tavrix
