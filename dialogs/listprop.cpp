#include "dialogs/listprop.h"

#include <string>

namespace tavrix {

namespace {
constexpr int kHelpContext = 130;

// Index just past the last backslash or colon; 0 when there is neither.
size_t SplitPoint(const std::string& text) { return DirectoryPart(text).size(); }
}  // namespace

TListPropFrm::TListPropFrm(forms::Application& app, DocumentList& list, std::function<void()> markModified)
    : Form(app, "ListPropFrm",
           {.clientWidth = 339,
            .clientHeight = 162,
            .centerOnScreen = true,
            .border = forms::BorderStyle::Dialog}),
      list_(list),
      markModified_(std::move(markModified)) {
  SetText("Свойсва списка");
  SetBounds({0, 0, 345, 191});
  SetHelpContext(kHelpContext);

  GroupBox2.SetText("Информация");
  GroupBox2.SetBounds({2, 0, 335, 73});
  GroupBox2.SetTabStop(false);
  Label1.SetText("Количество записей:");
  Label1.SetBounds({8, 24, 130, 13});
  RecQtyLbl.SetText("0");
  RecQtyLbl.SetBounds({152, 24, 170, 13});
  Label2.SetText("Последние изменения:");
  Label2.SetBounds({8, 48, 140, 13});
  LastModLbl.SetText("Н/Д");
  LastModLbl.SetBounds({152, 48, 170, 13});

  GroupBox1.SetText("Директория по умолчанию");
  GroupBox1.SetBounds({2, 73, 335, 56});
  GroupBox1.SetTabStop(false);
  StdChk.SetText("Не определять");
  StdChk.SetBounds({8, 24, 97, 17});
  StdChk.SetChecked(true);
  PathEd.SetBounds({112, 21, 193, 21});
  PathEd.SetEnabled(false);
  PathBtn.SetText("...");
  PathBtn.SetBounds({308, 21, 21, 22});
  PathBtn.SetFlat(true);
  PathBtn.SetTabStop(false);
  PathBtn.SetEnabled(false);

  CancelBtn.SetText("&Отмена");
  CancelBtn.SetBounds({42, 136, 75, 23});
  CancelBtn.SetCancel(true);
  HelpBtn.SetText("&Справка");
  HelpBtn.SetBounds({130, 136, 75, 23});
  OkBtn.SetText("&Принять");
  OkBtn.SetBounds({218, 136, 75, 23});
  OkBtn.SetDefault(true);

  OpenDlg.initialFile = "-";
  OpenDlg.hideReadOnly = true;
  OpenDlg.pathMustExist = true;
  OpenDlg.fileMustExist = false;

  OnShow = [this] { FormShow(); };
  StdChk.OnClick = [this] { StdChkClick(); };
  PathEd.OnChange = [this] { touched_ = true; };
  PathBtn.OnClick = [this] { PathBtnClick(); };
  OkBtn.OnClick = [this] { OkBtnClick(); };
  CancelBtn.OnClick = [this] { CancelBtnClick(); };
  HelpBtn.OnClick = [this] { HelpBtnClick(); };
}

void TListPropFrm::FormShow() {
  const ListAttributes& a = list_.Attr;
  if (!a.DefDir.empty() || !a.MainDir.empty()) {
    PathEd.SetText(AddBackslash(a.MainDir) + AddBackslash(a.DefDir));
    StdChk.SetChecked(true);
  } else {
    StdChk.SetChecked(false);  // a real change: StdChkClick enables the edit
  }
  touched_ = false;  // what was just shown is not the user's doing
}

void TListPropFrm::StdChkClick() {
  const bool own = !StdChk.Checked();
  PathEd.SetEnabled(own);
  PathBtn.SetEnabled(own);
  touched_ = true;
}

void TListPropFrm::PathBtnClick() {
  if (auto file = App().UI().OpenFile(OpenDlg)) {
    PathEd.SetText(DirectoryPart(*file));
    OkBtn.SetFocus();  // Enter now accepts the folder chosen
  }
}

void TListPropFrm::OkBtnClick() {
  ListAttributes& a = list_.Attr;
  bool changed = false;
  if (!touched_) {
    // Accepting the dialog as it was shown (opened to read the count, then
    // Enter) keeps the list's directories whatever the check box says.
  } else if (StdChk.Checked()) {
    // No directory of the list's own: the documents lie under the program's
    // folder. Dropping a main directory the list had is a change to be saved.
    changed = !a.MainDir.empty();
    a.MainDir.clear();
  } else {
    const std::string text = PathEd.Text();
    const size_t split = SplitPoint(text);
    std::string defDir = text.substr(split);
    std::string mainDir = text.substr(0, split);
    changed = defDir != a.DefDir || mainDir != a.MainDir;
    a.DefDir = std::move(defDir);
    a.MainDir = std::move(mainDir);
  }
  if (changed && markModified_) markModified_();
  SetModalResult(forms::ModalResult::Ok);
  Close();
}

void TListPropFrm::CancelBtnClick() { Close(); }

void TListPropFrm::HelpBtnClick() { App().Help(kHelpContext); }

void NListPropClick(forms::Application& app, DocumentList& list, const RegionalFormats& formats,
                    const std::function<void()>& markModified) {
  const auto dlg = app.CreateForm<TListPropFrm>(list, markModified);
  dlg->RecQtyLbl.SetText(std::to_string(list.RowCount() - 1));
  dlg->LastModLbl.SetText(list.Attr.Changed > 0 ? FormatDateTime(list.Attr.Changed, formats) : "Н/Д");
  app.UI().ShowModal(*dlg);
}

}  // namespace tavrix
