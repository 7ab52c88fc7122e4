// Our small forms library. A control holds its state and raises its events
// through handler members; setting a value from code raises the change event
// only when the value really changes. A control, a menu item and a timer may
// have a native peer that mirrors the state into a window (forms/win32/);
// without one they are pure state.
//
// One rule for properties: a property has a setter, and the setter tells the
// peer (Peer::Changed), so a change shows at any time. What a native window
// can only take when it is made is a field of a struct named for that
// (Form::CreateOptions, Memo::CreateOptions, ...), given to the constructor
// and kept const: it cannot be changed once the object exists.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/row_change.h"
#include "forms/interaction.h"

namespace tavrix::forms {

class Application;
class Form;
class Control;

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

struct Font {
  std::string name = "MS Sans Serif";
  int size = 8;  // points
  bool bold = false, italic = false, underline = false;
  unsigned color = 0;  // 0x00BBGGRR; 0 = the default text colour
  bool operator==(const Font&) const = default;
};

enum class Align { None, Top, Bottom, Client };

enum class Prop {
  Enabled,
  Visible,
  Text,
  Bounds,
  Font,
  Checked,
  ItemIndex,
  Items,
  Position,
  Range,
  Rows,
  Row,
  TopRow,
  ColWidths,
  Cells,
  Interval,
  Focus,
  WindowState,
  Lines,
  Hint,
  TabStop,
  Align,
  HelpContext,
  Bevelled,    // a panel's sunken edge
  White,       // a panel's white background
  Centered,    // a label's centred text
  HandCursor,  // a label shown as a link
  Default,     // a button that Enter presses
  Flat,        // a button drawn flat
  Picture,     // an image's bitmap resource
  Stretch,     // an image stretched to its bounds
  ShortCut,    // a menu item's key
  SortMark,    // a table's column shown as the one its rows are ordered by
  Timers,      // a timer was made on a form
  Shown,       // a form was shown or hidden
  Front,       // a shown form is asked to come to the front
};

// What restoring a window shows: its normal outer rectangle, and whether it
// comes back maximized.
struct Placement {
  Rect normal;
  bool maximized = false;
};

// A native peer of one control (forms/win32/ implements it).
class Peer {
 public:
  virtual ~Peer() = default;
  virtual void Changed(Prop what) = 0;
  // The window's own value of a property it may change by itself (a list
  // view scrolls to show its selection); nullopt when the state's stands.
  virtual std::optional<int> Read(Prop) const { return std::nullopt; }
  // A form's window: what restoring it shows (its state may be minimized).
  virtual std::optional<Placement> ReadPlacement() const { return std::nullopt; }
  // A control that prints itself: one job titled `title` on the printer's
  // device context (from Interaction::PrintDialog).
  virtual void Print(void* /*printerDc*/, const std::string& /*title*/) {}
};

// What has a peer: controls, menu items and timers. Each tells its peer of
// a change through Notify, the one way model objects reach their windows.
class HasPeer {
 public:
  HasPeer() = default;
  virtual ~HasPeer() = default;
  HasPeer(const HasPeer&) = delete;
  HasPeer& operator=(const HasPeer&) = delete;
  Peer* GetPeer() const { return peer_.get(); }
  void SetPeer(std::unique_ptr<Peer> p) { peer_ = std::move(p); }

 protected:
  void Notify(Prop what) {
    if (peer_) peer_->Changed(what);
  }

 private:
  std::unique_ptr<Peer> peer_;
};

enum class Kind {
  Form,
  Panel,
  ScrollBox,
  GroupBox,
  Label,
  Button,
  SpeedButton,
  Bevel,
  CoolBar,
  ToolBar,
  Edit,
  Memo,
  CheckBox,
  RadioGroup,
  TrackBar,
  StatusBar,
  Table,
  RichEdit,
  Image,
};

class Control : public HasPeer {
 public:
  Control(Control* parent, std::string name, Kind kind);
  ~Control() override;

