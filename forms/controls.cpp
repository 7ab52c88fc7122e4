/*
 * Keeps the state of controls, menus, timers and forms, with or without native windows. A typical
 * setter ignores an equal value, stores a new one, tells the peer through Notify and only then
 * runs a handler, so the handler finds state and window in step. Input travels the other way,
 * through calls such as Click, UserClick and KeyDown. Controls form a tree whose child order is
 * the tab order, and the Form at its root walks that tree for focus, mnemonics and default
 * buttons. The Application lists the forms and leads them to the backend, which makes, runs and
 * destroys their windows.
 */
#include "forms/controls.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/cp1251.h"
#include "forms/application.h"
#include "forms/events.h"

namespace tavrix::forms {

// The order in which controls are constructed becomes the tab order, because each one appends
// itself to its parent's list. That list holds plain pointers and owns nothing.
Control::Control(Control* parent, std::string name, Kind kind)
    : parent_(parent), name_(std::move(name)), kind_(kind) {
  if (parent_) parent_->children_.push_back(this);
}

// Reaches into the parent's list, so a child has to be destroyed before its parent.
Control::~Control() {
  if (parent_) {
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  }
}

// Null when the topmost control is not a form; callers test for that before they use the result.
Form* Control::OwnerForm() {
  Control* c = this;
  while (c->parent_) c = c->parent_;
  return c->AsForm();
}

void Control::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  Notify(Prop::Enabled);
}

void Control::SetVisible(bool on) {
  if (visible_ == on) return;
  visible_ = on;
  Notify(Prop::Visible);
}

void Control::SetText(std::string text) {
  if (text_ == text) return;
  text_ = std::move(text);
  Notify(Prop::Text);
  TextChanged();
}

// Does not notify the peer, unlike SetText: the text came from the window, which shows it already.
// TextChanged still follows, so an edit raises OnChange for typing as it does for code.
void Control::SetTextFromUser(std::string text) {
  if (text_ == text) return;
  text_ = std::move(text);
  TextChanged();
}

void Edit::TextChanged() { RunHandler(OnChange); }

// A pure move reaches the peer but counts as no resize: going from {0, 0, 100, 20} to {5, 0, 100,
// 20} calls BoundsChanged(false), and a form then raises no OnResize.
void Control::SetBounds(Rect r) {
  if (bounds_ == r) return;
  const bool resized = r.width != bounds_.width || r.height != bounds_.height;
  bounds_ = r;
  Notify(Prop::Bounds);
  BoundsChanged(resized);
}

void Control::SetTabStop(bool on) {
  if (tabStop_ == on) return;
  tabStop_ = on;
  Notify(Prop::TabStop);
}

void Control::SetAlign(Align a) {
  if (align_ == a) return;
  align_ = a;
  Notify(Prop::Align);
}

void Control::SetHelpContext(int context) {
  if (helpContext_ == context) return;
  helpContext_ = context;
  Notify(Prop::HelpContext);
}

void Control::SetFont(Font f) {
  if (font_ == f) return;
  font_ = std::move(f);
  Notify(Prop::Font);
}

void Control::SetHint(std::string h) {
  if (hint_ == h) return;
  hint_ = std::move(h);
  Notify(Prop::Hint);
}

int Control::EffectiveHelpContext() const {
  for (const Control* c = this; c; c = c->parent_)
    if (c->helpContext_ != 0) return c->helpContext_;
  return 0;
}

void Control::SetFocus() {
  if (Form* f = OwnerForm()) f->SetActiveControl(this);
}

bool Control::Focused() const {
  const Control* c = this;
  while (c->parent_) c = c->parent_;
  const Form* f = c->AsForm();
  return f && f->ActiveControl() == this;
}

void Control::Click() {
  if (!enabled_) return;
  // A command that failed leaves a modal form open.
  if (!RunHandler(OnClick)) return;
  // Runs on this control after its handler has returned, so an OnClick handler must not destroy
  // the control it was raised for.
  Clicked();
}

void Control::MnemonicPressed() {
  if (Form* f = OwnerForm())
    if (Control* next = f->NextFocusable(*this)) next->SetFocus();
}

void Panel::SetBevelled(bool on) {
  if (bevelled_ == on) return;
  bevelled_ = on;
  Notify(Prop::Bevelled);
}

