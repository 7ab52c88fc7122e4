#include "app/umainfrm.h"

#include "app/add_folder.h"
#include "app/catalogue.h"
#include "app/edit_history.h"
#include "app/list_io.h"
#include "app/list_order.h"
#include "app/missing_documents.h"
#include "app/record_menu.h"
#include "resources/resource_ids.h"
#include "core/doc_path.h"
#include "core/line_breaks.h"
#include "core/version.h"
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

constexpr const char* kInsufficientData = "Недостаточно данных для изменения записи!";

const forms::FileFilter kListFilter{"Списки документов 2.5 и 2.6 (TVR)", "*.tvr"};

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

TMainFrm::TMainFrm(forms::Application& app, platform::Services& services, std::vector<std::string> args)
    // The least the window shrinks to keeps the whole toolbar, the heading and
    // two rows of the table above its horizontal scroll bar (the columns are
    // wider than the window then), the editor panel and the status bar, and the
    // width from which the editor fields follow the window (FormResize).
    : forms::Form(app, "MainFrm",
                  {.minClientWidth = 392,
                   .minClientHeight = 42 + 4 + 20 + 2 * 20 + 18 + 148 + 19,
                   .menu = &MainMenu}),
      CoolBar1(this, "CoolBar1", {.bandMinHeight = 36}),
      ToolBar(
          &CoolBar1, "ToolBar",
          {.buttonWidth = 31, .buttonHeight = 30, .images = {IDB_TOOLBAR16, IDB_TOOLBAR24, IDB_TOOLBAR32}}),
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
      services_(services),
      args_(std::move(args)),
      model_(List) {
  if (args_.empty()) args_.push_back(std::string());
  programDir_ = DirectoryPart(args_[0]);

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
  UpdateStatus();

  BuildPanel();
  BuildDialogs();

  GoToWeb1 = std::make_unique<forms::TGoToWeb>(*services_.web);
  if (services_.makeDdeClient) DdeClient = services_.makeDdeClient();
  History = std::make_unique<EditHistory>(*this);
  RecordPopup = std::make_unique<RecordMenu>(*this);
  ExistenceProbe::Limits limits;
  if (!services_.threadSafeFiles) limits.threads = 0;
  Missing = std::make_unique<MissingDocuments>(
      *this, List, services_.threadSafeFiles ? *services_.threadSafeFiles : *services_.files,
      [this](std::string_view location) { return DocumentFullPath(List, location, Documents()); },
      [this](int first, int count) { model_.MarksChanged(first, count); }, limits);
  model_.SetMissing(Missing.get());
  WireEvents();
}

