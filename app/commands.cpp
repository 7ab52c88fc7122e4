/*
 * Builds the main window's menus and toolbar from one constant table and finds the made controls
 * by name afterwards. Compile-time checks first hold the table, the pictures, the bevels and the
 * record menu in step. The constructor then makes the toolbar and after it the menus, and puts
 * each pointer at its row's index, so commands_[i] and kCommands[i] are the same command;
 * EnableForList depends on that. Toolbar controls are owned here, while menu items are only
 * pointed to. MakeRecordMenu reuses the same rows and looks up the main menu's items, so it has to
 * run after the constructor.
 */
#include "app/commands.h"

#include <cstdlib>
#include <string>

#include "app/umainfrm.h"
#include "toolbar_pictures.h"  // written by the build from resources/toolbar/

namespace tavrix {

namespace {

using forms::ShortCut;

// The values are the key, Ctrl, Shift and Alt in that order: Ctrl('S', true) gives {'S', true,
// true, false}, which is Ctrl+Shift+S.
constexpr ShortCut Ctrl(char key, bool shift = false) { return {key, true, shift, false}; }

// The menus, and the submenu an item opens.
enum Menu { NoMenu, Document, Edit, Help, Web };

// A menu of the menu bar. Web has no row here because an item of the Help menu opens it through
// Row::opens.
struct MenuRow {
  Menu menu;
  const char* name;
  const char* caption;
};
constexpr MenuRow kMenus[] = {
    {Document, "N1", "&Документ"},
    {Edit, "N2", "&Правка"},
    {Help, "N3", "&?"},
};

// One command, separator or submenu opener. A row may have an item, a button or both; fields left
// out keep the defaults below, so a row names only what differs.
struct Row {
  Menu menu = NoMenu;            // the menu it is an item of; NoMenu: none
  const char* item = nullptr;    // the menu item's name
  const char* caption = "";      // the item's caption; "-" a separator
  ShortCut key{};                // the item's shortcut
  bool editKeysFirst = false;    // a focused edit field keeps the key for itself
  const char* button = nullptr;  // the toolbar button's name; nullptr: none
  const char* hint = "";         // the button's tooltip, followed by the key in brackets
  // False keeps the key out of the tooltip only; the menu item still gets it.
  bool keyInHint = true;
  const char* picture = nullptr;  // resources/toolbar/<picture>-16.bmp, -24, -32; nullptr: a caption
  int group = 0;                  // the button's group: the groups from left to right, bevels between
  // Also sets the state at creation: Always rows start enabled, all others disabled.
  Enabling enabling = Enabling::Always;
  // Null for separators and for the item that opens a submenu; their OnClick then stays empty.
  void (TMainFrm::*handler)() = nullptr;
  int help = 0;         // the help context of F1 on the highlighted item; 0: the window's
  Menu opens = NoMenu;  // the submenu the item opens
};

// The commands in menu order; the toolbar shows the buttons group by group,
// each group in this order.
constexpr Row kCommands[] = {
    {.menu = Document,
     .item = "MOpenList",
     .caption = "&Открыть список...",
     .key = Ctrl('O'),
     .button = "BtnOpenList",
     .hint = "Открыть список документов",
     .picture = "openlist",
     .group = 1,
     .handler = &TMainFrm::MOpenListClick},
    {.menu = Document,
     .item = "MNewList",
     .caption = "&Новый список",
     .key = Ctrl('N'),
     .button = "BtnNewList",
     .hint = "Создать новый список документов",
     .picture = "newlist",
     .group = 1,
     .handler = &TMainFrm::MNewListClick},
    {.menu = Document,
     .item = "NListProp",
     .caption = "С&войства списка...",
     .enabling = Enabling::List,
     .handler = &TMainFrm::NListPropClick,
     .help = 130},
    {.menu = Document,
     .item = "MSaveList",
     .caption = "&Сохранить список",
     .key = Ctrl('S'),
     .button = "DisBtnSaveList",
     .hint = "Сохранить список документов",
     .picture = "savelist",
     .group = 1,
     .enabling = Enabling::Modified,
     .handler = &TMainFrm::MSaveListClick},
    {.menu = Document,
     .item = "N4",
     .caption = "Сохранить &как...",
     .key = Ctrl('S', true),
     .enabling = Enabling::List,
     .handler = &TMainFrm::N4Click},
    {.menu = Document, .item = "N6", .caption = "-"},
    {.menu = Document,
     .item = "MWord",
     .caption = "Открыть &документ",
     .key = Ctrl('W'),
     .button = "DisBtnWord",
     .hint = "Открыть документ в ассоциированной программе",
     .group = 4,
     .enabling = Enabling::List,
     .handler = &TMainFrm::MWordClick},
    {.menu = Document,
     .item = "MPrint",
     .caption = "&Распечатать документ",
     .key = Ctrl('P'),
     .button = "DisBtnPrint",
     .hint = "Распечатать документ",
     .picture = "print",
     .group = 4,
     .enabling = Enabling::List,
     .handler = &TMainFrm::MPrintClick},
    {.menu = Document,
     .item = "MShowFolder",
     .caption = "Открыть папку с &файлом",
     .enabling = Enabling::List,
     .handler = &TMainFrm::MShowFolderClick},
    {.menu = Document,
     .item = "MFileProps",
     .caption = "Сво&йства файла",
     .enabling = Enabling::List,
     .handler = &TMainFrm::MFilePropsClick},
    {.menu = Document,
     .item = "MPrintList",
     .caption = "&Печать списка...",
     .key = Ctrl('P', true),
     .enabling = Enabling::List,
     .handler = &TMainFrm::MPrintListClick,
     .help = 220},
    {.menu = Document,
     .item = "MExport",
     .caption = "&Экспорт...",
     .key = Ctrl('E'),
     .enabling = Enabling::List,
     .handler = &TMainFrm::MExportClick,
     .help = 221},
    {.menu = Document, .item = "N14", .caption = "-"},
    {.menu = Document,
     .item = "MCheckDocs",
     .caption = "Пров&ерить наличие документов",
     .key = {forms::keys::F5},
     .enabling = Enabling::List,
     .handler = &TMainFrm::MCheckDocsClick,
     .help = 200},
    {.menu = Document,
     .item = "MMissingDocs",
     .caption = "О&тсутствующие документы...",
     .enabling = Enabling::List,
     .handler = &TMainFrm::MMissingDocsClick,
     .help = 200},
    {.menu = Document,
     .item = "MFindMoved",
     .caption = "Найти пере&мещённые файлы...",
     .enabling = Enabling::List,
     .handler = &TMainFrm::MFindMovedClick,
     .help = 201},
    {.menu = Document, .item = "N7", .caption = "-"},
    {.menu = Document,
     .item = "MExit",
     .caption = "В&ыход",
     .key = {forms::keys::F4, false, false, true},
     .button = "BtnExit",
     .hint = "Выход из программы",
     .keyInHint = false,
     .picture = "exit",
     .group = 2,
     .handler = &TMainFrm::MExitClick},

    {.menu = Edit,
     .item = "MUndo",
     .caption = "&Отменить",
     .key = Ctrl('Z'),
     .editKeysFirst = true,  // the fields keep their own Ctrl+Z
     .enabling = Enabling::History,
     .handler = &TMainFrm::MUndoClick,
     .help = 140},
    {.menu = Edit,
     .item = "MRedo",
     .caption = "&Вернуть",
     .key = Ctrl('Y'),
     .editKeysFirst = true,
     .enabling = Enabling::History,
     .handler = &TMainFrm::MRedoClick,
     .help = 140},
    {.menu = Edit, .item = "N13", .caption = "-"},
    {.menu = Edit,
     .item = "MChange",
     .caption = "&Изменить подпись",
     .key = {forms::keys::Return},
     .button = "DisBtnChange",
     .hint = "Изменить подпись к документу",
     .picture = "change",
     .group = 3,
     .enabling = Enabling::List,
     .handler = &TMainFrm::MChangeClick},
    {.menu = Edit,
     .item = "MRemove",
     .caption = "&Удалить из списка",
     .key = {forms::keys::Delete},
     .editKeysFirst = true,  // Del in a field deletes text there
     .button = "DisBtnErase",
     .hint = "Удалить документ из списка",
     .keyInHint = false,
     .picture = "erase",
     .group = 3,
     .enabling = Enabling::List,
     .handler = &TMainFrm::MRemoveClick,
     .help = 230},
    {.menu = Edit,
     .item = "MAdd",
     .caption = "&Добавить в список",
     .key = {forms::keys::Insert},
     .button = "DisBtnNewItem",
     .hint = "Создать новую запись",
     .picture = "newitem",
     .group = 3,
     .enabling = Enabling::List,
     .handler = &TMainFrm::MAddClick},
    {.menu = Edit,
     .item = "MAddFolder",
     .caption = "Добавить &папку...",
     .enabling = Enabling::List,
     .handler = &TMainFrm::MAddFolderClick,
     .help = 211},
    {.menu = Edit,
     .item = "MCopyRecord",
     .caption = "&Копировать запись",
     .key = Ctrl('C'),
     .editKeysFirst = true,  // a field copies its selected text
     .enabling = Enabling::List,
     .handler = &TMainFrm::MCopyRecordClick,
     .help = 230},
    {.menu = Edit,
     .item = "MCopyPath",
     .caption = "Копировать &путь к файлу",
     .enabling = Enabling::List,
     .handler = &TMainFrm::MCopyPathClick,
     .help = 230},
    {.menu = Edit, .item = "N12", .caption = "-"},
    {.menu = Edit,
     .item = "MFind",
     .caption = "&Найти...",
     .key = Ctrl('F'),
     .button = "DisBtnFind",
     .hint = "Найти запись в списке",
     .picture = "find",
     .group = 3,
     .enabling = Enabling::List,
     .handler = &TMainFrm::MFindClick,
     .help = 50},
    {.menu = Edit, .item = "N14", .caption = "-"},
    {.menu = Edit,
     .item = "MOrderByName",
     .caption = "Упорядочить по на&званию",
     .enabling = Enabling::List,
     .handler = &TMainFrm::MOrderByNameClick,
     .help = 210},
    {.menu = Edit,
     .item = "MOrderByPath",
     .caption = "Упорядочить по рас&положению",
     .enabling = Enabling::List,
     .handler = &TMainFrm::MOrderByPathClick,
     .help = 210},
    {.menu = Edit,
     .item = "MOrderByComment",
     .caption = "Упорядочить по при&мечанию",
     .enabling = Enabling::List,
     .handler = &TMainFrm::MOrderByCommentClick,
     .help = 210},
    {.menu = Edit, .item = "N8", .caption = "-"},
    {.menu = Edit,
     .item = "MProgProp",
     .caption = "&Свойства программы...",
     .handler = &TMainFrm::MProgPropClick,
     .help = 120},

    {.menu = Help,
     .item = "MAbout",
     .caption = "&О программе...",
     .handler = &TMainFrm::MAboutClick,
     .help = 2},
    {.menu = Help, .item = "MHelp", .caption = "&Справка", .handler = &TMainFrm::MHelpClick, .help = 1},
    {.menu = Help, .item = "WWW1", .caption = "&WWW", .opens = Web},
    {.menu = Web,
     .item = "MHomePage",
     .caption = "&Orvane Software homepage",
     .handler = &TMainFrm::MHomePageClick},
    {.menu = Web,
     .item = "MPartnerServer",
     .caption = "&Pelmark server",
     .handler = &TMainFrm::MPartnerServerClick},
    {.menu = Web, .item = "MNewsPage", .caption = "&Orvane Netcenter", .handler = &TMainFrm::MNewsPageClick},

    {.button = "ScrollBtn",
     .hint = "Автопрокрутка",
     .picture = "autoscroll",
     .group = 5,
     .enabling = Enabling::List,
     .handler = &TMainFrm::ScrollBtnClick},
};

// The table's context menu: commands of the table above, in this order,
// each with what it needs of the record it is shown for.
struct RecordMenuRow {
  const char* command;  // the item of the command in kCommands; "-" a separator
  RecordNeeds needs = RecordNeeds::Record;
};
constexpr RecordMenuRow kRecordMenu[] = {
    {"MWord", RecordNeeds::Document},
    {"MPrint", RecordNeeds::File},
    {"MShowFolder", RecordNeeds::Document},
    {"-"},
    {"MCopyRecord", RecordNeeds::Record},
    {"MCopyPath", RecordNeeds::Location},
    {"-"},
    {"MRemove", RecordNeeds::Record},
    {"-"},
    {"MFileProps", RecordNeeds::Document},
};

// Rows without an item, such as the one for ScrollBtn, are passed over before the comparison,
// because a null name must not be turned into a string_view.
constexpr const Row* CommandRow(std::string_view item) {
  for (const Row& r : kCommands)
    if (r.item && item == r.item) return &r;
  return nullptr;
}

// Lets MakeRecordMenu use the result of CommandRow without a null test: a misspelt command in
// kRecordMenu stops the build instead.
constexpr bool EveryRecordMenuItemIsACommand() {
  for (const RecordMenuRow& r : kRecordMenu)
    if (std::string_view(r.command) != "-" && !CommandRow(r.command)) return false;
  return true;
}
static_assert(EveryRecordMenuItemIsACommand(), "an item of the record menu names no command of the table");

// The bevels between the toolbar's groups, from left to right, and their widths.
struct BevelRow {
  const char* name;
  int width;
};
// Taken by position, not by the number in the name: the first entry stands between groups 1 and 2,
// the last between groups 4 and 5.
constexpr BevelRow kBevels[] = {{"Bevel3", 2}, {"Bevel1", 2}, {"Bevel2", 2}, {"Bevel4", 3}};

// The position in kToolbarPictures is what a button gets as its image index, so the images must be
// loaded in that same order. -1 means there is no such picture.
constexpr int PictureIndex(std::string_view picture) {
  for (int i = 0; i < static_cast<int>(std::size(kToolbarPictures)); ++i)
    if (picture == kToolbarPictures[i]) return i;
  return -1;
}

// Rows without a picture pass, as a button may show a caption instead.
constexpr bool EveryPictureHasItsFiles() {
  for (const Row& r : kCommands)
    if (r.picture && PictureIndex(r.picture) < 0) return false;
  return true;
}

// The reverse check: a picture that no row names any more fails the build, so removing a button
// means removing its files too.
constexpr bool EveryPictureFileIsUsed() {
  for (const char* picture : kToolbarPictures) {
    bool used = false;
    for (const Row& r : kCommands) used = used || (r.picture && std::string_view(r.picture) == picture);
    if (!used) return false;
  }
  return true;
}

// Takes the highest group number in the table, requires a button in each group from 1 up to it,
// and one bevel fewer than groups: now five groups and four bevels. A gap in the numbers would put
// two bevels side by side. A button needs a group of at least 1, since the layout starts there.
constexpr bool BevelsSeparateTheGroups() {
  int groups = 0;
  for (const Row& r : kCommands) groups = r.group > groups ? r.group : groups;
  for (int g = 1; g <= groups; ++g) {
    bool any = false;
    for (const Row& r : kCommands) any = any || (r.button && r.group == g);
    if (!any) return false;
  }
  return static_cast<int>(std::size(kBevels)) == groups - 1;
}

static_assert(EveryPictureHasItsFiles(), "a command's picture has no files in resources/toolbar/");
static_assert(EveryPictureFileIsUsed(), "a picture in resources/toolbar/ belongs to no command");
static_assert(BevelsSeparateTheGroups(), "the toolbar's groups must be 1, 2, ... with one bevel between two");

// Joins the hint, the detail after a space, and the key in brackets. A zero key means the command
// has no shortcut, so no brackets are added.
std::string HintOf(const Row& r, std::string_view detail = {}) {
  std::string hint = r.hint;
  if (!detail.empty()) (hint += ' ') += detail;
  if (r.keyInHint && r.key.key) hint += " (" + forms::ShortCutText(r.key) + ")";
  return hint;
}

// Being noreturn, it lets the lookups below end without a value to return for a name that is not
// found.
[[noreturn]] void Unknown(std::string_view) { std::abort(); }

}  // namespace

// Either pointer may be null: MCopyPath has no button and ScrollBtn has no menu item.
void Command::SetEnabled(bool on) const {
  if (button) button->SetEnabled(on);
  if (item) item->SetEnabled(on);
}

// The button answers for both where there is one, which holds as long as the two are switched
// together through SetEnabled. A command with neither counts as disabled.
bool Command::Enabled() const { return button ? button->Enabled() : item && item->Enabled(); }

CommandControls::CommandControls(TMainFrm& frm, forms::ToolBar& toolBar, forms::MainMenu& menu) {
  // Sized before anything is made, because both passes below store their pointers by row index; a
  // row without a button or item keeps null there.
  commands_.resize(std::size(kCommands));
  // The lambda copies the handler's pointer but refers to the window, which must therefore outlive
  // every control made here. A row without a handler gives an empty function.
  auto click = [&frm](const Row& r) -> std::function<void()> {
    if (!r.handler) return nullptr;
    return [&frm, h = r.handler] { (frm.*h)(); };
  };

  // The toolbar: group by group, a bevel before every group but the first.
  int x = 0;
  // The number of groups follows from the bevels; the compile-time check makes sure it matches the
  // table.
  const int groups = static_cast<int>(std::size(kBevels)) + 1;
  for (int g = 1; g <= groups; ++g) {
    if (g > 1) {
      // Group 2 takes entry 0. With three buttons of 31 in group 1, this first bevel lands at x =
      // 93, and being 2 wide it puts the next button at 95.
      const BevelRow& b = kBevels[g - 2];
      auto bevel = std::make_unique<forms::Bevel>(&toolBar, b.name);
      bevel->SetBounds({x, 0, b.width, kToolButtonHeight});
      x += b.width;
      toolbar_.push_back(std::move(bevel));
    }
    // The whole table is scanned once per group, so a group's buttons may stand anywhere in it,
    // between rows of other groups.
    for (size_t i = 0; i < std::size(kCommands); ++i) {
      const Row& r = kCommands[i];
      if (!r.button || r.group != g) continue;
      auto button = std::make_unique<forms::SpeedButton>(
          &toolBar, r.button,
          forms::SpeedButton::CreateOptions{.imageIndex = r.picture ? PictureIndex(r.picture) : -1});
      button->SetBounds({x, 0, kToolButtonWidth, kToolButtonHeight});
      x += kToolButtonWidth;
      button->SetHint(HintOf(r));
      button->SetEnabled(r.enabling == Enabling::Always);
      button->OnClick = click(r);
      // The plain pointer has to be taken before the move below empties the unique_ptr; the button
      // itself does not move and lives as long as toolbar_ holds it.
      commands_[i].button = button.get();
      toolbar_.push_back(std::move(button));
    }
  }

  // The menu: each menu's items in the table's order, a submenu's under its item.
  std::function<void(forms::MenuItem&, Menu)> fill = [&](forms::MenuItem& parent, Menu m) {
    for (size_t i = 0; i < std::size(kCommands); ++i) {
      const Row& r = kCommands[i];
      // Separators are kept, since they have an item name too; rows that are only buttons are left
      // out.
      if (r.menu != m || !r.item) continue;
      forms::MenuItem& item = parent.Add(r.item, r.caption, r.key);
      item.SetEnabled(r.enabling == Enabling::Always);
      item.editKeysFirst = r.editKeysFirst;
      item.OnClick = click(r);
      item.SetHelpContext(r.help);
      // The address is kept for the life of this object, so the menu must not move or delete its
      // items after they are added.
      commands_[i].item = &item;
      items_.push_back(&item);
      // The submenu is filled at once, so its items follow their opener in items_ before the
      // parent's next row: WWW1, then MHomePage.
      if (r.opens != NoMenu) fill(item, r.opens);
    }
  };
  for (const MenuRow& m : kMenus) {
    forms::MenuItem& top = menu.Add(m.name, m.caption);
    // A menu's own heading goes into items_ only, so Item finds "N1", while Of, which searches the
    // commands, ends the program for it.
    items_.push_back(&top);
    fill(top, m.menu);
  }
}

CommandControls::~CommandControls() = default;

// The toolbar holds buttons and bevels in one vector of Control, so the kind is tested along with
// the name before the cast; a bevel's name ends the program here.
forms::SpeedButton& CommandControls::Button(std::string_view name) const {
  for (const auto& c : toolbar_)
    if (c->Name() == name && c->GetKind() == forms::Kind::SpeedButton)
      return static_cast<forms::SpeedButton&>(*c);
  Unknown(name);
}

forms::Bevel& CommandControls::Separator(std::string_view name) const {
  for (const auto& c : toolbar_)
    if (c->Name() == name && c->GetKind() == forms::Kind::Bevel) return static_cast<forms::Bevel&>(*c);
  Unknown(name);
}

forms::MenuItem* CommandControls::Item(std::string_view name) const {
  for (forms::MenuItem* m : items_)
    if (m->Name() == name) return m;
  Unknown(name);
}

// Returns a copy of two pointers, so enabling or disabling through it acts on the real controls.
// Both null tests are needed, as many rows have only one of the two.
Command CommandControls::Of(std::string_view name) const {
  for (const Command& c : commands_)
    if ((c.button && c.button->Name() == name) || (c.item && c.item->Name() == name)) return c;
  Unknown(name);
}

// Only builds the text from the table; the button's present tooltip is left as it is, and the
// caller has to set the new one.
std::string CommandControls::Hint(std::string_view name, std::string_view detail) const {
  for (size_t i = 0; i < std::size(kCommands); ++i)
    if ((kCommands[i].button && name == kCommands[i].button) ||
        (kCommands[i].item && name == kCommands[i].item))
      return HintOf(kCommands[i], detail);
  Unknown(name);
}

// Needs frm.Commands to be constructed already, because each entry points to its command's item in
// the main menu. The entries also point into the popup menu, which must outlive the returned
// vector.
std::vector<RecordMenuItem> MakeRecordMenu(TMainFrm& frm, forms::PopupMenu& menu) {
  std::vector<RecordMenuItem> items;
  // Separators have no command to be named after, so they are numbered: PN1, PN2, PN3.
  int separators = 0;
  for (const RecordMenuRow& r : kRecordMenu) {
    if (std::string_view(r.command) == "-") {
      menu.Add("PN" + std::to_string(++separators), "-");
      continue;
    }
    const Row& c = *CommandRow(r.command);
    // The item shows its command's key as the main menu does; the key itself
    // belongs to the main menu's item.
    forms::MenuItem& item = menu.Add(std::string("P") + c.item, c.caption, c.key);
    // The handler is taken without a null test, so a command listed in kRecordMenu must have one.
    item.OnClick = [&frm, h = c.handler] { (frm.*h)(); };
    // The main menu's item goes along so that the popup entry can follow its command's enabled
    // state; nothing is enabled or disabled here.
    items.push_back({&item, r.needs, frm.Commands.Item(c.item)});
  }
  return items;
}

void CommandControls::EnableForList() {
  // Undo and Redo rows are skipped, as switching them on here would offer steps the history may
  // not have. Modified rows get false and the rest true, which changes nothing for Always rows.
  for (size_t i = 0; i < std::size(kCommands); ++i)
    if (kCommands[i].enabling != Enabling::History)
      commands_[i].SetEnabled(kCommands[i].enabling != Enabling::Modified);
}

}  // namespace tavrix