void Panel::SetWhite(bool on) {
  if (white_ == on) return;
  white_ = on;
  Notify(Prop::White);
}

void Label::SetCentered(bool on) {
  if (centered_ == on) return;
  centered_ = on;
  Notify(Prop::Centered);
}

void Label::SetHandCursor(bool on) {
  if (handCursor_ == on) return;
  handCursor_ = on;
  Notify(Prop::HandCursor);
}

void Button::SetDefault(bool on) {
  if (default_ == on) return;
  default_ = on;
  Notify(Prop::Default);
}

void Button::SetCancel(bool on) { cancel_ = on; }  // nothing of it shows: Esc asks the form

void Button::SetFlat(bool on) {
  if (flat_ == on) return;
  flat_ = on;
  Notify(Prop::Flat);
}

void Button::Clicked() {
  if (modalResult_ == ModalResult::None) return;
  if (Form* f = OwnerForm(); f && f->InModalLoop()) {
    // Has to come before Close, which fills in Cancel when it finds the result still None.
    f->SetModalResult(modalResult_);
    f->Close();
  }
}

// The click does not depend on the focus: a speed button is no tab stop by default, so it is
// pressed while the focus stays where it was.
void Button::MnemonicPressed() {
  if (Form::CanFocus(*this)) SetFocus();
  Click();
}

void CheckBox::MnemonicPressed() {
  if (Form::CanFocus(*this)) SetFocus();
  SetChecked(!Checked());
}

void RadioGroup::MnemonicPressed() {
  if (Form::CanFocus(*this)) SetFocus();
}

void Image::SetResource(int id) {
  if (resource_ == id) return;
  resource_ = id;
  Notify(Prop::Picture);
}

void Image::SetStretch(bool on) {
  if (stretch_ == on) return;
  stretch_ = on;
  Notify(Prop::Stretch);
}

void Control::DblClick() {
  if (enabled_) RunHandler(OnDblClick);
}

void CheckBox::SetChecked(bool on) {
  if (checked_ == on) return;
  checked_ = on;
  Notify(Prop::Checked);
  RunHandler(OnClick);
}

void RadioGroup::SetItems(std::vector<std::string> items) {
  if (items_ == items) return;
  items_ = std::move(items);
  Notify(Prop::Items);
}

void RadioGroup::SetColumns(int n) {
  if (columns_ == n) return;
  columns_ = n;
  Notify(Prop::Items);
}

void RadioGroup::SetItemIndex(int i) {
  if (index_ == i) return;
  index_ = i;
  Notify(Prop::ItemIndex);
  RunHandler(OnClick);
}

void TrackBar::SetRange(int min, int max) {
  // std::clamp in SetPosition needs a lower bound no greater than the upper one. SetRange(5, 3)
  // therefore becomes 5..5, and a position of 0 then moves to 5 and raises OnChange.
  if (max < min) max = min;
  if (min_ == min && max_ == max) return;
  min_ = min;
  max_ = max;
  Notify(Prop::Range);
  // Comes after the peer has heard of the new range, so a position the range forces is never sent
  // to a window that still has the old limits.
  SetPosition(pos_);
}

void TrackBar::SetPosition(int p) {
  p = std::clamp(p, min_, max_);
  if (pos_ == p) return;
  pos_ = p;
  Notify(Prop::Position);
  RunHandler(OnChange);
}

// Has no test for equal lines, so each call makes the peer take the content again.
void RichEdit::SetLines(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  Notify(Prop::Lines);
}

// A model may go before its table. The table is left without a model and then counts a single row,
// as RowCount gives 1 for none.
TableModel::~TableModel() {
  if (viewer_) viewer_->model_ = nullptr;
}

void TableModel::Changed(const TableChange& c) const {
  if (viewer_) viewer_->Follow(c);
}

Table::Table(Control* parent, std::string name, int columns, CreateOptions create)
    : Control(parent, std::move(name), Kind::Table),
      Create(create),
      widths_(static_cast<size_t>(columns), 64) {}

Table::~Table() {
  if (model_) model_->viewer_ = nullptr;
}