  const std::string& Name() const { return name_; }
  Kind GetKind() const { return kind_; }
  Control* Parent() const { return parent_; }
  const std::vector<Control*>& Children() const { return children_; }  // tab order
  Form* OwnerForm();

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool Visible() const { return visible_; }
  void SetVisible(bool on);
  // Caption of buttons, labels, group boxes and forms; text of edits.
  const std::string& Text() const { return text_; }
  void SetText(std::string text);  // raises OnChange for edits when it differs
  // The form this control is, or null: a form is the root of its controls.
  virtual Form* AsForm() { return nullptr; }
  const Form* AsForm() const { return const_cast<Control*>(this)->AsForm(); }
  Rect Bounds() const { return bounds_; }
  void SetBounds(Rect r);
  void SetLeft(int v) { SetBounds({v, bounds_.top, bounds_.width, bounds_.height}); }
  void SetWidth(int v) { SetBounds({bounds_.left, bounds_.top, v, bounds_.height}); }
  const Font& GetFont() const { return font_; }
  void SetFont(Font f);
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string h);

  // An aligned control fills its container's top, bottom or what is left
  // (the client area); the container lays its aligned controls out anew.
  Align GetAlign() const { return align_; }
  void SetAlign(Align a);
  // The help topic of F1 on this control; 0: ask the control around it.
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int context);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool on);
  // Containers hold controls and never take the focus themselves.
  virtual bool IsContainer() const { return false; }
  // A control whose caption's key letter reaches it (Form::Mnemonic).
  virtual bool HasMnemonic() const { return false; }
  // What its key letter does; by default the focus goes to the first control
  // after it that can take it (a label names the field after it).
  virtual void MnemonicPressed();
  // The help context of this control or the nearest one around it.
  int EffectiveHelpContext() const;

  void SetFocus();
  bool Focused() const;

  // Events. OnClick is raised by Click() (a user's click or key press).
  std::function<void()> OnClick;
  std::function<void()> OnDblClick;
  std::function<void()> OnChange;
  void Click();     // runs OnClick when enabled
  void DblClick();  // runs OnDblClick when enabled

  // Used by peers to push a user's input into the state before the event.
  void SetTextFromUser(std::string text);

 protected:
  // What follows in a subclass when its text changed, from code or the user.
  virtual void TextChanged() {}
  // What follows in a subclass after its handler ran for a click.
  virtual void Clicked() {}
  // What follows in a subclass when its bounds changed.
  virtual void BoundsChanged(bool /*resized*/) {}

 private:
  Control* parent_;
  std::string name_;
  Kind kind_;
  std::vector<Control*> children_;
  bool enabled_ = true, visible_ = true, tabStop_ = true;
  Align align_ = Align::None;
  int helpContext_ = 0;
  std::string text_;
  Rect bounds_;
  Font font_;
  std::string hint_;
};

class Panel : public Control {
 public:
  Panel(Control* parent, std::string name, Kind kind = Kind::Panel)
      : Control(parent, std::move(name), kind) {}
  bool IsContainer() const override { return true; }
  bool Bevelled() const { return bevelled_; }
  void SetBevelled(bool on);
  bool White() const { return white_; }  // white background instead of the button face
  void SetWhite(bool on);

 private:
  bool bevelled_ = false, white_ = false;
};
class ScrollBox : public Panel {
 public:
  ScrollBox(Control* parent, std::string name) : Panel(parent, std::move(name), Kind::ScrollBox) {}
};
class GroupBox : public Panel {
 public:
  GroupBox(Control* parent, std::string name) : Panel(parent, std::move(name), Kind::GroupBox) {}
  bool HasMnemonic() const override { return true; }
};
class CoolBar : public Panel {
 public:
  struct CreateOptions {
    int bandMinHeight = 36;  // design pixels
  };
  CoolBar(Control* parent, std::string name) : CoolBar(parent, std::move(name), CreateOptions{}) {}
  CoolBar(Control* parent, std::string name, CreateOptions create)
      : Panel(parent, std::move(name), Kind::CoolBar), Create(create) {}
  const CreateOptions Create;
};
class ToolBar : public Panel {
 public:
  // The pictures of its buttons (SpeedButton::Create.imageIndex), as bitmap resources
  // of square pictures side by side, one strip per picture size, each drawn
  // for its size; 0: none of that size (the nearest smaller one is used).
  struct ImageStrips {
    int size16 = 0, size24 = 0, size32 = 0;
  };
  struct CreateOptions {
    int buttonWidth = 30, buttonHeight = 30;  // design pixels
    ImageStrips images;
  };
  ToolBar(Control* parent, std::string name) : ToolBar(parent, std::move(name), CreateOptions{}) {}
  ToolBar(Control* parent, std::string name, CreateOptions create)
      : Panel(parent, std::move(name), Kind::ToolBar), Create(create) {}
  const CreateOptions Create;
};

