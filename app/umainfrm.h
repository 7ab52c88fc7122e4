// The main window: the document list in its table, the record editor panel
// below it, the toolbar, the main menu and every command of the window.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands.h"
#include "app/documents.h"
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
class EditHistory;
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

class TMainFrm : public forms::Form {
 public:
  // args: the command line, CP1251; args[0] is the program's full path.
  TMainFrm(forms::Application& app, platform::Services& services, std::vector<std::string> args);
  ~TMainFrm() override;

  // --- Controls, in the order the window shows them ---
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
  forms::FileDialogSpec OpenDlg, SaveDlg, SaveAsDlg, OpenDocDlg;
  forms::FileDialogSpec AddFolderDlg;  // the folder picker of "Добавить папку..."
  std::unique_ptr<forms::TGoToWeb> GoToWeb1;
  std::unique_ptr<platform::DdeClient> DdeClient;

  // Toolbar button + menu item pairs.
  const Command CmdOpenList = Commands.Of("MOpenList");
  const Command CmdNewList = Commands.Of("MNewList");
  const Command CmdSaveList = Commands.Of("MSaveList");
  const Command CmdExit = Commands.Of("MExit");
  const Command CmdChange = Commands.Of("MChange");
  const Command CmdRemove = Commands.Of("MRemove");
  const Command CmdAdd = Commands.Of("MAdd");
  const Command CmdFind = Commands.Of("MFind");
  const Command CmdWord = Commands.Of("MWord");
  const Command CmdPrint = Commands.Of("MPrint");

  // --- Data ---
  DocumentList List;
  ProgramSettings Settings;
  bool SetupStart = false;
  int ScrollRow = 1;
  std::unique_ptr<RegistryAccessor> Reg;        // the one registry accessor of the run
  std::unique_ptr<EditHistory> History;         // Undo, Redo and the list file's state
  std::unique_ptr<RecordMenu> RecordPopup;      // the table's context menu
  std::unique_ptr<MissingDocuments> Missing;    // the check of the documents' files
  forms::Form* FindFrm = nullptr;               // set when the find dialog is made
  forms::Form* AboutBox = nullptr;              // set when the About box is made
  bool QuitRequested() const { return quit_; }  // the version guard ended the start
  const std::string& ProgramPath() const { return args_[0]; }
  const std::string& ProgramDir() const { return programDir_; }
  std::string Argument1() const { return args_.size() > 1 ? args_[1] : std::string(); }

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
  void MCheckDocsClick();
  void MMissingDocsClick();
  void MFindMovedClick();

  // --- Operations ---
  void EnableListCommands();
  bool QuerySaveChanges();
  bool QuerySaveOnClose();
  void LoadStartList();
  // The About box's creation: the Program key, the settings, the start list.
  void AboutBoxCreate();
  // Sets Modified and the Save button and item with it.
  void SetModified(bool on);
  // The status bar: the open list's file name, marked while it has unsaved
  // changes, or the notice line when the list has no file.
  void UpdateStatus();
  // Loads or saves with the busy cursor; the table follows a load.
  bool Load(const std::string& path);
  bool Save(const std::string& path);
  // WM_QUERYENDSESSION: only the questions of a close run. Behind a modal box
  // or dialog no question is put over it: the session may end only when
  // nothing would be lost.
  bool QueryEndSession();
  // The editor fields hold typing that differs from the record they were
  // filled from (also the pending new record, filled empty, once typed into).
  bool EditorDirty() const;
  // The row of the record the typing belongs to; 0 for none.
  int EditorRecordRow() const { return editorFilled_ ? editorRecord_.Row() : 0; }
  // Before anything but the user's own row change replaces the fields: typing
  // that is not in its record yet is offered to it (Yes writes it, refused by
  // the "not enough data" message when a field it needs is empty; No throws
  // it away, or with keepOnNo leaves it in the fields; Cancel keeps it). True
  // when the command may go on.
  bool SettleTyping(bool keepOnNo = false);
  // The question SettleTyping asks.
  std::string TypingQuestion() const;

 private:
  friend class EditHistory;
  friend struct ListOrder;
  friend struct FileRecords;
  void BuildToolBar();
  void BuildPanel();
  void BuildDialogs();
  void WireEvents();
  void OpenWebLink(const char* url);
  // What the document commands work with.
  DocumentContext Documents();
  // The row the editor fields are written into: the record they were filled
  // from, or the current row when they were not filled from a record; -1 for
  // none (the heading row).
  int EditorTargetRow() const;
  // Records the field texts into EditorTargetRow(); false when there is none.
  bool StoreEditorFields();
  // The editor shows the current row as a click on it would, or empty fields
  // when the table holds no records.
  void ShowCurrentRecord();
  // A list that is opened or started anew has no pending record of its own.
  void DropPendingRecord();
  // Loads the list and makes it the open one: its commands, no pending
  // record, the editor on its current row. False when the load failed.
  bool OpenList(const std::string& path);
  // Whether a pending new record may be committed before a command appends:
  // the bytes its texts need (0 when nothing is pending), or nullopt after
  // the "not enough data" message, when the command must stop.
  std::optional<size_t> PendingCommitBytes();
  // The last row becomes current (as a click on it) after rows were appended.
  void SelectLastRow();
  // The fields now show `row` as it is stored (0: no record).
  void NoteEditorFilled(int row);
  // The panel's mark and Change's hint follow the fields.
  void UpdateEditMark();
  // Auto-scroll waits while the user is at the fields: typing not in its
  // record, the keyboard focus in a field, or a dialog of the panel open.
  bool EditorHoldsScroll() const;

  platform::Services& services_;
  std::vector<std::string> args_;
  std::string programDir_;
  DocumentTableModel model_;
  bool quit_ = false;
  bool aboutShownAtStart_ = false;
  int pendingRow_ = -1;  // the row of the pending new record, -1 when it is not known
  // The record the editor fields were filled from, followed by its identity,
  // and the texts it had then.
  bool editorFilled_ = false;
  TrackedRecord editorRecord_{List};
  std::string filledName_, filledPath_, filledComment_;
  int panelDialogs_ = 0;     // dialogs of the panel open (the document file's)
  bool scrollHeld_ = false;  // a tick waited for the user at the fields
};

}  // namespace tavrix