// Keeps the link one to one: the old model forgets this table, and a table that showed the new
// model before loses it. Otherwise a model would report its changes to one table while another
// still read from it.
void Table::SetModel(const TableModel* m) {
  if (model_) model_->viewer_ = nullptr;
  model_ = m;
  if (model_) {
    if (model_->viewer_ && model_->viewer_ != this) model_->viewer_->model_ = nullptr;
    model_->viewer_ = this;
  }
  // Needs the new model in place, since Clamp counts its rows. The row may move here without
  // OnRowChanged. The empty change stored next is the same one RowsChanged sends.
  row_ = Clamp(row_);
  change_ = {};
  Notify(Prop::Rows);
}

// With 5 rows the heading is fixed and the range is 1..4; with the heading alone it is 0..0. The
// inner max keeps the upper bound from falling below the lower one when a model reports no rows at
// all.
int Table::Clamp(int r) const {
  const int first = FixedRows();
  const int last = RowCount() - 1;
  return std::clamp(r, first, std::max(first, last));
}

void Table::SetRow(int r) {
  // Clamping before the comparison makes a request past the end harmless: with 5 rows and row 4
  // current, SetRow(99) becomes 4 and raises nothing.
  r = Clamp(r);
  if (r == row_) return;
  row_ = r;
  Notify(Prop::Row);
  RunHandler(OnRowChanged);
}

void Table::SelectRow(int r) {
  r = Clamp(r);
  if (r == row_) return;
  row_ = r;
  Notify(Prop::Row);
}

int Table::TopRow() const {
  if (const Peer* p = GetPeer())
    if (const std::optional<int> shown = p->Read(Prop::TopRow)) return *shown;
  return top_;
}

void Table::SetTopRow(int r) {
  r = std::clamp(r, FixedRows(), std::max(FixedRows(), RowCount() - 1));
  // Compares with the row really in view, not with top_: if top_ is 1 but the window has scrolled
  // to 7, SetTopRow(1) must still notify. It is read before top_ changes because TopRow falls back
  // to top_ without a peer's answer, and would then match every time.
  const bool shown = r == TopRow();
  top_ = r;
  if (!shown) Notify(Prop::TopRow);
}

void Table::Follow(const TableChange& c) {
  // Stored before any Notify below, because the peer learns what changed through LastChange.
  change_ = c;
  // The rows are no longer known to be in order (the headings' texts aside).
  if (!(c.kind == TableChange::Kind::Cells && c.row == 0 && c.count == 1) &&
      c.kind != TableChange::Kind::Marks)
    SetSortMark(-1, SortMark::None);
  // Changed texts or marks leave the number of rows alone, so the current and top rows need no
  // clamping and the peer only has to refresh cells.
  if (c.kind == TableChange::Kind::Cells || c.kind == TableChange::Kind::Marks) {
    Notify(Prop::Cells);
    return;
  }
  row_ = Clamp(row_);
  top_ = std::clamp(top_, FixedRows(), std::max(FixedRows(), RowCount() - 1));
  Notify(Prop::Rows);
}

void Table::RowsChanged() { Follow({}); }

void Table::CellsChanged(int row) { Follow({TableChange::Kind::Cells, row, 1}); }

// With `cut` set, a cell "Long name" in a row noted "Removed" gives both, separated by a line
// break; without it, only "Removed". The range test comes first so that the model is never asked
// for a cell it does not have, and the heading row is never asked for a note.
std::string Table::TipText(int row, int col, bool cut) const {
  if (!model_ || row < 0 || row >= RowCount() || col < 0 || col >= ColumnCount()) return {};
  std::string tip = cut ? std::string(model_->CellText(row, col)) : std::string();
  const std::string note = row > 0 ? model_->RowNote(row) : std::string();
  if (!note.empty()) tip += (tip.empty() ? "" : "\r\n") + note;
  return tip;
}

void Table::SetColWidth(int c, int w) {
  if (widths_[static_cast<size_t>(c)] == w) return;
  widths_[static_cast<size_t>(c)] = w;
  Notify(Prop::ColWidths);
}

// A click on the current row raises OnClick; a click on another row goes through SetRow and raises
// OnRowChanged instead. One click never raises both from here.
void Table::UserClick(int r) {
  if (!Enabled()) return;
  if (r < FixedRows() || r >= RowCount()) return;  // the fixed heading row
  if (r == row_) {
    RunHandler(OnClick);
  } else {
    SetRow(r);
  }
}

