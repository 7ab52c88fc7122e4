#include "app/ufindfrm.h"

#include "core/text_search.h"

namespace tavrix {

namespace {
constexpr int kHelpContext = 50;

SearchScope ScopeOf(int item) {
  switch (item) {
    case 1:
      return SearchScope::Path;
    case 2:
      return SearchScope::Comment;
    case 3:
      return SearchScope::All;
    default:
      return SearchScope::Name;
  }
}
}  // namespace

TFindFrm::TFindFrm(forms::Application& app, const DocumentList& list, forms::Table& table)
    : Form(
          app, "FindFrm",
          {.clientWidth = 405, .clientHeight = 123, .stayOnTop = true, .border = forms::BorderStyle::Dialog}),
      list_(list),
      table_(table) {
  SetText("Поиск по списку");
  SetBounds({134, 151, 411, 152});
  SetHelpContext(kHelpContext);

  GroupBox1.SetText("&Текст, который требуется найти");
  GroupBox1.SetBounds({2, 0, 305, 57});
  GroupBox1.SetTabStop(false);
  FindEd.SetBounds({16, 24, 281, 21});

  OrderGrp.SetText("На&правление");
  OrderGrp.SetBounds({210, 62, 97, 57});
  OrderGrp.SetItems({"Вверх", "Вниз"});
  OrderGrp.SetItemIndex(1);

  WereGrp.SetText("&Где искать");
  WereGrp.SetBounds({2, 62, 201, 57});
  WereGrp.SetColumns(2);
  WereGrp.SetItems({"Название", "Имя файла", "Примечание", "Везде"});
  WereGrp.SetItemIndex(0);

  FindBtn.SetText("&Найти");
  FindBtn.SetBounds({315, 6, 85, 23});
  FindBtn.OnClick = [this] { FindBtnClick(); };

  FindNextBtn.SetText("Найти &далее");
  FindNextBtn.SetBounds({315, 36, 85, 23});
  FindNextBtn.SetDefault(true);
  FindNextBtn.OnClick = [this] { FindNextBtnClick(); };

  CloseBtn.SetText("&Закрыть");
  CloseBtn.SetBounds({315, 66, 85, 23});
  CloseBtn.SetCancel(true);
  CloseBtn.OnClick = [this] { CloseBtnClick(); };

  HelpBtn.SetText("&Справка");
  HelpBtn.SetBounds({315, 96, 85, 23});
  HelpBtn.OnClick = [this] { HelpBtnClick(); };

  OnShow = [this] { FormShow(); };
}

void TFindFrm::FormShow() { FindEd.SetFocus(); }

void TFindFrm::FindBtnClick() {
  if (list_.RowCount() <= 1) return;
  const TextMatcher matcher(FindEd.Text());
  const auto dir = OrderGrp.ItemIndex() == 0 ? SearchDirection::Up : SearchDirection::Down;
  const SearchScope scope = ScopeOf(WereGrp.ItemIndex());
  // A search through a long list shows that it is working.
  const auto search = [&] {
    int at = 0;
    App().UI().LongWork([&](forms::Progress&) { at = FindFirst(list_, matcher, scope, dir); });
    return at;
  };
  int found = search();
  if (found <= 0 || found == table_.Row()) return;
  const uint64_t before = list_.Generation();
  if (BeforeRowChange && !BeforeRowChange()) return;
  // Typing written into its record may change what matches.
  if (list_.Generation() != before) found = search();
  if (found > 0) table_.SetRow(found);
}

void TFindFrm::FindNextBtnClick() {
  const int rows = list_.RowCount();
  if (rows <= 1) return;
  const TextMatcher matcher(FindEd.Text());
  const bool up = OrderGrp.ItemIndex() == 0;
  const SearchScope scope = ScopeOf(WereGrp.ItemIndex());
  const SearchDirection dir = up ? SearchDirection::Up : SearchDirection::Down;

  // First move one place in the search direction, wrapping at the ends. The
  // move is a change of the current row of its own, even when nothing is found.
  const int current = table_.Row();
  int start;
  if (up)
    start = current <= 1 || current >= rows ? rows - 1 : current - 1;
  else
    start = current >= rows - 1 || current < 1 ? 1 : current + 1;
  const auto search = [&] {
    int at = 0;
    App().UI().LongWork([&](forms::Progress&) { at = FindFrom(list_, start, matcher, scope, dir); });
    return at;
  };
  int found = search();
  if (start != current || (found > 0 && found != current)) {
    const uint64_t before = list_.Generation();
    if (BeforeRowChange && !BeforeRowChange()) return;
    if (list_.Generation() != before) found = search();
  }
  table_.SetRow(start);
  if (found > 0) table_.SetRow(found);
}

void TFindFrm::CloseBtnClick() { Hide(); }

void TFindFrm::HelpBtnClick() { App().Help(kHelpContext); }

}  // namespace tavrix