class Label : public Control {
 public:
  Label(Control* parent, std::string name) : Control(parent, std::move(name), Kind::Label) {
    SetTabStop(false);
  }
  bool HasMnemonic() const override { return true; }
  bool Centered() const { return centered_; }
  void SetCentered(bool on);
  bool HandCursor() const { return handCursor_; }  // a link label: hand cursor, underlined, navy
  void SetHandCursor(bool on);

 private:
  bool centered_ = false, handCursor_ = false;
};

class Button : public Control {
 public:
  Button(Control* parent, std::string name, Kind kind = Kind::Button)
      : Control(parent, std::move(name), kind) {}
  bool HasMnemonic() const override { return true; }
  void MnemonicPressed() override;
  bool IsDefault() const { return default_; }  // Enter presses it
  void SetDefault(bool on);
  bool IsCancel() const { return cancel_; }  // Esc presses it
  void SetCancel(bool on);
  bool Flat() const { return flat_; }
  void SetFlat(bool on);
  // Clicking a button with a result closes the modal form it is on with it.
  ModalResult GetModalResult() const { return modalResult_; }
  void SetModalResult(ModalResult r) { modalResult_ = r; }

 protected:
  void Clicked() override;

 private:
  bool default_ = false, cancel_ = false, flat_ = false;
  ModalResult modalResult_ = ModalResult::None;
};

// A flat toolbar button with a picture (normal and disabled look) and a tooltip.
// Without a picture of its own it shows its caption, drawn in its font. Its
// toolbar places it: its width is the button's (0: the toolbar's), its left,
// top and height are the toolbar's.
class SpeedButton : public Button {
 public:
  struct CreateOptions {
    int imageIndex = -1;  // the picture in its toolbar's image strips; -1: caption only
  };
  SpeedButton(Control* parent, std::string name) : SpeedButton(parent, std::move(name), CreateOptions{}) {}
  SpeedButton(Control* parent, std::string name, CreateOptions create)
      : Button(parent, std::move(name), Kind::SpeedButton), Create(create) {
    SetFlat(true);
    SetTabStop(false);
  }
  const CreateOptions Create;
};

class Bevel : public Control {
 public:
  Bevel(Control* parent, std::string name) : Control(parent, std::move(name), Kind::Bevel) {
    SetTabStop(false);
  }
};

class Edit : public Control {
 public:
  Edit(Control* parent, std::string name, Kind kind = Kind::Edit) : Control(parent, std::move(name), kind) {}

 protected:
  void TextChanged() override;  // raises OnChange
};

class Memo : public Edit {
 public:
  struct CreateOptions {
    bool verticalScroll = true;
  };
  Memo(Control* parent, std::string name) : Memo(parent, std::move(name), CreateOptions{}) {}
  Memo(Control* parent, std::string name, CreateOptions create)
      : Edit(parent, std::move(name), Kind::Memo), Create(create) {}
  const CreateOptions Create;
};

class CheckBox : public Control {
 public:
  CheckBox(Control* parent, std::string name) : Control(parent, std::move(name), Kind::CheckBox) {}
  bool HasMnemonic() const override { return true; }
  void MnemonicPressed() override;  // toggles it
  bool Checked() const { return checked_; }
  // Raises OnClick when the state really changes (from code as from the user).
  void SetChecked(bool on);

 private:
  bool checked_ = false;
};

class RadioGroup : public Control {
 public:
  RadioGroup(Control* parent, std::string name) : Control(parent, std::move(name), Kind::RadioGroup) {}
  bool HasMnemonic() const override { return true; }
  void MnemonicPressed() override;  // takes the focus
  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(std::vector<std::string> items);  // the index stays; no event
  int Columns() const { return columns_; }
  void SetColumns(int n);
  int ItemIndex() const { return index_; }
  void SetItemIndex(int i);  // raises OnClick when it changes