void Table::UserColumnClick(int col) {
  if (!Enabled() || col < 0 || col >= ColumnCount() || !OnColumnClick) return;
  RunHandler([&] { OnColumnClick(col); });
}

void Table::SetSortMark(int col, SortMark mark) {
  // Brings the two ways of saying "no mark" to one form, so the comparison below recognises them
  // as equal. SetSortMark(3, SortMark::None) on an unmarked table thus notifies nobody.
  if (col < 0 || mark == SortMark::None) col = -1, mark = SortMark::None;
  if (col == sortCol_ && mark == sortMark_) return;
  sortCol_ = col;
  sortMark_ = mark;
  Notify(Prop::SortMark);
}

void Table::UserMoveTo(int r) {
  if (Enabled()) SetRow(r);
}

void Table::UserContextMenu(int row, int x, int y) {
  if (!Enabled()) return;
  // A row past the end becomes 0 as well, so a handler gets either an existing record row or 0.
  if (row < 1 || row >= RowCount()) row = 0;  // the heading row is no record
  RunHandler([&] {
    if (OnContextMenu) OnContextMenu(row, x, y);
  });
}

MenuItem::MenuItem(std::string name, std::string caption, ShortCut sc)
    : name_(std::move(name)), caption_(std::move(caption)), shortcut_(sc) {}

void MenuItem::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  Notify(Prop::Enabled);
}

void MenuItem::SetCaption(std::string caption) {
  if (caption_ == caption) return;
  caption_ = std::move(caption);
  Notify(Prop::Text);
}

void MenuItem::SetShortCut(ShortCut sc) {
  if (shortcut_ == sc) return;
  shortcut_ = sc;
  Notify(Prop::ShortCut);
}

void MenuItem::SetHelpContext(int context) { helpContext_ = context; }

void MenuItem::Click() {
  if (enabled_) RunHandler(OnClick);
}

// Takes ownership of the item. The returned reference stays valid as more items are added, because
// the vector moves only the owning pointers, not the items.
MenuItem& MenuItem::Add(std::unique_ptr<MenuItem> item) {
  item->parent_ = this;
  items_.push_back(std::move(item));
  return *items_.back();
}

MenuItem& MenuItem::Add(std::string name, std::string caption, ShortCut sc) {
  return Add(std::make_unique<MenuItem>(std::move(name), std::move(caption), sc));
}

// Modifiers come in the fixed order Ctrl, Shift, Alt. Letters and digits have virtual-key codes
// equal to their characters; function keys are counted from F1, so 0x74 gives 0x74 - 0x70 + 1 = 5,
// "F5". A key without a name here shows as "?".
std::string ShortCutText(const ShortCut& sc) {
  if (sc.key == 0) return {};
  std::string s;
  if (sc.ctrl) s += "Ctrl+";
  if (sc.shift) s += "Shift+";
  if (sc.alt) s += "Alt+";
  const int vk = sc.key;
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return s + static_cast<char>(vk);
  if (vk >= keys::F1 && vk < keys::F1 + 12) return s + "F" + std::to_string(vk - keys::F1 + 1);
  static constexpr std::pair<int, const char*> kNames[] = {
      {keys::Return, "Enter"}, {keys::Insert, "Ins"}, {0x2E, "Del"},  {keys::Escape, "Esc"}, {0x08, "BkSp"},
      {0x20, "Space"},         {0x09, "Tab"},         {0x24, "Home"}, {0x23, "End"},         {0x21, "PgUp"},
      {0x22, "PgDn"},          {0x26, "Up"},          {0x28, "Down"}, {0x25, "Left"},        {0x27, "Right"},
  };
  for (const auto& [key, name] : kNames)
    if (key == vk) return s + name;
  return s + "?";
}

// Searches depth first, an item before its submenu, so the earlier of two items with the same
// shortcut wins. Disabled items are found too, which lets KeyDown swallow their key.
static MenuItem* FindIn(MenuItem& m, const ShortCut& sc) {
  for (auto& it : m.Items()) {
    if (it->GetShortCut().key != 0 && it->GetShortCut() == sc) return it.get();
    if (MenuItem* f = FindIn(*it, sc)) return f;
  }
  return nullptr;
}