TMainFrm::~TMainFrm() {
  // The Program Manager conversation ends with the window.
  if (DdeClient && DdeClient->Connected()) DdeClient->Disconnect();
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

void TMainFrm::BuildDialogs() {
  OpenDlg.filters = {kListFilter, {"Списки документов 1.0 и 2.0", "*.lst;*.dat"}, {"Все файлы", "*.*"}};
  OpenDlg.defaultExt = "tvr";
  OpenDlg.hideReadOnly = true;
  OpenDlg.pathMustExist = true;
  OpenDlg.fileMustExist = true;

  SaveDlg.title = "Укажите имя файла для списка";
  SaveDlg.filters = {kListFilter};
  SaveDlg.defaultExt = "tvr";
  SaveDlg.hideReadOnly = true;
  SaveDlg.pathMustExist = true;
  SaveDlg.overwritePrompt = false;

  SaveAsDlg.title = "Укажите новое имя файла";
  SaveAsDlg.filters = {kListFilter};
  SaveAsDlg.defaultExt = "tvr";
  SaveAsDlg.hideReadOnly = true;
  SaveAsDlg.pathMustExist = true;
  SaveAsDlg.overwritePrompt = true;

  OpenDocDlg.title = "Укажите расположение файла на диске";
  OpenDocDlg.filters = {
      {"Текстовые документы", "*.doc;*.rtf;*lwp;*txt;*.wri;*.diz;"},
      {"Электронные таблицы", "*.wk3;*wk4;*.wk5;*.xls;*.xlt"},
      {"Документы HTML и ссылки", "*.*htm*;*.asp;*.php*;*.url;"},
      {"Проекты Kestrova", "*.kqp"},
      {"Листинги программ", "*.pas;*.cpp;*.dpr;*.hpp;*.bas;*.js;*.asm;*.class;*.pl;*.cgi"},
      {"Все файлы", "*.*"},
  };
  OpenDocDlg.hideReadOnly = true;

  AddFolderDlg.title = "Укажите папку, файлы которой добавить в список";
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
    History->Activated();
    Missing->Refresh();
  };
  FileBtn.OnClick = [this] { FileBtnClick(); };
  Table.OnRowChanged = [this] { TableClick(); };
  Table.OnClick = [this] { TableClick(); };
  Table.OnDblClick = [this] { MWordClick(); };
  Table.OnColumnClick = [this](int col) { TableColumnClick(col); };
  Table.OnContextMenu = [this](int row, int x, int y) { TableContextMenu(row, x, y); };
  NameEd.OnChange = [this] { UpdateEditMark(); };
  PathEd.OnChange = [this] { UpdateEditMark(); };
  CommEd.OnChange = [this] { UpdateEditMark(); };
  Timer1.OnTimer = [this] { Timer1Timer(); };
}

// --- Start and close ---------------------------------------------------------

void TMainFrm::FormCreate() {
  ScrollRow = 1;
  App().HelpFile = programDir_ + "TAVRIX.hlp";
  Reg = std::make_unique<RegistryAccessor>(*services_.registry);
  RegisterFileType(*Reg, ProgramPath());
  const VersionGuardResult guard = CheckInstalledVersion(*Reg, App().UI());
  if (guard.Quit) {
    quit_ = true;
    return;
  }
  List.SetHeading(0, "Название");
  List.SetHeading(1, "Расположение");
  List.SetHeading(2, "Примечание");
  List.PendingNewRecord = false;
  SetupStart = true;
  if (Argument1() == "-rk731") {
    if (App().UI().MessageDlg(
            "Рекомендуется создать ссылку на новый комплект документов -\n\r\"Велтария\". Продолжить?",
            MsgKind::Confirmation, Buttons::YesNo) == ModalResult::No)
      return;
    if (DdeClient) CreateProgramGroup(*DdeClient, App().UI(), ProgramPath(), true);
    // The collection list is a list like any other: once it shows, its
    // commands are there to save and search it.
    OpenList("rk731.tvr");
    return;
  }
  SetupStart = false;
  if (guard.VersionText.empty() && !guard.VersionGuardFailed) {
    SetupStart = true;
    if (App().UI().MessageDlg("Создать программную группу для документов (рекомендуется)?",
                              MsgKind::Confirmation, Buttons::YesNo) != ModalResult::No &&
        DdeClient)
      CreateProgramGroup(*DdeClient, App().UI(), ProgramPath(), false);
  }
}

void TMainFrm::AboutBoxCreate() {
  if (!Reg || !FindFrm) return;
  Reg->SetRoot(platform::RootKey::LocalMachine);
  if (!Reg->OpenKey(std::string("\\") + kProgramKey, platform::KeyAccess::Read)) return;
  StoredLayout layout;
  ReadSettings(*Reg, layout, Settings);
  ApplyLayout(layout, *this, Table, *FindFrm);
  LoadStartList();
}

void TMainFrm::LoadStartList() {
  const std::string arg = Argument1();
  if (arg == "-rk731") return;
  // As after Open list, the editor panel shows the current record.
  if (!arg.empty()) {
    OpenList(arg);
    return;
  }
  if (!Settings.enabledeffile) return;
  const std::string& def = Settings.deffile;
  const bool hasDir = !DirectoryPart(def).empty();
  OpenList(hasDir ? def : programDir_ + def);
}