 private:
  std::vector<std::string> items_;
  int columns_ = 1;
  int index_ = -1;
};

class TrackBar : public Control {
 public:
  TrackBar(Control* parent, std::string name) : Control(parent, std::move(name), Kind::TrackBar) {}
  int Min() const { return min_; }
  int Max() const { return max_; }
  // The position is clamped into the new range (raising OnChange when that moves it).
  void SetRange(int min, int max);
  int Position() const { return pos_; }
  void SetPosition(int p);  // clamped to Min..Max; raises OnChange when it changes

 private:
  int min_ = 0, max_ = 10;
  int pos_ = 0;
};

class StatusBar : public Control {
 public:
  StatusBar(Control* parent, std::string name) : Control(parent, std::move(name), Kind::StatusBar) {
    SetTabStop(false);
  }
};

class Image : public Control {
 public:
  Image(Control* parent, std::string name) : Control(parent, std::move(name), Kind::Image) {
    SetTabStop(false);
  }
  int Resource() const { return resource_; }  // bitmap resource id; 0: none
  void SetResource(int id);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool on);

 private:
  int resource_ = 0;
  bool stretch_ = true;
};

// Read-only rich text that can print itself.
class RichEdit : public Control {
 public:
  RichEdit(Control* parent, std::string name) : Control(parent, std::move(name), Kind::RichEdit) {}
  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(std::vector<std::string> lines);
  // Prints the whole content as one job titled `title` on the given printer
  // device context (from Interaction::PrintDialog), through its native peer.
  void Print(void* printerDc, const std::string& title) {
    if (Peer* p = GetPeer()) p->Print(printerDc, title);
  }

 private:
  std::vector<std::string> lines_;
};

// A change of a table's rows, as the table's model tells it.
using TableChange = RowChange;

class Table;

// The data a table shows: it asks for the cells it paints, and the model
// tells the table that views it of every change (Changed).
class TableModel {
 public:
  TableModel() = default;
  TableModel(const TableModel&) = delete;
  TableModel& operator=(const TableModel&) = delete;
  virtual ~TableModel();
  virtual int RowCount() const = 0;  // row 0 is the heading row
  virtual std::string_view CellText(int row, int col) const = 0;
  // A row drawn apart (greyed and struck through), and the note its tooltip
  // gives why; a model tells the table of a change of them as of its cells.
  virtual bool RowMarked(int) const { return false; }
  virtual std::string RowNote(int) const { return {}; }

 protected:
  void Changed(const TableChange& c) const;

 private:
  friend class Table;
  mutable Table* viewer_ = nullptr;  // the table that shows this model
};

// A virtual grid view of a TableModel with one fixed heading row (while the
// model has more than one row), whole-row selection and user-sized columns.
// It follows the changes its model tells it of.
class Table : public Control {
 public:
  struct CreateOptions {
    int rowHeight = 20;  // design pixels
  };
  Table(Control* parent, std::string name, int columns)
      : Table(parent, std::move(name), columns, CreateOptions{}) {}
  Table(Control* parent, std::string name, int columns, CreateOptions create);
  ~Table() override;
  void SetModel(const TableModel* m);
  const TableModel* Model() const { return model_; }
  int RowCount() const { return model_ ? model_->RowCount() : 1; }
  bool HeadingFixed() const { return RowCount() > 1; }
  int FixedRows() const { return HeadingFixed() ? 1 : 0; }