bool PopupMenu::Popup(Control& at, int x, int y) {
  Form* form = at.OwnerForm();
  if (!form) return false;
  // Has to run before the menu is tracked, since this handler sets which items are enabled. The
  // item chosen is clicked only once TrackPopup has returned.
  RunHandler(OnPopup);
  MenuItem* chosen = form->App().UI().TrackPopup(*this, at, x, y);
  if (!chosen || !chosen->Enabled()) return false;
  chosen->Click();
  return true;
}

MenuItem* MainMenu::FindShortCut(const ShortCut& sc) { return sc.key ? FindIn(*this, sc) : nullptr; }

// The form's list lets a window made later find this timer, while the notification reaches a
// window that exists already.
Timer::Timer(Form& owner, std::string name) : owner_(owner), name_(std::move(name)) {
  owner_.timers_.push_back(this);
  owner_.Notify(Prop::Timers);
}

Timer::~Timer() {
  auto& t = owner_.timers_;
  t.erase(std::remove(t.begin(), t.end(), this), t.end());
}

void Timer::Tick() {
  // A tick that still arrives after SetInterval(0) is dropped here.
  if (interval_ != 0) RunHandler(OnTimer);
}

// In "Save && &Exit" the doubled ampersand is skipped as a pair, and the next one gives 'e'. An
// ampersand at the very end has no letter after it and is ignored.
char MnemonicOf(std::string_view caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;  // "&&": an ampersand shown as it is
      continue;
    }
    return static_cast<char>(LowerCp1251(static_cast<unsigned char>(caption[i + 1])));
  }
  return 0;
}

// MnemonicOf gives 0 for a caption without a key letter, so a letter of 0 has to be refused or it
// would match such captions.
bool MainMenu::HasMnemonic(char letter) const {
  const char want = static_cast<char>(LowerCp1251(static_cast<unsigned char>(letter)));
  for (auto& it : Items())
    if (want && !it->IsSeparator() && MnemonicOf(it->Caption()) == want) return true;
  return false;
}

void Timer::SetInterval(int ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Notify(Prop::Interval);
}

Form::Form(Application& app, std::string name, CreateOptions create)
    : Control(nullptr, std::move(name), Kind::Form), Create(create), app_(app) {
  app_.RegisterForm(this);
}

// FormDeleter has already asked the backend to destroy the window when it deletes a form, so
// Destroy must accept a form whose window is gone.
Form::~Form() {
  app_.GetBackend().Destroy(*this);
  app_.UnregisterForm(this);
}

void Form::SetState(WindowState s) {
  if (state_ == s) return;
  // Minimizing keeps what restoring goes back to.
  if (s != WindowState::Minimized) restoresMaximized_ = s == WindowState::Maximized;
  state_ = s;
  Notify(Prop::WindowState);
}

int Form::Dpi() const { return dpi_ > 0 ? dpi_ : app_.GetBackend().ScreenDpi(); }

Form::Placement Form::RestorePlacement() const {
  if (const Peer* p = GetPeer())
    if (std::optional<Placement> shown = p->ReadPlacement()) return *shown;
  return {Bounds(), restoresMaximized_};
}

void Form::BoundsChanged(bool resized) {
  if (resized) RunHandler(OnResize);
}

void Form::Show() {
  app_.GetBackend().Realize(*this);
  if (showing_) {
    Notify(Prop::Front);
    return;
  }
  // Set before OnShow runs, so that a handler that closes the form finds it showing and Hide takes
  // effect.
  showing_ = true;
  SetVisible(true);
  Notify(Prop::Shown);
  // Comparing active_ before and after would miss a handler that sets the focus to the control
  // that is active already. SetActiveControl counts even such a call, so the counter shows that
  // the handler chose.
  const int requests = focusRequests_;
  RunHandler(OnShow);
  // The show handler may have disabled the control that had the focus, or
  // enabled an earlier one: the focus is chosen now.
  const bool chosen = focusRequests_ != requests && active_ && CanFocus(*active_);
  Control* target = chosen ? active_ : FirstFocusable();
  if (!showing_ || !target) return;  // closed by its own show handler; or nothing to focus
  active_ = nullptr;                 // the peer takes the focus even when the control kept it
  SetActiveControl(target);
}

