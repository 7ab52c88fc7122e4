// The main window: the document list in its table, the record editor panel
// below it, the toolbar and the main menu. Its handlers forward to the parts
// that carry the commands: the list-file commands, the record editor, the
// document launcher and the edit history, each made with what it works with.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands.h"
#include "app/documents.h"
#include "app/edit_history.h"
#include "app/list_commands.h"
#include "app/record_editor.h"
#include "app/ufindfrm.h"
#include "core/document_list.h"
#include "forms/application.h"
#include "forms/controls.h"
#include "forms/interaction.h"
#include "platform/services.h"
#include "settings/program_settings.h"
#include "settings/registry_accessor.h"
#include "settings/settings_store.h"

namespace tavrix {

namespace forms {
class TGoToWeb;
}
class RecordMenu;
class MissingDocuments;

// The table's view of the open list: every change of the list reaches the
// table through it.
class DocumentTableModel : public forms::TableModel {
 public:
  explicit DocumentTableModel(DocumentList& list);
  ~DocumentTableModel() override;
  int RowCount() const override { return list_.RowCount(); }
  std::string_view CellText(int row, int col) const override { return list_.Cell(row, col); }
  // The records whose document is missing are marked (missing_documents.h).
  bool RowMarked(int row) const override;
  std::string RowNote(int row) const override;
  void SetMissing(MissingDocuments* missing) { missing_ = missing; }
  // The marks of rows [first, first + count) changed.
  void MarksChanged(int first, int count) const { Changed({ListChange::Kind::Marks, first, count}); }

 private:
  DocumentList& list_;
  MissingDocuments* missing_ = nullptr;
};

// The stored window layout put onto the main window, its table and the find
// dialog at start (only the fields that were read), and taken from them at
// close: the main window's place as restoring it would show it.
void ApplyLayout(const StoredLayout& layout, forms::Form& mainForm, forms::Table& table,
                 forms::Form& findForm);
StoredLayout CollectLayout(const forms::Form& mainForm, const forms::Table& table,
                           const forms::Form& findForm);

// The program's other long-lived windows as the main window shows them and
// keeps their places. They are made after it (the find dialog searches its
// list), so it asks for them when it needs them: null before they exist.
class CompanionWindows {
 public:
  virtual forms::Form* FindDialog() const = 0;
  virtual forms::Form* AboutBox() const = 0;

 protected:
  ~CompanionWindows() = default;
};

class TMainFrm : public forms::Form {
 public:
  // args: the command line, CP1251; args[0] is the program's full path.
  TMainFrm(forms::Application& app, platform::Services& services, std::vector<std::string> args,
           const CompanionWindows& companions);
  ~TMainFrm() override;

 private:
  // Made before the controls and the parts below, which are made with them.
  platform::Services& services_;
  const CompanionWindows& companions_;
  std::vector<std::string> args_;  // never empty: args_[0] is the program's path
  std::string programDir_;
  DocumentList list_;

 public:
  // --- Controls, in the order the window shows them ---
  // The window's controls, as the user sees and drives them (and the tests,
  // as a user would).
  forms::CoolBar CoolBar1;
  forms::ToolBar ToolBar;
  forms::MainMenu MainMenu;
  // The toolbar's buttons and bevels and the menu's items, made from the
  // command table (commands.cpp); the names below are some of them.
  CommandControls Commands{*this, ToolBar, MainMenu};
  forms::SpeedButton& BtnOpenList = Commands.Button("BtnOpenList");
  forms::SpeedButton& BtnNewList = Commands.Button("BtnNewList");
  forms::SpeedButton& DisBtnSaveList = Commands.Button("DisBtnSaveList");
  forms::SpeedButton& BtnExit = Commands.Button("BtnExit");
  forms::SpeedButton& DisBtnChange = Commands.Button("DisBtnChange");
  forms::SpeedButton& DisBtnErase = Commands.Button("DisBtnErase");
  forms::SpeedButton& DisBtnNewItem = Commands.Button("DisBtnNewItem");
  forms::SpeedButton& DisBtnFind = Commands.Button("DisBtnFind");
  forms::SpeedButton& DisBtnWord = Commands.Button("DisBtnWord");
  forms::SpeedButton& DisBtnPrint = Commands.Button("DisBtnPrint");
  forms::SpeedButton& ScrollBtn = Commands.Button("ScrollBtn");
  forms::Bevel& Bevel3 = Commands.Separator("Bevel3");
  forms::Bevel& Bevel1 = Commands.Separator("Bevel1");
  forms::Bevel& Bevel2 = Commands.Separator("Bevel2");
  forms::Bevel& Bevel4 = Commands.Separator("Bevel4");
  forms::Table Table;
  forms::StatusBar StatusBar1;  // made before Panel1: the lowest of the bottom-aligned controls
  forms::Panel Panel1;
  forms::ScrollBox ScrollBox1;
  forms::Edit NameEd;  // tab order: NameEd, PathEd, CommEd, FileBtn
  forms::Edit PathEd;
  forms::Memo CommEd;
  forms::Button FileBtn;
  forms::Label Label1, Label2, Label3;
  // Beside the panel's first heading while the fields hold typing that is not
  // in its record yet: which record Enter writes it into.
  forms::Label EditMark;