  int Row() const { return row_; }
  // Makes `r` current (clamped to the rows that can be current) and shows it;
  // raises OnRowChanged when the row really changes.
  void SetRow(int r);
  // Sets the selection without raising OnRowChanged.
  void SelectRow(int r);
  // The first row under the heading in view: the window's, when there is one,
  // since it scrolls by itself to show the current row.
  int TopRow() const;
  int RequestedTopRow() const { return top_; }  // what SetTopRow last asked for
  void SetTopRow(int r);
  // Tells the view of a change of the model's rows, for a model that does
  // not tell it itself: RowsChanged for any change (the current row is kept
  // when it still exists, otherwise the last row becomes current; no event),
  // CellsChanged for the texts of one row (0: the headings).
  void RowsChanged();
  void CellsChanged(int row);
  // The change the table was told of last, for its peer.
  const TableChange& LastChange() const { return change_; }
  // What the tooltip over a cell says: the cell's whole text when `cut` (it
  // is shown cut off), then the row's note; empty for no tooltip.
  std::string TipText(int row, int col, bool cut) const;
  bool RowMarked(int row) const { return model_ && row > 0 && row < RowCount() && model_->RowMarked(row); }

  int ColumnCount() const { return static_cast<int>(widths_.size()); }
  int ColWidth(int c) const { return widths_[static_cast<size_t>(c)]; }
  void SetColWidth(int c, int w);
  const CreateOptions Create;

  // A click on a row (user) and a keyboard move of the current row.
  std::function<void()> OnRowChanged;  // the current row changed by code or keys
  // Used by peers: a user's click on row r (raises OnClick after the row is set,
  // also when r is already current).
  void UserClick(int r);
  void UserMoveTo(int r);  // keys: SetRow then OnClick-equivalent via OnRowChanged
  // Called by peers after the user dragged a column border.
  void SetColWidthFromUser(int c, int w) { widths_[static_cast<size_t>(c)] = w; }

  // A click on a column's heading (the user's, through the peer): raises
  // OnColumnClick with the column.
  std::function<void(int col)> OnColumnClick;
  void UserColumnClick(int col);
  // The sort mark a column's heading shows: the rows are in the order of
  // that column (-1: none), ascending or descending. Any change of the rows
  // the model tells of takes it away: it shows only while the order holds.
  enum class SortMark { None, Ascending, Descending };
  void SetSortMark(int col, SortMark mark);
  int SortColumn() const { return sortCol_; }
  SortMark SortDirection() const { return sortMark_; }
  // The context menu is asked for (a right click, Shift+F10, the menu key) at
  // (x, y), design pixels in the table's client area: `row` is the record row
  // it is for, 0 when it is for none (below the last row). A peer makes a
  // right-clicked row current first, as a left click does (UserClick).
  std::function<void(int row, int x, int y)> OnContextMenu;
  void UserContextMenu(int row, int x, int y);

 private:
  friend class TableModel;
  void Follow(const TableChange& c);
  int Clamp(int r) const;
  const TableModel* model_ = nullptr;
  int row_ = 0, top_ = 0;
  std::vector<int> widths_;
  TableChange change_;
  int sortCol_ = -1;
  SortMark sortMark_ = SortMark::None;
};

// Shortcut keys: a virtual-key code with modifiers.
struct ShortCut {
  int key = 0;  // Windows virtual-key code; 0 = none
  bool ctrl = false, shift = false, alt = false;
  bool operator==(const ShortCut&) const = default;
};
namespace keys {
inline constexpr int Return = 0x0D, Escape = 0x1B, Insert = 0x2D, Delete = 0x2E, F1 = 0x70, F4 = 0x73,
                     F5 = 0x74;
}
// The key as menus and hints name it: "Ctrl+Shift+S", "Enter", "Ins", "Alt+F4"; empty for none.
std::string ShortCutText(const ShortCut& sc);

class MenuItem : public HasPeer {
 public:
  MenuItem(std::string name, std::string caption, ShortCut sc = {});
  const std::string& Name() const { return name_; }
  const std::string& Caption() const { return caption_; }
  bool IsSeparator() const { return caption_ == "-"; }
  void SetCaption(std::string caption);  // shown at once
  ShortCut GetShortCut() const { return shortcut_; }
  void SetShortCut(ShortCut sc);  // shown at once, and the key is this one from now on
  // The shortcut gives way to a focused edit field, which keeps the key for
  // itself (Ctrl+Z undoes the typing there).
  bool editKeysFirst = false;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // The help topic of F1 while the item is highlighted in its open menu; 0:
  // the window's own, as F1 gives there. Read at that F1, so a change holds at once.
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int context);
  std::function<void()> OnClick;
  void Click();  // runs OnClick when enabled
  MenuItem& Add(std::unique_ptr<MenuItem> item);
  MenuItem& Add(std::string name, std::string caption, ShortCut sc = {});
  const std::vector<std::unique_ptr<MenuItem>>& Items() const { return items_; }
  MenuItem* Parent() const { return parent_; }

 private:
  std::string name_, caption_;
  ShortCut shortcut_;
  bool enabled_ = true;
  int helpContext_ = 0;
  MenuItem* parent_ = nullptr;
  std::vector<std::unique_ptr<MenuItem>> items_;
};