void Form::Hide() {
  if (!showing_) return;
  showing_ = false;
  Notify(Prop::Shown);
}

ModalResult Form::RunModal(const std::function<void()>& loop) {
  modalResult_ = ModalResult::None;
  const ModalScope up(this);
  // Set before Show, so a Close from the show handler already counts as modal and leaves Cancel as
  // the result.
  inModalLoop_ = true;
  Show();
  if (loop) {
    // What happens while the form is open comes from its modal loop:
    // commands of their own, each behind the event barrier.
    DispatchScope modalLoop;
    loop();
  }
  inModalLoop_ = false;
  Hide();  // the loop ended while it was open (the run ended), or it is hidden already
  return modalResult_;
}

bool Form::Close() {
  // Behind a modal box or dialog the request waits for it: no question is
  // put over another, and the box goes on to act on what it asked about.
  if (!MayCloseNow(*this)) return false;
  // A question that failed keeps the form open.
  if (OnCloseQuery && !RunQuery(OnCloseQuery, false)) return false;
  // Decided only after the close query has agreed, so a refused close does not leave Cancel
  // behind. It precedes OnClose, whose handler can therefore read the final result.
  if (inModalLoop_ && modalResult_ == ModalResult::None) modalResult_ = ModalResult::Cancel;
  RunHandler(OnClose);
  Hide();
  if (app_.MainForm() == this) app_.Terminate();
  return true;
}

bool Form::DropFiles(const std::vector<std::string>& paths) {
  if (!OnDropFiles || paths.empty() || ModalUp()) return false;
  OnDropFiles(paths);
  return true;
}

// Does not check whether the control can take the focus; callers that need that ask CanFocus
// first. Null clears the active control without telling a peer.
void Form::SetActiveControl(Control* c) {
  ++focusRequests_;
  if (active_ == c) return;
  active_ = c;
  if (c && c->GetPeer()) c->GetPeer()->Changed(Prop::Focus);
}

// Enabled and visible, and so is every control around it up to the form.
static bool Reachable(const Control& c) {
  // The walk stops at the form, whose own Enabled and Visible do not count.
  for (const Control* p = &c; p && !p->AsForm(); p = p->Parent())
    if (!p->Enabled() || !p->Visible()) return false;
  return true;
}

bool Form::CanFocus(const Control& c) { return !c.IsContainer() && c.TabStop() && Reachable(c); }

// Every control of a form in tab order: each one followed by those inside it.
static void InTabOrder(Control& c, std::vector<Control*>& out) {
  // A panel holding two edits, followed by a button, gives panel, edit, edit, button. Containers
  // are listed too; CanFocus filters them out later.
  for (Control* child : c.Children()) {
    out.push_back(child);
    InTabOrder(*child, out);
  }
}

Control* Form::FirstFocusable() {
  std::vector<Control*> all;
  InTabOrder(*this, all);
  for (Control* c : all)
    if (CanFocus(*c)) return c;
  return nullptr;
}

Control* Form::NextFocusable(const Control& c) {
  std::vector<Control*> all;
  InTabOrder(*this, all);
  const size_t i = static_cast<size_t>(std::find(all.begin(), all.end(), &c) - all.begin());
  // Starting at 1 leaves out the control itself: from index 2 of 4 the order is 3, 0, 1. Null
  // means that no other control can take the focus.
  for (size_t n = 1; n < all.size(); ++n)
    if (Control* next = all[(i + n) % all.size()]; CanFocus(*next)) return next;
  return nullptr;
}

Control* Form::MnemonicTarget(char letter) {
  const char want = static_cast<char>(LowerCp1251(static_cast<unsigned char>(letter)));
  if (!want) return nullptr;
  std::vector<Control*> all;
  InTabOrder(*this, all);
  const auto at = std::find(all.begin(), all.end(), active_);
  // The search starts just after the active control and tries that one last: from index 2 of 4 the
  // order is 3, 0, 1, 2. Pressing the same letter again thus moves on between equal captions, yet
  // still finds a sole match that has the focus.
  const size_t start = at == all.end() ? 0 : static_cast<size_t>(at - all.begin()) + 1;
  for (size_t n = 0; n < all.size(); ++n) {
    Control* c = all[(start + n) % all.size()];
    if (c->HasMnemonic() && Reachable(*c) && MnemonicOf(c->Text()) == want) return c;
  }
  return nullptr;
}