  forms::MenuItem* const N1 = Commands.Item("N1");
  forms::MenuItem* const MOpenList = Commands.Item("MOpenList");
  forms::MenuItem* const MNewList = Commands.Item("MNewList");
  forms::MenuItem* const NListProp = Commands.Item("NListProp");
  forms::MenuItem* const MSaveList = Commands.Item("MSaveList");
  forms::MenuItem* const N4 = Commands.Item("N4");
  forms::MenuItem* const N6 = Commands.Item("N6");
  forms::MenuItem* const MWord = Commands.Item("MWord");
  forms::MenuItem* const MPrint = Commands.Item("MPrint");
  forms::MenuItem* const MShowFolder = Commands.Item("MShowFolder");
  forms::MenuItem* const MFileProps = Commands.Item("MFileProps");
  forms::MenuItem* const N14 = Commands.Item("N14");
  forms::MenuItem* const MCheckDocs = Commands.Item("MCheckDocs");
  forms::MenuItem* const MMissingDocs = Commands.Item("MMissingDocs");
  forms::MenuItem* const MFindMoved = Commands.Item("MFindMoved");
  forms::MenuItem* const N7 = Commands.Item("N7");
  forms::MenuItem* const MExit = Commands.Item("MExit");
  forms::MenuItem* const N2 = Commands.Item("N2");
  forms::MenuItem* const MUndo = Commands.Item("MUndo");
  forms::MenuItem* const MRedo = Commands.Item("MRedo");
  forms::MenuItem* const N13 = Commands.Item("N13");
  forms::MenuItem* const MChange = Commands.Item("MChange");
  forms::MenuItem* const MRemove = Commands.Item("MRemove");
  forms::MenuItem* const MAdd = Commands.Item("MAdd");
  forms::MenuItem* const MCopyRecord = Commands.Item("MCopyRecord");
  forms::MenuItem* const MCopyPath = Commands.Item("MCopyPath");
  forms::MenuItem* const N12 = Commands.Item("N12");
  forms::MenuItem* const MFind = Commands.Item("MFind");
  forms::MenuItem* const N8 = Commands.Item("N8");
  forms::MenuItem* const MProgProp = Commands.Item("MProgProp");
  forms::MenuItem* const N3 = Commands.Item("N3");
  forms::MenuItem* const MAbout = Commands.Item("MAbout");
  forms::MenuItem* const MHelp = Commands.Item("MHelp");
  forms::MenuItem* const WWW1 = Commands.Item("WWW1");
  forms::MenuItem* const MHomePage = Commands.Item("MHomePage");
  forms::MenuItem* const MPartnerServer = Commands.Item("MPartnerServer");
  forms::MenuItem* const MNewsPage = Commands.Item("MNewsPage");

  forms::Timer Timer1{*this, "Timer1"};
  void MCheckDocsClick();
  void MMissingDocsClick();
  void MFindMovedClick();