// A menu that pops up beside a control (its context menu). Its items are
// those added to it; OnPopup runs just before it shows (to enable and disable
// them), and the item the user chose runs after it has closed.
class PopupMenu : public MenuItem {
 public:
  explicit PopupMenu(std::string name) : MenuItem(std::move(name), "") {}
  std::function<void()> OnPopup;
  // Shows the menu at (x, y), design pixels in `at`'s client area, through
  // the application's interaction service; false when nothing was chosen.
  bool Popup(Control& at, int x, int y);
};

class MainMenu : public MenuItem {
 public:
  MainMenu() : MenuItem("MainMenu", "") {}
  // The item whose shortcut this is (enabled or not), searched in menu order.
  MenuItem* FindShortCut(const ShortCut& sc);
  // Whether a top-level item's caption has this key letter (any case).
  bool HasMnemonic(char letter) const;
};

// A timer belongs to the form it is made on (a member of it, or made after it
// and gone before it): it ticks while that form has its window, made before
// or after the timer.
class Timer : public HasPeer {
 public:
  Timer(Form& owner, std::string name);
  ~Timer() override;
  int Interval() const { return interval_; }
  void SetInterval(int ms);  // 0 stops; a different value restarts the count
  std::function<void()> OnTimer;
  void Tick();  // runs OnTimer while running

 private:
  Form& owner_;
  std::string name_;
  int interval_ = 0;
};

// The key letter of a caption: the character after a single "&" ("&&" shows
// one ampersand), lower-cased by the CP1251 rules; 0 when there is none.
char MnemonicOf(std::string_view caption);

enum class WindowState { Normal, Maximized, Minimized };
enum class BorderStyle { Sizeable, Dialog, DialogNoIcons };

class Form : public Control {
 public:
  // Taken when the native window is made (Application::CreateForm, the first
  // Show or modal showing).
  struct CreateOptions {
    int clientWidth = 0, clientHeight = 0;  // design client size; 0 = use Bounds
    // The smallest client size the user can size the window to, in design
    // pixels; 0 = no limit.
    int minClientWidth = 0, minClientHeight = 0;
    bool centerOnScreen = false;
    bool stayOnTop = false;
    BorderStyle border = BorderStyle::Sizeable;
    MainMenu* menu = nullptr;
  };
  Form(Application& app, std::string name) : Form(app, std::move(name), CreateOptions{}) {}
  Form(Application& app, std::string name, CreateOptions create);
  ~Form() override;
  Application& App() const { return app_; }
  Form* AsForm() override { return this; }
  bool IsContainer() const override { return true; }

  const CreateOptions Create;
  MainMenu* Menu() const { return Create.menu; }
  // The timers made on this form, in the order they were made.
  const std::vector<Timer*>& Timers() const { return timers_; }

  WindowState State() const { return state_; }
  void SetState(WindowState s);

  // The DPI of the screen the window is on; before it has a window (and
  // headless), the backend's screen DPI. The form's own Bounds are screen
  // pixels (what the window reports and the settings keep); the sizes of its
  // controls and its ClientWidth/ClientHeight are design pixels (forms/dpi.h).
  int Dpi() const;
  void SetDpiFromBackend(int dpi) { dpi_ = dpi; }

  // What restoring the window shows: its normal outer rectangle, and whether
  // it comes back maximized (a window minimized from maximized does). With a
  // native window the backend answers; without one it is the bounds and the
  // state the form had before it was minimized.
  using Placement = forms::Placement;
  Placement RestorePlacement() const;