bool Form::Mnemonic(char letter) {
  Control* c = MnemonicTarget(letter);
  if (!c) return false;
  c->MnemonicPressed();
  return true;
}

// Takes the first match in tab order whether or not it is enabled. A disabled default button
// therefore still uses up Enter in KeyDown, and its Click does nothing.
static Button* FindButton(Control& root, bool wantDefault) {
  for (Control* c : root.Children()) {
    if (auto* b = dynamic_cast<Button*>(c); b && (wantDefault ? b->IsDefault() : b->IsCancel())) return b;
    if (Button* b = FindButton(*c, wantDefault)) return b;
  }
  return nullptr;
}

bool Form::KeyDown(const ShortCut& key) {
  if (Menu()) {
    if (MenuItem* item = Menu()->FindShortCut(key)) {
      const bool inEdit = active_ && (active_->GetKind() == Kind::Edit || active_->GetKind() == Kind::Memo);
      // Returns at once, without trying buttons or help, so the edit field gets the key.
      if (item->editKeysFirst && inEdit) return false;
      item->Click();  // a disabled item swallows its key and does nothing
      return true;
    }
  }
  const bool plain = !key.ctrl && !key.alt && !key.shift;
  if (plain && (key.key == keys::Return || key.key == keys::Escape)) {
    if (Button* b = FindButton(*this, key.key == keys::Return)) {
      b->Click();
      return true;
    }
    // Reached only when the form has no cancel button. The key counts as used even if the close
    // query refuses.
    if (key.key == keys::Escape && inModalLoop_) {
      Close();
      return true;
    }
  }
  if (plain && key.key == keys::F1) {
    const int ctx = WindowHelpContext();
    if (ctx != 0) {
      app_.Help(ctx);
      return true;
    }
  }
  return false;
}

int Form::WindowHelpContext() const { return active_ ? active_->EffectiveHelpContext() : HelpContext(); }

void Form::MenuItemHelp(const MenuItem* item) {
  const int ctx = item && item->HelpContext() ? item->HelpContext() : WindowHelpContext();
  if (ctx != 0) RunHandler([&] { app_.Help(ctx); });
}

void Form::ResizedByUser(Rect outer) {
  const Rect old = Bounds();
  Control::SetBounds(outer);
  // Control::SetBounds raises OnResize itself when the size differs. This covers the remaining
  // case, so every call raises it exactly once, even when the size came out the same.
  if (old.width == outer.width && old.height == outer.height) RunHandler(OnResize);
}

namespace {
Application* g_current = nullptr;
}

// Applications can nest: each remembers the one that was current before it, and its destructor
// puts that one back. They have to be destroyed in reverse order of creation for this to hold.
Application::Application(Backend& backend, Interaction& interaction, LibraryConfig config)
    : backend_(backend), interaction_(interaction), config_(std::move(config)), previous_(g_current) {
  g_current = this;
  // Passes the member, since the parameter has been moved from by now.
  backend_.Configure(config_);
}

Application::~Application() {
  if (g_current == this) g_current = previous_;
}

Application* Application::Current() { return g_current; }

void Application::RegisterForm(Form* f) { forms_.push_back(f); }
void Application::UnregisterForm(Form* f) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), f), forms_.end());
  if (main_ == f) main_ = nullptr;
}

void Application::Created(Form& f, bool main) {
  // Set before OnCreate runs, so the handler already sees this form as the main one and closing it
  // there ends the application.
  if (main) main_ = &f;
  RunHandler(f.OnCreate);
}

void FormDeleter::operator()(Form* f) const {
  if (!f) return;
  // The native window goes first, while the controls, the menu and the
  // timers it shows still exist.
  f->App().GetBackend().Destroy(*f);
  delete f;
}
void Application::Run() {
  // Terminate may have been called before the loop starts, for instance from a create handler; the
  // flag then keeps the loop from starting at all.
  if (!terminated_) backend_.Run();
}
void Application::Terminate() {
  terminated_ = true;
  backend_.Quit();
}

}  // namespace tavrix::forms