  // --- Event handlers ---
  void FormCreate();
  void FormShow();
  bool FormCloseQuery();
  void FormClose();
  void FormResize();
  // Files dropped onto the window: a list file opens as the list; other
  // files, and the files directly inside dropped folders, are added as records.
  void FormDropFiles(const std::vector<std::string>& paths);
  void MOpenListClick();
  void MNewListClick();
  void MSaveListClick();
  void N4Click();
  void MExitClick();
  void MUndoClick();
  void MRedoClick();
  void MFindClick();
  // A click on a column's heading, and the menu's items: the list ordered by
  // that column (app/list_order.h).
  void TableColumnClick(int col);
  void MOrderByNameClick();
  void MOrderByPathClick();
  void MOrderByCommentClick();
  // "Добавить папку...": the files of a folder added as records (app/add_folder.h).
  void MAddFolderClick();
  void MChangeClick();
  void MRemoveClick();
  void MAddClick();
  void MWordClick();
  void MPrintClick();
  void MShowFolderClick();
  void MFilePropsClick();
  void MCopyRecordClick();
  void MCopyPathClick();
  void MPrintListClick();  // app/catalogue.h
  void MExportClick();
  void TableClick();
  // The table's context menu, for the record of `row` (0: none).
  void TableContextMenu(int row, int x, int y);
  void FileBtnClick();
  void ScrollBtnClick();
  void Timer1Timer();
  void MProgPropClick();
  void NListPropClick();
  void MAboutClick();
  void MHelpClick();
  void MHomePageClick();
  void MPartnerServerClick();
  void MNewsPageClick();
  // WM_QUERYENDSESSION: only the questions of a close run. Behind a modal box
  // or dialog no question is put over it: the session may end only when
  // nothing would be lost.
  bool QueryEndSession();

  // --- Start-up steps, after FormCreate ---
  // The version guard ended the start: no other window is made.
  bool QuitRequested() const { return quit_; }
  // Once the find dialog is made: the stored settings and window places read
  // into the windows, and the start list opened.
  void ReadStoredSettings();
  // The find dialog's way to the table's rows: a move to a found row first
  // offers the typing in the editor to its record.
  FoundRowTarget& FindTarget() { return findTarget_; }

  // --- Reached by tests and the benchmark ---
  DocumentList& List() { return list_; }
  ProgramSettings& Settings() { return settings_; }
  bool SetupStart() const { return setupStart_; }
  int ScrollRow() const { return scrollRow_; }
  ListFileCommands& ListFiles() { return listFiles_; }
  ListStatus& Status() { return status_; }
  RecordEditor& Editor() { return editor_; }
  const EditHistory& History() const { return history_; }
  EditHistory& History() { return history_; }
  MissingDocuments& Missing() { return *missing_; }
  const forms::TGoToWeb& WebLink() const { return *goToWeb_; }
  platform::DdeClient* Dde() const { return dde_.get(); }

 private:
  // Units of commands that still reach into the window.
  friend struct ListOrder;
  friend struct FileRecords;
  void BuildToolBar();
  void BuildPanel();
  void WireEvents();
  void LoadStartList();
  void OpenWebLink(const char* url);
  const std::string& ProgramPath() const { return args_[0]; }
  std::string Argument1() const { return args_.size() > 1 ? args_[1] : std::string(); }

  forms::FileDialogSpec AddFolderDlg;  // the folder picker of "Добавить папку..."
  ProgramSettings settings_;
  bool setupStart_ = false;
  int scrollRow_ = 1;
  bool scrollHeld_ = false;  // a tick waited for the user at the fields
  bool quit_ = false;
  bool aboutShownAtStart_ = false;
  RegistryAccessor reg_;  // the one registry accessor of the run
  std::unique_ptr<forms::TGoToWeb> goToWeb_;
  std::unique_ptr<platform::DdeClient> dde_;
  DocumentTableModel model_;
  // The window's parts, each made with what it works with.
  ListStatus status_;
  DocumentLauncher documents_;
  RecordEditor editor_;
  EditHistory history_;  // Undo, Redo and the list file's state
  ListFileCommands listFiles_;
  TableRows findTarget_;
  std::unique_ptr<RecordMenu> recordPopup_;    // the table's context menu
  std::unique_ptr<MissingDocuments> missing_;  // the check of the documents' files
};

}  // namespace tavrix