  // Events. OnCreate is raised once by Application::CreateForm.
  std::function<void()> OnCreate, OnShow, OnResize, OnClose;
  // The user came back to the window (it became the active one). Raised
  // after the activation is complete, as a command of its own.
  std::function<void()> OnActivate;
  std::function<bool()> OnCloseQuery;  // true: may close
  // The session is ending (log-off, shut-down): true lets it end. The
  // window is not closed through OnCloseQuery / OnClose then.
  std::function<bool()> OnQueryEndSession;
  // Files dropped onto the window from another program: their full paths
  // (CP1251), in the order given. A window accepts dropped files only when
  // this is set before it is made.
  std::function<void(const std::vector<std::string>& paths)> OnDropFiles;
  // Files dropped from outside: OnDropFiles, unless a modal box or dialog is
  // up (the drop is refused then). True when they were taken.
  bool DropFiles(const std::vector<std::string>& paths);

  void Show();  // non-modal; brings it forward when already shown
  void Hide();
  bool Showing() const { return showing_; }
  // Asks the form to close: OnCloseQuery, then OnClose and hiding; closing
  // the application's main form ends the application. Returns true when it
  // closed.
  bool Close();

  Control* ActiveControl() const { return active_; }
  void SetActiveControl(Control* c);
  // A control can take the focus when it is a tab stop that is no container,
  // and it and every control around it are enabled and visible.
  static bool CanFocus(const Control& c);
  // The first control in tab order that can take the focus, or null. Once
  // the form's show handler has run, the focus goes to the control that
  // handler gave it, or else to this one.
  Control* FirstFocusable();
  // The first control after `c` in tab order (round again) that can take the focus.
  Control* NextFocusable(const Control& c);

  // Mnemonics: Alt+letter (and in a dialog a plain letter where the focused
  // control takes no characters) reaches the control whose caption has that
  // key letter: the first enabled, visible one after the focused control in
  // tab order, round again, so equal letters take turns. A button is pressed,
  // a check box toggles, both taking the focus; a radio group takes the
  // focus; a group box or a label passes it to the first control in it or
  // after it. MnemonicTarget gives that control (null for none); Mnemonic
  // acts on it and returns false when no control has the letter.
  Control* MnemonicTarget(char letter);
  bool Mnemonic(char letter);

  // Keys: menu shortcuts first (a disabled item swallows its key), then
  // Enter / Esc for the default and cancel buttons, then F1 for help.
  // Returns true when the key was used.
  bool KeyDown(const ShortCut& key);
  // F1 while an item of the form's open menu is highlighted (told by the
  // backend): the item's help context, or the window's own as F1 gives it
  // elsewhere; nullptr (no item, or one that opens a submenu) the window's own.
  void MenuItemHelp(const MenuItem* item);
  // Called by the backend after a user resize.
  void ResizedByUser(Rect outer);

  // The modal showing, the same for every interaction service: the result
  // is cleared, the form shown, `loop` runs (the native message loop, or a
  // test playing the user) with its messages as commands of their own, and
  // the form is hidden again. A button with a modal result sets it and
  // closes the form; Close() while modal sets Cancel unless a result is set.
  ModalResult RunModal(const std::function<void()>& loop);
  bool InModalLoop() const { return inModalLoop_; }
  ModalResult GetModalResult() const { return modalResult_; }
  void SetModalResult(ModalResult r) { modalResult_ = r; }

 protected:
  void BoundsChanged(bool resized) override;  // raises OnResize

 private:
  friend class Timer;
  int WindowHelpContext() const;  // F1's: the active control's, else the form's
  Application& app_;
  std::vector<Timer*> timers_;
  WindowState state_ = WindowState::Normal;
  bool restoresMaximized_ = false;  // the state before a minimize was Maximized
  bool showing_ = false;
  int dpi_ = 0;  // 0: no window yet
  bool inModalLoop_ = false;
  ModalResult modalResult_ = ModalResult::None;
  Control* active_ = nullptr;
  int focusRequests_ = 0;  // SetActiveControl calls, to see whether a show handler chose the focus

  // Only the application makes forms (Application::CreateForm completes the
  // class with this): a form on the stack would take its window down after
  // its controls had gone.
  virtual void MadeByApplication() = 0;
};

}  // namespace tavrix::forms
