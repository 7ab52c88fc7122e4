#include "app/umainfrm.h"

#include <optional>

#include "app/add_folder.h"
#include "app/catalogue.h"
#include "app/list_order.h"
#include "app/missing_documents.h"
#include "app/record_menu.h"
#include "core/doc_path.h"
#include "core/version.h"
#include "resources/resource_ids.h"
#include "dialogs/about.h"
#include "dialogs/listprop.h"
#include "dialogs/progprop.h"
#include "forms/dpi.h"
#include "forms/gotoweb.h"
#include "settings/registry_keys.h"
#include "settings/settings_store.h"
#include "settings/shell_integration.h"

namespace tavrix {

using forms::Buttons;
using forms::ModalResult;
using forms::MsgKind;

namespace {

// The command line with the program's path first, also when it came empty.
std::vector<std::string> WithProgramPath(std::vector<std::string> args) {
  if (args.empty()) args.push_back(std::string());
  return args;
}

}  // namespace

void ApplyLayout(const StoredLayout& layout, forms::Form& mainForm, forms::Table& table,
                 forms::Form& findForm) {
  // Field by field, in the order they are read.
  auto set = [](forms::Control& c, const std::optional<int>& value, int forms::Rect::*field) {
    if (!value) return;
    forms::Rect r = c.Bounds();
    r.*field = *value;
    c.SetBounds(r);
  };
  set(mainForm, layout.height, &forms::Rect::height);
  set(mainForm, layout.width, &forms::Rect::width);
  set(mainForm, layout.left, &forms::Rect::left);
  set(mainForm, layout.top, &forms::Rect::top);
  // The settings keep column widths in 96-DPI pixels, the units of the
  // program's earlier, unscaled versions, as the table does: the headings read
  // the same at every screen scale.
  for (int c = 0; c < static_cast<int>(layout.columns.size()); ++c) {
    const std::optional<int>& w = layout.columns[static_cast<size_t>(c)];
    if (w && c < table.ColumnCount()) table.SetColWidth(c, *w);
  }
  mainForm.SetState(layout.maximized ? forms::WindowState::Maximized : forms::WindowState::Normal);
  set(findForm, layout.findLeft, &forms::Rect::left);
  set(findForm, layout.findTop, &forms::Rect::top);
}

StoredLayout CollectLayout(const forms::Form& mainForm, const forms::Table& table,
                           const forms::Form& findForm) {
  StoredLayout layout;
  // What the next start shows is what restoring the window would show now,
  // also when it is closed minimized (from the task bar).
  const forms::Form::Placement restored = mainForm.RestorePlacement();
  layout.maximized = restored.maximized;
  layout.left = restored.normal.left;
  layout.top = restored.normal.top;
  layout.width = restored.normal.width;
  layout.height = restored.normal.height;
  for (int c = 0; c < static_cast<int>(layout.columns.size()); ++c)
    layout.columns[static_cast<size_t>(c)] = c < table.ColumnCount() ? table.ColWidth(c) : 0;
  const forms::Rect f = findForm.Bounds();
  layout.findLeft = f.left;
  layout.findTop = f.top;
  return layout;
}

DocumentTableModel::DocumentTableModel(DocumentList& list) : list_(list) {
  list_.SetObserver([this](const ListChange& c) {
    Changed(c);
    if (missing_) missing_->ListChanged(c);
  });
}

bool DocumentTableModel::RowMarked(int row) const { return missing_ && missing_->Marked(row); }

std::string DocumentTableModel::RowNote(int row) const {
  return missing_ ? missing_->Note(row) : std::string();
}

DocumentTableModel::~DocumentTableModel() { list_.SetObserver(nullptr); }

TMainFrm::TMainFrm(forms::Application& app, platform::Services& services, std::vector<std::string> args,
                   const CompanionWindows& companions)
    // The least the window shrinks to keeps the whole toolbar, the heading and
    // two rows of the table above its horizontal scroll bar (the columns are
    // wider than the window then), the editor panel and the status bar, and the
    // width from which the editor fields follow the window (FormResize).
    : forms::Form(app, "MainFrm",
                  {.minClientWidth = 392,
                   .minClientHeight = 42 + 4 + 20 + 2 * 20 + 18 + 148 + 19,
                   .menu = &MainMenu}),
      services_(services),
      companions_(companions),
      args_(WithProgramPath(std::move(args))),
      programDir_(DirectoryPart(args_[0])),
      CoolBar1(this, "CoolBar1", {.bandMinHeight = 36}),
      ToolBar(&CoolBar1, "ToolBar",
              {.buttonWidth = kToolButtonWidth,
               .buttonHeight = kToolButtonHeight,
               .images = {IDB_TOOLBAR16, IDB_TOOLBAR24, IDB_TOOLBAR32}}),
      Table(this, "Table", kColumns, {.rowHeight = 20}),
      StatusBar1(this, "StatusBar1"),
      Panel1(this, "Panel1"),
      ScrollBox1(&Panel1, "ScrollBox1"),
      NameEd(&ScrollBox1, "NameEd"),
      PathEd(&ScrollBox1, "PathEd"),
      CommEd(&ScrollBox1, "CommEd", {.verticalScroll = true}),
      FileBtn(&ScrollBox1, "FileBtn"),
      Label1(&ScrollBox1, "Label1"),
      Label2(&ScrollBox1, "Label2"),
      Label3(&ScrollBox1, "Label3"),
      EditMark(&ScrollBox1, "EditMark"),
      reg_(*services.registry),
      goToWeb_(std::make_unique<forms::TGoToWeb>(*services.web)),
      dde_(services.makeDdeClient ? services.makeDdeClient() : nullptr),
      model_(list_),
      status_(list_, StatusBar1, Commands),
      documents_(list_, Table, {app.UI(), *services.files, *services.shell, programDir_}),
      editor_(app.UI(), *services.files, list_, Table, {NameEd, PathEd, CommEd, EditMark}, Commands, status_,
              history_, documents_),
      history_(app, services, list_, Table, Commands, status_, editor_, listFiles_, setupStart_),
      listFiles_(app.UI(), services, list_, editor_, history_, status_, Commands, setupStart_),
      findTarget_(Table, [this] { return editor_.SettleTyping(); }) {
  SetText("Orvane Tavrix " TAVRIX_VERSION);
  // The window's own place and size are screen pixels (as the settings keep
  // them): the design size is scaled to the screen's DPI here.
  const int dpi = app.GetBackend().ScreenDpi();
  SetBounds({582, 141, forms::ToScreen(558, dpi), forms::ToScreen(397, dpi)});

  CoolBar1.SetAlign(forms::Align::Top);
  CoolBar1.SetBounds({0, 0, 550, 42});
  CoolBar1.SetTabStop(false);
  BuildToolBar();

  Table.SetAlign(forms::Align::Client);
  Table.SetHelpContext(27);
  Table.SetColWidth(0, 337);
  Table.SetColWidth(1, 97);
  Table.SetColWidth(2, 90);
  Table.SetModel(&model_);

  StatusBar1.SetAlign(forms::Align::Bottom);
  StatusBar1.SetBounds({0, 351, 550, 19});
  status_.Update();

  BuildPanel();
  AddFolderDlg.title = "Укажите папку, файлы которой добавить в список";
  recordPopup_ = std::make_unique<RecordMenu>(*this);
  ExistenceProbe::Limits limits;
  if (!services_.threadSafeFiles) limits.threads = 0;
  missing_ = std::make_unique<MissingDocuments>(
      *this, list_, services_.threadSafeFiles ? *services_.threadSafeFiles : *services_.files,
      [this](std::string_view location) { return DocumentFullPath(list_, location, documents_.Context()); },
      [this](int first, int count) { model_.MarksChanged(first, count); }, limits);
  model_.SetMissing(missing_.get());
  WireEvents();
}

TMainFrm::~TMainFrm() {
  // The Program Manager conversation ends with the window.
  if (dde_ && dde_->Connected()) dde_->Disconnect();
}

void TMainFrm::BuildToolBar() {
  ToolBar.SetHelpContext(25);
  ToolBar.SetTabStop(false);
  ToolBar.SetBounds({0, 0, 550, 36});
  DisBtnWord.SetText("W");
  forms::Font w;
  w.name = "Times New Roman";
  w.size = 10;
  w.bold = true;
  w.italic = true;
  w.color = 0x800000;  // navy
  DisBtnWord.SetFont(w);
}

void TMainFrm::BuildPanel() {
  Panel1.SetAlign(forms::Align::Bottom);
  Panel1.SetBounds({0, 203, 550, 148});
  Panel1.SetTabStop(false);
  ScrollBox1.SetAlign(forms::Align::Client);
  ScrollBox1.SetHelpContext(29);
  ScrollBox1.SetTabStop(false);
  ScrollBox1.SetBounds({0, 0, 550, 148});

  Label1.SetText("Название");
  Label1.SetBounds({4, 3, 52, 13});
  EditMark.SetBounds({64, 3, 440, 13});
  forms::Font markFont;
  markFont.color = 0x000090;  // dark red
  EditMark.SetFont(markFont);
  NameEd.SetBounds({16, 18, 505, 21});
  Label2.SetText("Примечание");
  Label2.SetBounds({4, 43, 63, 13});
  CommEd.SetBounds({15, 58, 505, 39});
  Label3.SetText("Расположение");
  Label3.SetBounds({4, 101, 73, 13});
  PathEd.SetBounds({15, 116, 404, 21});
  FileBtn.SetBounds({432, 115, 89, 22});
  FileBtn.SetText("&Найти...");
  FileBtn.SetHint("Указать путь к файлу");
  FileBtn.SetFlat(true);
}

void TMainFrm::WireEvents() {
  OnCreate = [this] { FormCreate(); };
  OnShow = [this] { FormShow(); };
  OnCloseQuery = [this] { return FormCloseQuery(); };
  OnClose = [this] { FormClose(); };
  OnResize = [this] { FormResize(); };
  OnQueryEndSession = [this] { return QueryEndSession(); };
  OnDropFiles = [this](const std::vector<std::string>& paths) { FormDropFiles(paths); };

  OnActivate = [this] {
    history_.Activated();
    missing_->Refresh();
  };
  FileBtn.OnClick = [this] { FileBtnClick(); };
  Table.OnRowChanged = [this] { TableClick(); };
  Table.OnClick = [this] { TableClick(); };
  Table.OnDblClick = [this] { MWordClick(); };
  Table.OnColumnClick = [this](int col) { TableColumnClick(col); };
  Table.OnContextMenu = [this](int row, int x, int y) { TableContextMenu(row, x, y); };
  NameEd.OnChange = [this] { editor_.UpdateEditMark(); };
  PathEd.OnChange = [this] { editor_.UpdateEditMark(); };
  CommEd.OnChange = [this] { editor_.UpdateEditMark(); };
  Timer1.OnTimer = [this] { Timer1Timer(); };
}

// --- Start and close ---------------------------------------------------------

void TMainFrm::FormCreate() {
  scrollRow_ = 1;
  App().HelpFile = programDir_ + "TAVRIX.hlp";
  RegisterFileType(reg_, ProgramPath());
  const VersionGuardResult guard = CheckInstalledVersion(reg_, App().UI());
  if (guard.Quit) {
    quit_ = true;
    return;
  }
  list_.SetHeading(0, "Название");
  list_.SetHeading(1, "Расположение");
  list_.SetHeading(2, "Примечание");
  list_.PendingNewRecord = false;
  setupStart_ = true;
  if (Argument1() == "-rk731") {
    if (App().UI().MessageDlg(
            "Рекомендуется создать ссылку на новый комплект документов -\n\r\"Велтария\". Продолжить?",
            MsgKind::Confirmation, Buttons::YesNo) == ModalResult::No)
      return;
    if (dde_) CreateProgramGroup(*dde_, App().UI(), ProgramPath(), true);
    // The collection list is a list like any other: once it shows, its
    // commands are there to save and search it.
    listFiles_.OpenList("rk731.tvr");
    return;
  }
  setupStart_ = false;
  if (guard.VersionText.empty() && !guard.VersionGuardFailed) {
    setupStart_ = true;
    if (App().UI().MessageDlg("Создать программную группу для документов (рекомендуется)?",
                              MsgKind::Confirmation, Buttons::YesNo) != ModalResult::No &&
        dde_)
      CreateProgramGroup(*dde_, App().UI(), ProgramPath(), false);
  }
}

void TMainFrm::ReadStoredSettings() {
  forms::Form* find = companions_.FindDialog();
  if (!find) return;
  reg_.SetRoot(platform::RootKey::LocalMachine);
  if (!reg_.OpenKey(std::string("\\") + kProgramKey, platform::KeyAccess::Read)) return;
  StoredLayout layout;
  ReadSettings(reg_, layout, settings_);
  ApplyLayout(layout, *this, Table, *find);
  LoadStartList();
}

void TMainFrm::LoadStartList() {
  const std::string arg = Argument1();
  if (arg == "-rk731") return;
  // As after Open list, the editor panel shows the current record.
  if (!arg.empty()) {
    listFiles_.OpenList(arg);
    return;
  }
  if (!settings_.enabledeffile) return;
  const std::string& def = settings_.deffile;
  const bool hasDir = !DirectoryPart(def).empty();
  listFiles_.OpenList(hasDir ? def : programDir_ + def);
}

void TMainFrm::FormShow() {
  forms::Form* about = companions_.AboutBox();
  if (setupStart_ && !aboutShownAtStart_ && about) {
    aboutShownAtStart_ = true;
    App().UI().ShowModal(*about);
  }
}

bool TMainFrm::FormCloseQuery() { return listFiles_.QuerySaveOnClose(); }

void TMainFrm::FormClose() {
  if (forms::Form* find = companions_.FindDialog())
    WriteSettings(reg_, CollectLayout(*this, Table, *find), settings_);
}

bool TMainFrm::QueryEndSession() {
  if (forms::ModalUp()) return !list_.Modified && !editor_.Dirty();
  return listFiles_.QuerySaveOnClose();
}

// --- Window ------------------------------------------------------------------

void TMainFrm::FormResize() {
  const int w = forms::ToDesign(Bounds().width, Dpi());  // the window's width in design pixels
  if (w < 400) return;
  NameEd.SetWidth(w - 60);
  CommEd.SetWidth(w - 60);
  PathEd.SetWidth(w - 180);
  FileBtn.SetLeft(w - 145);
}

// --- Commands ------------------------------------------------------------------------

void TMainFrm::MOpenListClick() { listFiles_.Open(); }

void TMainFrm::MNewListClick() { listFiles_.New(); }

void TMainFrm::MSaveListClick() { listFiles_.Save(); }

void TMainFrm::N4Click() { listFiles_.SaveAs(); }

void TMainFrm::MExitClick() { Close(); }

void TMainFrm::MUndoClick() { history_.Undo(); }

void TMainFrm::MRedoClick() { history_.Redo(); }

void TMainFrm::MFindClick() {
  if (forms::Form* find = companions_.FindDialog()) find->Show();
}

void TMainFrm::TableColumnClick(int col) { ListOrder::ByColumn(*this, col); }
void TMainFrm::MOrderByNameClick() { ListOrder::ByColumn(*this, 0); }
void TMainFrm::MOrderByPathClick() { ListOrder::ByColumn(*this, 1); }
void TMainFrm::MOrderByCommentClick() { ListOrder::ByColumn(*this, 2); }
void TMainFrm::MAddFolderClick() { FileRecords::AddFolder(*this); }

void TMainFrm::MChangeClick() { editor_.Change(); }

void TMainFrm::MRemoveClick() { editor_.Remove(); }

void TMainFrm::MAddClick() { editor_.Add(); }

void TMainFrm::MWordClick() { documents_.OpenCurrent(); }

void TMainFrm::MPrintClick() { documents_.PrintCurrent(); }

void TMainFrm::MShowFolderClick() { ShowDocumentInFolder(list_, Table.Row(), documents_.Context()); }

void TMainFrm::MFilePropsClick() { ShowDocumentProperties(list_, Table.Row(), documents_.Context()); }

void TMainFrm::MCopyRecordClick() { CopyRecord(list_, Table.Row(), services_.clipboard, App().UI()); }

void TMainFrm::MCopyPathClick() {
  CopyDocumentPath(list_, Table.Row(), documents_.Context(), services_.clipboard);
}

void TMainFrm::TableContextMenu(int row, int x, int y) { recordPopup_->Show(row, x, y); }

// The catalogue on paper and in other programs' files: what the table shows,
// typing not in its record offered to it first.
void TMainFrm::MPrintListClick() {
  if (editor_.SettleTyping(true)) PrintCatalogue(list_, Table, {App().UI(), *services_.files, programDir_});
}

void TMainFrm::MExportClick() {
  if (editor_.SettleTyping(true)) ExportCatalogue(list_, {App().UI(), *services_.files, programDir_});
}

void TMainFrm::TableClick() { editor_.ShowRow(); }

void TMainFrm::FileBtnClick() { editor_.ChooseFile(); }

void TMainFrm::FormDropFiles(const std::vector<std::string>& paths) {
  if (!listFiles_.OpenDropped(paths)) editor_.AddFiles(paths);
}

// --- Auto-scroll ---------------------------------------------------------------------

void TMainFrm::ScrollBtnClick() {
  Timer1.SetInterval(Timer1.Interval() == 0 ? settings_.ScrollInterval : 0);
  scrollRow_ = Table.Row();
  scrollHeld_ = false;
  // Started, it runs for a user who watches the table, not one at the fields.
  if (Timer1.Interval() != 0 && !editor_.Dirty()) Table.SetFocus();
}

void TMainFrm::Timer1Timer() {
  if (list_.ListFileName.empty() || scrollRow_ < 0 || scrollRow_ + 1 > Table.RowCount()) {
    Timer1.SetInterval(0);
    return;
  }
  // Only the user's own row change replaces what the user is typing: the
  // ticks wait, and then go on from the row that is current.
  if (editor_.HoldsScroll()) {
    scrollHeld_ = true;
    return;
  }
  if (scrollHeld_) {
    scrollHeld_ = false;
    scrollRow_ = Table.Row() + 1;
    if (scrollRow_ + 1 > Table.RowCount()) {
      Timer1.SetInterval(0);
      return;
    }
  }
  Table.SelectRow(scrollRow_);
  ++scrollRow_;
  Table.SetTopRow(scrollRow_ - 1);
  editor_.ShowRow();
}

// --- Dialogs, help and web links ----------------------------------------------------------

void TMainFrm::MProgPropClick() {
  const auto dlg = App().CreateForm<TProgPropFrm>(settings_, Timer1);
  App().UI().ShowModal(*dlg);
}

void TMainFrm::NListPropClick() {
  auto step = history_.Record(UndoKind::ListProperties);
  const ListAttributes before = list_.Attr;
  ::tavrix::NListPropClick(App(), list_, services_.regional->Formats(),
                           [this] { status_.SetModified(true); });
  // A folder cleared by "Не определять" is a change the file lacks too.
  if (list_.Attr.MainDir != before.MainDir || list_.Attr.DefDir != before.DefDir) status_.SetModified(true);
}

void TMainFrm::MAboutClick() {
  if (forms::Form* about = companions_.AboutBox()) App().UI().ShowModal(*about);
}

void TMainFrm::MHelpClick() { App().Help(1); }

void TMainFrm::OpenWebLink(const char* url) {
  goToWeb_->Url = url;
  goToWeb_->Execute();
}

void TMainFrm::MHomePageClick() { OpenWebLink(kHomePage); }
void TMainFrm::MPartnerServerClick() { OpenWebLink(kPartnerServer); }
void TMainFrm::MNewsPageClick() { OpenWebLink(kNewsPage); }

void TMainFrm::MCheckDocsClick() { missing_->Refresh(); }

void TMainFrm::MMissingDocsClick() { ShowMissingDocuments(*this, *missing_); }

void TMainFrm::MFindMovedClick() { FindMovedFiles(*this, *missing_, *services_.files); }

}  // namespace tavrix