void TMainFrm::FormShow() {
  if (SetupStart && !aboutShownAtStart_ && AboutBox) {
    aboutShownAtStart_ = true;
    App().UI().ShowModal(*AboutBox);
  }
}

bool TMainFrm::FormCloseQuery() { return QuerySaveOnClose(); }

void TMainFrm::FormClose() {
  if (Reg && FindFrm) WriteSettings(*Reg, CollectLayout(*this, Table, *FindFrm), Settings);
}

bool TMainFrm::QueryEndSession() {
  if (forms::ModalUp()) return !List.Modified && !EditorDirty();
  return QuerySaveOnClose();
}

bool TMainFrm::QuerySaveOnClose() {
  if (!SettleTyping()) return false;
  if (!List.Modified) return true;
  const ModalResult a = App().UI().MessageDlg("В текущий список были внесены изменения.\n\rСохранить их?",
                                              MsgKind::Warning, Buttons::YesNoCancel);
  if (a == ModalResult::No) return true;
  if (a != ModalResult::Yes) return false;
  if (List.ListFileName.empty() || LowerExtension(List.ListFileName) != ".tvr") {
    const auto name = App().UI().SaveFile(SaveDlg);
    if (!name) return false;
    List.ListFileName = *name;
  }
  return Save(List.ListFileName);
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

void TMainFrm::SetModified(bool on) {
  List.Modified = on;
  CmdSaveList.SetEnabled(on);
  UpdateStatus();
}

void TMainFrm::UpdateStatus() {
  // A list without a file name that holds changes (after New list, or Add on
  // it) says so as a named one does.
  if (List.ListFileName.empty())
    StatusBar1.SetText(List.Modified ? "Новый список (изменён)"
                                     : "Tavrix " TAVRIX_VERSION " — каталог документов и их файлов");
  else
    StatusBar1.SetText(List.Modified ? List.ListFileName + " (изменён)" : List.ListFileName);
}

void TMainFrm::EnableListCommands() {
  Commands.EnableForList();
  List.Modified = false;
  UpdateStatus();
  History->UpdateCommands();
}

bool TMainFrm::Load(const std::string& path) {
  uint64_t hash = 0;
  ListIoContext ctx{App().UI(), *services_.files, services_.regional->Formats(), SetupStart, &hash};
  const int rowsBefore = List.RowCount();
  bool ok = false;
  App().UI().Busy([&] { ok = LoadList(List, path, ctx); });
  if (ok) History->Loaded(path, hash);
  if (ok || List.RowCount() != rowsBefore) pendingRow_ = -1;  // the pending record is gone
  UpdateStatus();
  return ok;
}

bool TMainFrm::Save(const std::string& path) {
  const bool ok = History->Save(path);  // asks first when another program changed the file
  UpdateStatus();                       // the name may have been chosen just before
  return ok;
}

// --- List-file commands --------------------------------------------------------

bool TMainFrm::QuerySaveChanges() {
  if (!List.Modified) return true;
  const ModalResult a = App().UI().MessageDlg("В текущем списке имеются изменения.\n\rСохранить их?",
                                              MsgKind::Warning, Buttons::YesNoCancel);
  if (a == ModalResult::No) return true;
  if (a != ModalResult::Yes) return false;
  if (List.ListFileName.empty()) {
    const auto name = App().UI().SaveFile(SaveDlg);
    if (!name) return false;
    List.ListFileName = *name;
  }
  if (!Save(List.ListFileName)) return false;
  SetModified(false);
  return true;
}

void TMainFrm::MOpenListClick() {
  if (!SettleTyping() || !QuerySaveChanges()) return;
  const auto name = App().UI().OpenFile(OpenDlg);
  if (!name) return;
  OpenList(*name);
}

bool TMainFrm::OpenList(const std::string& path) {
  if (!Load(path)) return false;
  EnableListCommands();
  DropPendingRecord();
  ShowCurrentRecord();
  return true;
}

void TMainFrm::MNewListClick() {
  if (!SettleTyping() || !QuerySaveChanges()) return;
  List.ClearList();
  History->Started();
  DropPendingRecord();
  ShowCurrentRecord();
  List.ListFileName.clear();
  UpdateStatus();
  CmdAdd.SetEnabled(true);
}

void TMainFrm::DropPendingRecord() {
  List.PendingNewRecord = false;
  pendingRow_ = -1;
}

void TMainFrm::ShowCurrentRecord() {
  if (Table.Row() <= 0 || Table.Row() >= List.RowCount()) {
    NameEd.SetText("");
    PathEd.SetText("");
    CommEd.SetText("");
  }
  TableClick();
}

void TMainFrm::MSaveListClick() {
  // A save leaves the fields as they are: No saves without their typing.
  if (!SettleTyping(true)) return;
  if (List.ListFileName.empty()) {
    const auto name = App().UI().SaveFile(SaveDlg);
    if (!name) return;
    List.ListFileName = *name;
  }
  List.Attr.Changed = services_.clock->Now();
  if (Save(List.ListFileName)) SetModified(false);
}

void TMainFrm::N4Click() {
  if (!SettleTyping(true)) return;
  const auto name = App().UI().SaveFile(SaveAsDlg);
  if (!name) return;
  // A copy elsewhere leaves the list's own file without the changes.
  if (Save(*name) && SameFileName(*name, List.ListFileName)) SetModified(false);
}

void TMainFrm::MExitClick() { Close(); }

void TMainFrm::MUndoClick() { History->Undo(); }

void TMainFrm::MRedoClick() { History->Redo(); }

void TMainFrm::MFindClick() {
  if (FindFrm) FindFrm->Show();
}

void TMainFrm::TableColumnClick(int col) { ListOrder::ByColumn(*this, col); }
void TMainFrm::MOrderByNameClick() { ListOrder::ByColumn(*this, 0); }
void TMainFrm::MOrderByPathClick() { ListOrder::ByColumn(*this, 1); }
void TMainFrm::MOrderByCommentClick() { ListOrder::ByColumn(*this, 2); }
void TMainFrm::MAddFolderClick() { FileRecords::AddFolder(*this); }

// --- Record editing --------------------------------------------------------------

void TMainFrm::TableClick() {
  const int row = Table.Row();
  if (row <= 0 || row >= List.RowCount()) {
    CmdWord.SetEnabled(false);
    CmdPrint.SetEnabled(false);
    NoteEditorFilled(0);
    return;
  }
  const bool hasPath = !List.Cell(row, 1).empty();
  CmdWord.SetEnabled(hasPath);
  CmdPrint.SetEnabled(hasPath);
  NameEd.SetText(std::string(List.Cell(row, 0)));
  PathEd.SetText(std::string(List.Cell(row, 1)));
  CommEd.SetText(std::string(List.Cell(row, 2)));
  NoteEditorFilled(row);
}

void TMainFrm::NoteEditorFilled(int row) {
  editorFilled_ = row > 0;
  editorRecord_.Set(row > 0 ? row : 0);
  filledName_ = row > 0 ? std::string(List.Cell(row, 0)) : std::string();
  filledPath_ = row > 0 ? std::string(List.Cell(row, 1)) : std::string();
  filledComment_ = row > 0 ? std::string(List.Cell(row, 2)) : std::string();
  UpdateEditMark();
}

bool TMainFrm::EditorDirty() const {
  if (!editorFilled_ || editorRecord_.Row() <= 0) return false;
  return NameEd.Text() != filledName_ || PathEd.Text() != filledPath_ ||
         StoredLineBreaks(CommEd.Text()) != StoredLineBreaks(filledComment_);
}

void TMainFrm::UpdateEditMark() {
  if (!EditorDirty()) {
    EditMark.SetText("");
    DisBtnChange.SetHint(Commands.Hint("DisBtnChange"));
    return;
  }
  const std::string n = std::to_string(editorRecord_.Row());
  const bool isNew = List.PendingNewRecord && editorRecord_.Row() == pendingRow_;
  EditMark.SetText(isNew ? "* Новая запись " + n + ": Enter внесёт её в список"
                         : "* Изменено: Enter запишет в запись " + n);
  DisBtnChange.SetHint(Commands.Hint("DisBtnChange", n));
}

std::string TMainFrm::TypingQuestion() const {
  const int row = editorRecord_.Row();
  const std::string n = std::to_string(row);
  if (List.PendingNewRecord && row == pendingRow_)
    return "Текст новой записи " + n + " не внесён в список.\n\rВнести его?";
  return "Изменения записи " + n + " \"" + std::string(List.Cell(row, 0)) +
         "\" не внесены в список.\n\rВнести их?";
}

bool TMainFrm::SettleTyping(bool keepOnNo) {
  if (!EditorDirty()) return true;
  const ModalResult a = App().UI().MessageDlg(TypingQuestion(), MsgKind::Warning, Buttons::YesNoCancel);
  if (a == ModalResult::No) {
    if (!keepOnNo) {
      NameEd.SetText(filledName_);
      PathEd.SetText(filledPath_);
      CommEd.SetText(filledComment_);
    }
    return true;
  }
  if (a != ModalResult::Yes) return false;
  const int row = editorRecord_.Row();
  if (row <= 0) return false;  // its record went while the question was open: nothing is written
  if (NameEd.Text().empty() || PathEd.Text().empty()) {
    App().UI().ShowMessage(kInsufficientData);
    return false;
  }
  // Written as Change writes it, and taken back as a Change is.
  auto step = History->Record(UndoKind::Change);
  StoreEditorFields();
  SetModified(true);
  if (List.PendingNewRecord && row == pendingRow_) DropPendingRecord();
  UpdateEditMark();
  return true;
}

bool TMainFrm::EditorHoldsScroll() const {
  return EditorDirty() || panelDialogs_ > 0 || NameEd.Focused() || PathEd.Focused() || CommEd.Focused();
}

int TMainFrm::EditorTargetRow() const {
  if (editorFilled_) {
    const int row = editorRecord_.Row();
    return row > 0 && row < List.RowCount() ? row : -1;
  }
  const int row = Table.Row();
  return row <= 0 || row >= List.RowCount() ? -1 : row;
}

bool TMainFrm::StoreEditorFields() {
  const int row = EditorTargetRow();
  if (row <= 0) return false;
  List.StoreRecord(row, NameEd.Text(), PathEd.Text(), StoredLineBreaks(CommEd.Text()));
  NoteEditorFilled(row);  // the fields now hold what the record holds
  return true;
}

std::optional<size_t> TMainFrm::PendingCommitBytes() {
  // With no records the current row is the heading row: nothing to commit there.
  if (!List.PendingNewRecord || EditorTargetRow() <= 0) return 0;
  if (NameEd.Text().empty() || PathEd.Text().empty()) {
    App().UI().ShowMessage(kInsufficientData);
    return std::nullopt;
  }
  return NameEd.Text().size() + PathEd.Text().size() + CommEd.Text().size();
}

void TMainFrm::SelectLastRow() {
  // The table has followed the list: from a table without records the first
  // appended row is current already.
  const int last = List.RowCount() - 1;
  if (Table.Row() != last)
    Table.SetRow(last);
  else
    TableClick();
}

void TMainFrm::MAddClick() {
  // A pending record takes the fields below, as Add's first step; other
  // typing is offered to its record first.
  if (!List.PendingNewRecord && !SettleTyping()) return;
  auto step = History->Record(UndoKind::Add);
  const std::optional<size_t> pending = PendingCommitBytes();
  if (!pending) return;
  const bool commit = *pending != 0;
  // Room for the whole command first: when memory runs out it stops here,
  // before the pending record is committed, and the list stays as it was.
  List.ReserveRecords(1, *pending);
  if (commit) {
    StoreEditorFields();
    SetModified(true);
  }
  List.PendingNewRecord = true;
  List.AppendRecord();
  pendingRow_ = List.RowCount() - 1;
  SelectLastRow();
  NameEd.SetFocus();
  CmdChange.SetEnabled(true);
  CmdRemove.SetEnabled(true);
  SetModified(true);
  CmdAdd.SetEnabled(true);
  UpdateEditMark();
}

void TMainFrm::FormDropFiles(const std::vector<std::string>& paths) {
  platform::Files& files = *services_.files;
  for (const std::string& path : paths) {
    if (LowerExtension(path) != ".tvr" || !files.Exists(path)) continue;
    // The first list file among them opens, as Open does; the rest is left.
    if (SettleTyping() && QuerySaveChanges()) OpenList(path);
    return;
  }
  if (!CmdAdd.Enabled()) return;  // no list to add to
  // A dropped folder of many files takes a while to read: the window goes on painting.
  std::vector<std::string> added;
  App().UI().LongWork([&](forms::Progress&) {
    for (const std::string& path : paths) {
      if (files.Exists(path)) {
        added.push_back(path);
      } else {
        for (std::string& inside : files.FilesIn(path)) added.push_back(std::move(inside));
      }
    }
  });
  FileRecords::Append(*this, added, UndoKind::Drop);
}

void TMainFrm::MChangeClick() {
  auto step = History->Record(UndoKind::Change);
  if (EditorTargetRow() <= 0) return;  // the heading row keeps its headings
  if (NameEd.Text().empty() || PathEd.Text().empty()) {
    App().UI().ShowMessage(kInsufficientData);
    return;
  }
  StoreEditorFields();
  SetModified(true);
  List.PendingNewRecord = false;
  pendingRow_ = -1;
  UpdateEditMark();
  Table.SetFocus();
}

void TMainFrm::MRemoveClick() {
  auto step = History->Record(UndoKind::Remove);
  if (List.RecordCount() == 0) return;
  int row = Table.Row();
  if (row <= 0) return;
  // The record asked about is removed, wherever the selection moved
  // meanwhile; when it went from the list, nothing is removed.
  const TrackedRecord asked(List, row);
  const std::string question = "Удалить \"" + std::string(List.Cell(row, 0)) + "\"\n\rиз списка?";
  if (App().UI().MessageDlg(question, MsgKind::Confirmation, Buttons::YesNo) != ModalResult::Yes) return;
  row = asked.Row();
  if (row <= 0) return;
  const std::string path(List.Cell(row, 1));
  List.RemoveRecord(row);
  if (List.PendingNewRecord && pendingRow_ >= 0) {
    if (row == pendingRow_) {
      List.PendingNewRecord = false;
      pendingRow_ = -1;
    } else if (row < pendingRow_) {
      --pendingRow_;
    }
  }
  // The editor would otherwise go on showing the removed record, and the next
  // Enter would write it over the record that moved up into its row.
  ShowCurrentRecord();
  SetModified(true);
  // The file offered for deletion is the one Open document would open.
  const std::string recycled = OfferToRecycleDocument(List, path, Documents());
  if (!recycled.empty()) step.NoteRecycled(recycled);
}

void TMainFrm::FileBtnClick() {
  // The chosen path goes into the record the panel shows now: auto-scroll
  // waits while the dialog is open.
  struct Open {
    int& n;
    explicit Open(int& count) : n(count) { ++n; }
    ~Open() { --n; }
  } open(panelDialogs_);
  if (const auto name = App().UI().OpenFile(OpenDocDlg)) PathEd.SetText(*name);
}

// --- Documents ---------------------------------------------------------------------

DocumentContext TMainFrm::Documents() {
  return {App().UI(), *services_.files, *services_.shell, programDir_};
}

void TMainFrm::MWordClick() {
  const int row = Table.Row();
  if (row > 0 && row < List.RowCount()) OpenDocument(List, List.Cell(row, 1), Documents());
}

void TMainFrm::MPrintClick() {
  const int row = Table.Row();
  if (row > 0 && row < List.RowCount()) PrintDocument(List, List.Cell(row, 1), Documents());
}

void TMainFrm::MShowFolderClick() { ShowDocumentInFolder(List, Table.Row(), Documents()); }

void TMainFrm::MFilePropsClick() { ShowDocumentProperties(List, Table.Row(), Documents()); }

void TMainFrm::MCopyRecordClick() { CopyRecord(List, Table.Row(), services_.clipboard, App().UI()); }

void TMainFrm::MCopyPathClick() { CopyDocumentPath(List, Table.Row(), Documents(), services_.clipboard); }

void TMainFrm::TableContextMenu(int row, int x, int y) { RecordPopup->Show(row, x, y, Documents()); }

// --- The catalogue on paper and in other programs' files -------------------------

void TMainFrm::MPrintListClick() {
  // What the table shows: typing not in its record is offered to it first.
  if (SettleTyping(true)) PrintCatalogue(List, Table, {App().UI(), *services_.files, programDir_});
}

void TMainFrm::MExportClick() {
  if (SettleTyping(true)) ExportCatalogue(List, {App().UI(), *services_.files, programDir_});
}
void TMainFrm::MCheckDocsClick() { Missing->Refresh(); }

void TMainFrm::MMissingDocsClick() { ShowMissingDocuments(*this, *Missing); }

void TMainFrm::MFindMovedClick() { FindMovedFiles(*this, *Missing, *services_.files); }

// --- Auto-scroll ---------------------------------------------------------------------

void TMainFrm::ScrollBtnClick() {
  Timer1.SetInterval(Timer1.Interval() == 0 ? Settings.ScrollInterval : 0);
  ScrollRow = Table.Row();
  scrollHeld_ = false;
  // Started, it runs for a user who watches the table, not one at the fields.
  if (Timer1.Interval() != 0 && !EditorDirty()) Table.SetFocus();
}

void TMainFrm::Timer1Timer() {
  if (List.ListFileName.empty() || ScrollRow < 0 || ScrollRow + 1 > Table.RowCount()) {
    Timer1.SetInterval(0);
    return;
  }
  // Only the user's own row change replaces what the user is typing: the
  // ticks wait, and then go on from the row that is current.
  if (EditorHoldsScroll()) {
    scrollHeld_ = true;
    return;
  }
  if (scrollHeld_) {
    scrollHeld_ = false;
    ScrollRow = Table.Row() + 1;
    if (ScrollRow + 1 > Table.RowCount()) {
      Timer1.SetInterval(0);
      return;
    }
  }
  Table.SelectRow(ScrollRow);
  ++ScrollRow;
  Table.SetTopRow(ScrollRow - 1);
  TableClick();
}

// --- Dialogs, help and web links ----------------------------------------------------------

void TMainFrm::MProgPropClick() {
  const auto dlg = App().CreateForm<TProgPropFrm>(Settings, Timer1);
  App().UI().ShowModal(*dlg);
}

void TMainFrm::NListPropClick() {
  auto step = History->Record(UndoKind::ListProperties);
  const ListAttributes before = List.Attr;
  ::tavrix::NListPropClick(App(), List, services_.regional->Formats(), [this] { SetModified(true); });
  // A folder cleared by "Не определять" is a change the file lacks too.
  if (List.Attr.MainDir != before.MainDir || List.Attr.DefDir != before.DefDir) SetModified(true);
}

void TMainFrm::MAboutClick() {
  if (AboutBox) App().UI().ShowModal(*AboutBox);
}

void TMainFrm::MHelpClick() { App().Help(1); }

void TMainFrm::OpenWebLink(const char* url) {
  GoToWeb1->Url = url;
  GoToWeb1->Execute();
}

void TMainFrm::MHomePageClick() { OpenWebLink(kHomePage); }
void TMainFrm::MPartnerServerClick() { OpenWebLink(kPartnerServer); }
void TMainFrm::MNewsPageClick() { OpenWebLink(kNewsPage); }

}  // namespace tavrix
