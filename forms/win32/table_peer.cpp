// The table: a list view in owner-data report mode that asks the table's
// model for the cells it paints, so any number of rows shows at once.
// The heading row (row 0) is the list view's header and item i shows row
// i + 1; with the heading row alone the header shows the captions over no
// items, so the headings are never shown twice.
#include <algorithm>
#include <utility>

#include "forms/dpi.h"
#include "forms/win32/gdi.h"
#include "forms/win32/ui.h"

#include <windowsx.h>

namespace tavrix::forms::win32 {

namespace {

constexpr UINT kResync = WM_APP + 1;

class TablePeer : public NativePeer {
 public:
  TablePeer(Table& t, HWND parent) : NativePeer(t), table_(t) {
    DWORD style =
        ChildStyle(t) | WS_CLIPCHILDREN | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    Attach(CreateChild(WC_LISTVIEWW, L"", style, WS_EX_CLIENTEDGE, t, parent));
    SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
    ShowRowHeight();
    Subclass(hwnd_, &ListProc, g_listViewProc);
    header_ = reinterpret_cast<HWND>(SendMessageW(hwnd_, LVM_GETHEADER, 0, 0));
    if (header_) Subclass(header_, &HeaderProc, g_headerProc);
    for (int c = 0; c < t.ColumnCount(); ++c) {
      LVCOLUMNW col{};
      col.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
      col.cx = ScreenWidth(c);
      col.pszText = const_cast<wchar_t*>(L"");
      col.iSubItem = c;
      SendMessageW(hwnd_, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&col));
    }
    ShowRows();
    WorkOutLayout();
    MakeCellTip();
  }

  ~TablePeer() override {
    if (cellTip_) DestroyWindow(cellTip_);
    if (header_ && IsWindow(header_)) Unsubclass(header_, &HeaderProc, g_headerProc);
    if (hwnd_ && IsWindow(hwnd_)) Unsubclass(hwnd_, &ListProc, g_listViewProc);
    // The list view lets go of the row images before they are destroyed.
    if (rowImages_ && hwnd_ && IsWindow(hwnd_)) SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
  }

  void Changed(Prop what) override {
    switch (what) {
      case Prop::Rows:
        ShowRows();
        break;
      case Prop::Cells:
        ShowCells(table_.LastChange());
        break;
      case Prop::Row:
        ShowCurrentRow();
        break;
      case Prop::TopRow:
        if (!fromUser_) ScrollToTop(ItemOfRow(table_.RequestedTopRow()));
        break;
      case Prop::ColWidths:
        updating_ = true;
        for (int c = 0; c < table_.ColumnCount(); ++c)
          if (SendMessageW(hwnd_, LVM_GETCOLUMNWIDTH, c, 0) != ScreenWidth(c))
            SendMessageW(hwnd_, LVM_SETCOLUMNWIDTH, c, MAKELPARAM(ScreenWidth(c), 0));
        updating_ = false;
        break;
      case Prop::Text:
        break;
      case Prop::SortMark:
        ShowSortMark();
        break;
      default:
        NativePeer::Changed(what);
    }
  }

  bool OnNotify(NMHDR* nm, LRESULT& result) override {
    switch (nm->code) {
      case LVN_GETDISPINFOW: {
        auto* di = reinterpret_cast<NMLVDISPINFOW*>(nm);
        if (di->item.mask & LVIF_TEXT)
          Cell(di->item.iItem, di->item.iSubItem, di->item.pszText, di->item.cchTextMax);
        if (di->item.mask & LVIF_IMAGE) di->item.iImage = -1;
        return true;
      }
      case LVN_ITEMCHANGED: {
        auto* lv = reinterpret_cast<NMLISTVIEW*>(nm);
        if (!(lv->uChanged & LVIF_STATE)) return true;
        const bool nowSelected = (lv->uNewState & LVIS_SELECTED) && !(lv->uOldState & LVIS_SELECTED);
        const bool lost = !(lv->uNewState & LVIS_SELECTED) && (lv->uOldState & LVIS_SELECTED);
        if (nowSelected && lv->iItem >= 0) selectedItem_ = lv->iItem;
        if (lost && (lv->iItem < 0 || lv->iItem == selectedItem_)) selectedItem_ = -1;
        if (updating_) return true;
        if (nowSelected && lv->iItem >= 0) {
          table_.UserMoveTo(RowOfItem(lv->iItem));
          PostMessageW(hwnd_, kResync, 0, 0);
        } else if (lost) {
          PostMessageW(hwnd_, kResync, 0, 0);
        }
        return true;
      }
      case NM_CLICK:
      case NM_DBLCLK:
        return true;  // the button's own message has told the table (MouseDown)
      case NM_CUSTOMDRAW:
        result = CustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(nm));
        return true;
      case LVN_COLUMNCLICK:
        ColumnClick(*reinterpret_cast<NMLISTVIEW*>(nm));
        return true;
      case LVN_ODFINDITEMW:
        result = -1;
        return true;
      case HDN_ITEMCHANGEDW:
      case HDN_ITEMCHANGEDA:
      case HDN_ENDTRACKW:
      case HDN_ENDTRACKA:
      case HDN_DIVIDERDBLCLICKW:
      case HDN_DIVIDERDBLCLICKA:
        if (!updating_) PostMessageW(hwnd_, kResync, 1, 0);
        return false;
      default:
        return false;
    }
  }

  HBRUSH OnCtlColor(HDC, HBRUSH) override { return nullptr; }

  std::optional<int> Read(Prop what) const override {
    if (what != Prop::TopRow || !hwnd_) return std::nullopt;
    return RowOfItem(static_cast<int>(SendMessageW(hwnd_, LVM_GETTOPINDEX, 0, 0)));
  }

 private:
  int ItemCount() const { return table_.HeadingFixed() ? table_.RowCount() - 1 : 0; }
  int RowOfItem(int i) const { return table_.HeadingFixed() ? i + 1 : 0; }
  int ItemOfRow(int r) const { return table_.HeadingFixed() ? std::max(0, r - 1) : 0; }

  void Cell(int item, int col, wchar_t* out, int size) {
    if (!out || size <= 0) return;
    out[0] = 0;
    const TableModel* m = table_.Model();
    const int row = RowOfItem(item);
    if (!m || row < 0 || row >= m->RowCount()) return;
    buffer_ = ShownText(*m, row, col);
    lstrcpynW(out, buffer_.c_str(), size);
  }

  // A cell's text as its one line shows it: a comment's line breaks as
  // blanks, not as boxes.
  static std::wstring ShownText(const TableModel& m, int row, int col) {
    std::wstring text = Wide(m.CellText(row, col));
    std::replace_if(
        text.begin(), text.end(), [](wchar_t c) { return c == L'\r' || c == L'\n'; }, L' ');
    return text;
  }

  // The list view works out its items' size and its scroll range at its
  // first paint, and then redraws its scroll bar there and again as the
  // window shows. A paint into a memory device context while it is still
  // hidden does that work where nothing is drawn on the screen.
  void WorkOutLayout() {
    if (IsWindowVisible(hwnd_)) return;
    const MemoryDc dc;
    if (dc.Get()) SendMessageW(hwnd_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.Get()), PRF_CLIENT);
  }

  // The current row keeps the highlight colours while the table has no focus
  // (the list view's own grey for it is hardly told from the white rows).
  LRESULT CustomDraw(NMLVCUSTOMDRAW& cd) {
    if (cd.nmcd.hdr.hwndFrom != hwnd_) return CDRF_DODEFAULT;
    if (cd.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (cd.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
    const int item = static_cast<int>(cd.nmcd.dwItemSpec);
    const bool selected = SendMessageW(hwnd_, LVM_GETITEMSTATE, item, LVIS_SELECTED) & LVIS_SELECTED;
    const LRESULT marked = DrawMarked(cd, item, selected);
    if (!selected || GetFocus() == hwnd_) return marked;
    cd.nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED);
    cd.clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    cd.clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
    return CDRF_NEWFONT;
  }

  // A click on a column's heading: the table is told which column.
  void ColumnClick(const NMLISTVIEW& lv) {
    if (lv.hdr.hwndFrom == hwnd_) table_.UserColumnClick(lv.iSubItem);
  }

  // The heading of the column the rows are ordered by shows the sort arrow.
  void ShowSortMark() {
    if (!header_) return;
    for (int c = 0; c < table_.ColumnCount(); ++c) {
      HDITEMW item{};
      item.mask = HDI_FORMAT;
      if (!SendMessageW(header_, HDM_GETITEMW, c, reinterpret_cast<LPARAM>(&item))) continue;
      int fmt = item.fmt & ~(HDF_SORTUP | HDF_SORTDOWN);
      if (c == table_.SortColumn())
        fmt |= table_.SortDirection() == Table::SortMark::Ascending ? HDF_SORTUP : HDF_SORTDOWN;
      if (fmt == item.fmt) continue;
      item.fmt = fmt;
      SendMessageW(header_, HDM_SETITEMW, c, reinterpret_cast<LPARAM>(&item));
    }
  }

  // A marked row (its document is missing) is drawn struck through, in the
  // grey of unavailable text unless it shows the highlight.
  LRESULT DrawMarked(NMLVCUSTOMDRAW& cd, int item, bool selected) {
    if (!table_.RowMarked(RowOfItem(item))) return CDRF_DODEFAULT;
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
    if (font != struckFrom_ || !struckFont_) {
      LOGFONTW lf{};
      if (!GetObjectW(font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), sizeof lf, &lf))
        return CDRF_DODEFAULT;
      lf.lfStrikeOut = TRUE;
      struckFont_.Reset(CreateFontIndirectW(&lf));
      struckFrom_ = font;
    }
    if (struckFont_) SelectObject(cd.nmcd.hdc, struckFont_.Get());
    if (!selected) cd.clrText = GetSysColor(COLOR_GRAYTEXT);
    return CDRF_NEWFONT;
  }

  // The tooltip over the cells: a cell shown cut off gives its whole text,
  // a marked row its note. Its one tool is the cell under the mouse, made
  // anew for each cell, so that the tip waits its delay again on each.
  void MakeCellTip() {
    cellTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, Instance(), nullptr);
    if (cellTip_) SendMessageW(cellTip_, TTM_SETMAXTIPWIDTH, 0, ToScreen(600, Dpi()));
  }

  void DropCellTool() {
    if (!cellTip_ || tipCell_.first < 0) return;
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = hwnd_;
    ti.uId = tipTool_;
    SendMessageW(cellTip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    tipCell_ = {-1, -1};
  }

  // The mouse moved over the list view (or left it, `lp` -1).
  void CellTipMouse(UINT msg, WPARAM wp, LPARAM lp) {
    if (!cellTip_) return;
    std::pair<int, int> cell{-1, -1};
    RECT rect{};
    if (msg == WM_MOUSEMOVE) {
      LVHITTESTINFO hit{};
      hit.pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      const int item =
          static_cast<int>(SendMessageW(hwnd_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
      if (item >= 0 && item < ItemCount() && hit.iSubItem >= 0) {
        rect.top = hit.iSubItem;
        rect.left = hit.iSubItem == 0 ? LVIR_LABEL : LVIR_BOUNDS;
        if (SendMessageW(hwnd_, LVM_GETSUBITEMRECT, item, reinterpret_cast<LPARAM>(&rect)))
          cell = {item, hit.iSubItem};
      }
    }
    if (cell != tipCell_) {
      DropCellTool();
      if (cell.first >= 0) {
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.uFlags = TTF_TRANSPARENT;
        ti.hwnd = hwnd_;
        ti.uId = ++tipTool_;
        ti.rect = rect;
        ti.lpszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(cellTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        tipCell_ = cell;
        tipCut_ = CellCut(cell.first, cell.second, rect);
      }
    }
    if (tipCell_.first >= 0) {
      MSG m{hwnd_, msg, wp, lp, static_cast<DWORD>(GetMessageTime()), {}};
      GetCursorPos(&m.pt);
      SendMessageW(cellTip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
    }
  }

  // Whether the cell's text is wider than the room the cell gives it.
  bool CellCut(int item, int col, const RECT& cell) {
    const TableModel* m = table_.Model();
    if (!m) return false;
    const std::wstring text = ShownText(*m, RowOfItem(item), col);
    const int width =
        static_cast<int>(SendMessageW(hwnd_, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
    return width + ToScreen(12, Dpi()) > cell.right - cell.left;
  }

  bool CellTipText(NMHDR* nm) {
    if (!cellTip_ || nm->hwndFrom != cellTip_ || nm->code != TTN_GETDISPINFOW) return false;
    auto* di = reinterpret_cast<NMTTDISPINFOW*>(nm);
    const std::wstring text = tipCell_.first >= 0
                                  ? Wide(table_.TipText(RowOfItem(tipCell_.first), tipCell_.second, tipCut_))
                                  : std::wstring();
    // A no-break space at the end of each line: the tip is sized a little
    // short of its text and would clip the last letter.
    tipText_.clear();
    for (const wchar_t c : text) {
      if (c == L'\r') tipText_ += L"\u00A0\u00A0";
      tipText_ += c;
    }
    if (!tipText_.empty()) tipText_ += L"\u00A0\u00A0";
    di->lpszText = tipText_.data();
    di->hinst = nullptr;
    return true;
  }

  void ShowHeader() {
    const TableModel* m = table_.Model();
    captions_.resize(static_cast<size_t>(table_.ColumnCount()));
    for (int c = 0; c < table_.ColumnCount(); ++c) {
      std::wstring caption = m && m->RowCount() > 0 ? Wide(m->CellText(0, c)) : std::wstring();
      if (captions_[static_cast<size_t>(c)] == caption) continue;
      captions_[static_cast<size_t>(c)] = caption;
      LVCOLUMNW col{};
      col.mask = LVCF_TEXT;
      col.pszText = caption.data();
      SendMessageW(hwnd_, LVM_SETCOLUMNW, c, reinterpret_cast<LPARAM>(&col));
    }
  }

  // The rows of `c` changed their texts: those of them in view are painted again.
  void ShowCells(const TableChange& c) {
    if (c.row == 0) ShowHeader();
    if (c.row + c.count <= 1 || !table_.HeadingFixed()) return;
    InvalidateItemsFrom(ItemOfRow(std::max(c.row, 1)), ItemOfRow(c.row + c.count - 1));
  }

  // Invalidates the items [first, last] as far as they are in view (last -1:
  // to the bottom of the view).
  void InvalidateItemsFrom(int first, int last) {
    RECT client;
    GetClientRect(hwnd_, &client);
    RECT r{};
    r.left = LVIR_BOUNDS;
    if (!SendMessageW(hwnd_, LVM_GETITEMRECT, first, reinterpret_cast<LPARAM>(&r))) {
      InvalidateRect(hwnd_, nullptr, FALSE);
      return;
    }
    RECT area = client;
    area.top = std::max(client.top, static_cast<LONG>(r.top));
    if (last >= 0) {
      RECT l{};
      l.left = LVIR_BOUNDS;
      if (SendMessageW(hwnd_, LVM_GETITEMRECT, last, reinterpret_cast<LPARAM>(&l)))
        area.bottom = std::min(client.bottom, static_cast<LONG>(l.bottom));
    }
    if (area.top < area.bottom) InvalidateRect(hwnd_, &area, FALSE);
  }

  // The list view redraws both its scroll bars whenever its count is set,
  // though one row more or less among many seldom moves the thumb by a pixel.
  void SetCountQuietly(int count) {
    Quietly([&] { SendMessageW(hwnd_, LVM_SETITEMCOUNT, count, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL); });
  }

  // A change made with the list view marked hidden (WithQuietScrollBars), its
  // style changes kept from the list view, which would lay itself out anew.
  void Quietly(const std::function<void()>& change) {
    quietStyle_ = true;
    WithQuietScrollBars(hwnd_, change);
    quietStyle_ = false;
  }

  void ShowRows() {
    const TableChange& c = table_.LastChange();
    const int count = ItemCount();
    const int before = static_cast<int>(SendMessageW(hwnd_, LVM_GETITEMCOUNT, 0, 0));
    // Rows inserted or removed among others: only the rows from there on in
    // view change; the rest of the view, the scroll position and the
    // selection of the rows above stay.
    const bool local = (c.kind == TableChange::Kind::Inserted || c.kind == TableChange::Kind::Removed) &&
                       c.row >= 1 && before > 0 && count > 0;
    const LRESULT top = SendMessageW(hwnd_, LVM_GETTOPINDEX, 0, 0);
    updating_ = true;
    if (local)
      SetCountQuietly(count);
    else
      SendMessageW(hwnd_, LVM_SETITEMCOUNT, count, LVSICF_NOSCROLL);
    updating_ = false;
    // A list view that had no items has no selected item to look for.
    if (before == 0) selectedItem_ = kNoneSelected;
    // A view at the end of the list may have moved up.
    if (!local || SendMessageW(hwnd_, LVM_GETTOPINDEX, 0, 0) != top) {
      ShowHeader();
      ShowSelection(false);
      InvalidateRect(hwnd_, nullptr, FALSE);
      return;
    }
    ShowSelection(false);
    InvalidateItemsFrom(std::min(ItemOfRow(c.row), count - 1), -1);
  }

  void ShowSelection(bool show) {
    if (ItemCount() == 0) return;  // the heading row alone: nothing to select
    const int item = ItemOfRow(table_.Row());
    updating_ = true;
    // Finding the selected item walks the items one by one: ask the current
    // item and the one selected last first.
    const auto isSelected = [this](int i) {
      return i >= 0 && (SendMessageW(hwnd_, LVM_GETITEMSTATE, i, LVIS_SELECTED) & LVIS_SELECTED);
    };
    const int selected =
        selectedItem_ == kNoneSelected ? -1
        : isSelected(item)             ? item
        : isSelected(selectedItem_)
            ? selectedItem_
            : static_cast<int>(SendMessageW(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (selected != item || !(SendMessageW(hwnd_, LVM_GETITEMSTATE, item, LVIS_FOCUSED) & LVIS_FOCUSED)) {
      LVITEMW it{};
      it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      it.state = 0;
      if (selected >= 0 && selected != item)
        SendMessageW(hwnd_, LVM_SETITEMSTATE, selected, reinterpret_cast<LPARAM>(&it));
      it.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageW(hwnd_, LVM_SETITEMSTATE, item, reinterpret_cast<LPARAM>(&it));
      SendMessageW(hwnd_, LVM_SETSELECTIONMARK, 0, item);
      // Screen readers read the row that became current (the list view's
      // items are the children of its client object, counted from 1).
      NotifyWinEvent(EVENT_OBJECT_SELECTION, hwnd_, OBJID_CLIENT, item + 1);
      if (GetFocus() == hwnd_) NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd_, OBJID_CLIENT, item + 1);
    }
    updating_ = false;
    if (show) SendMessageW(hwnd_, LVM_ENSUREVISIBLE, item, FALSE);
  }

  bool InView(int item) const {
    const int top = static_cast<int>(SendMessageW(hwnd_, LVM_GETTOPINDEX, 0, 0));
    const int page = static_cast<int>(SendMessageW(hwnd_, LVM_GETCOUNTPERPAGE, 0, 0));
    return item >= top && item <= top + page;
  }

  // The current row selected and scrolled into view. For a row far from the
  // view the list view would scroll its old rows, paint the new ones at once
  // and redraw its scroll bar before the rest of the change is known; there
  // the new view is painted once, afterwards.
  void ShowCurrentRow() {
    const int item = ItemOfRow(table_.Row());
    if (ItemCount() == 0 || InView(item)) return ShowSelection(true);
    const int across = GetScrollPos(hwnd_, SB_HORZ);
    Quietly([&] { ShowSelection(true); });
    InvalidateRect(hwnd_, nullptr, FALSE);
    // The header keeps its picture unless the view moved sideways.
    if (header_ && GetScrollPos(hwnd_, SB_HORZ) != across)
      RedrawWindow(header_, nullptr, nullptr, RDW_INVALIDATE);
  }

  // The list view's own handling of the keys that move the current row and
  // of a click changes its selection through a search of every item (under
  // Wine a second at a million rows): the table moves its row itself, and
  // the list view's selected and focused item follows it (ShowSelection),
  // as it follows a row the program makes current. The moves are the list
  // view's: PageDown goes to the last row fully in view, and from there a
  // page on; Ctrl and Shift change nothing in a table of one selected row.
  bool KeyDown(WPARAM key) {
    if (key != VK_UP && key != VK_DOWN && key != VK_PRIOR && key != VK_NEXT && key != VK_HOME &&
        key != VK_END)
      return false;
    const int count = ItemCount();
    if (count > 0 && table_.Enabled()) {
      const int current = ItemOfRow(table_.Row());
      const int top = static_cast<int>(SendMessageW(hwnd_, LVM_GETTOPINDEX, 0, 0));
      const int page = std::max(1, static_cast<int>(SendMessageW(hwnd_, LVM_GETCOUNTPERPAGE, 0, 0)));
      const int bottom = top + page - 1;
      int item = current;
      switch (key) {
        case VK_UP:
          item = current - 1;
          break;
        case VK_DOWN:
          item = current + 1;
          break;
        case VK_PRIOR:
          item = current > top && current <= bottom ? top : current - page + 1;
          break;
        case VK_NEXT:
          item = current >= top && current < bottom ? bottom : current + page - 1;
          break;
        case VK_HOME:
          item = 0;
          break;
        default:
          item = count - 1;
          break;
      }
      item = std::clamp(item, 0, count - 1);
      if (item != current) {
        table_.UserMoveTo(RowOfItem(item));
        PushTopRow();
      }
    }
    return true;
  }

  // A press of the left button on a row makes it current and tells the
  // table of the click, also on the row that is current; below the rows it
  // only takes the focus. A double click, wherever it lands, acts on the
  // current row.
  void MouseDown(bool twice, LPARAM lp) {
    if (GetFocus() != hwnd_) SetFocus(hwnd_);
    LVHITTESTINFO hit{};
    hit.pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    const int item = static_cast<int>(SendMessageW(hwnd_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    const bool onRow = item >= 0 && item < ItemCount() && (hit.flags & LVHT_ONITEM);
    if (onRow && (!twice || RowOfItem(item) != table_.Row())) table_.UserClick(RowOfItem(item));
    if (twice) table_.DblClick();
  }

  // The context menu: a right click on a row makes it current first, as a
  // left click does, and asks for the menu there; below the rows it asks for
  // none. Shift+F10 and the menu key ask for it at the current row.
  void RightClick(LPARAM lp) {
    LVHITTESTINFO hit{};
    hit.pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    const int item = static_cast<int>(SendMessageW(hwnd_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    const bool onRow = item >= 0 && item < ItemCount() && (hit.flags & LVHT_ONITEM);
    if (onRow) table_.UserClick(RowOfItem(item));
    table_.UserContextMenu(onRow ? RowOfItem(item) : 0, DesignWidth(hit.pt.x), DesignWidth(hit.pt.y));
  }

  void KeyboardMenu() {
    if (ItemCount() == 0) return;
    const int item = ItemOfRow(table_.Row());
    SendMessageW(hwnd_, LVM_ENSUREVISIBLE, item, FALSE);
    RECT r{};
    r.left = LVIR_LABEL;
    if (!SendMessageW(hwnd_, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r))) return;
    RECT client;
    GetClientRect(hwnd_, &client);
    const LONG x = std::clamp(r.left + (r.bottom - r.top), client.left, client.right);
    const LONG y = std::clamp(r.bottom, client.top, client.bottom);
    table_.UserContextMenu(table_.Row(), DesignWidth(x), DesignWidth(y));
  }

  // Shift+F10 and the menu key; their releases are kept from the list view,
  // whose default would open the menu bar (F10) or the menu again.
  bool MenuKey(UINT msg, WPARAM key) {
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    if (msg == WM_KEYUP || msg == WM_SYSKEYUP) {
      if (!menuKeyDown_ || (key != VK_F10 && key != VK_APPS)) return false;
      menuKeyDown_ = false;
      return true;
    }
    menuKeyDown_ = (key == VK_APPS && !shift && !ctrl) || (key == VK_F10 && shift && !ctrl);
    if (menuKeyDown_) KeyboardMenu();
    return menuKeyDown_;
  }

  void ScrollToTop(int item) {
    const int top = static_cast<int>(SendMessageW(hwnd_, LVM_GETTOPINDEX, 0, 0));
    if (item == top) return;
    RECT r{};
    r.left = LVIR_BOUNDS;
    if (!SendMessageW(hwnd_, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r))) return;
    const int h = r.bottom - r.top;
    if (h <= 0) return;
    SendMessageW(hwnd_, LVM_SCROLL, 0, (item - top) * h);
  }

  // The user scrolled: the table learns its new top row.
  void PushTopRow() {
    const int top = static_cast<int>(SendMessageW(hwnd_, LVM_GETTOPINDEX, 0, 0));
    fromUser_ = true;
    table_.SetTopRow(RowOfItem(top));
    fromUser_ = false;
  }

  void PushWidths() {
    for (int c = 0; c < table_.ColumnCount(); ++c) {
      const int w = static_cast<int>(SendMessageW(hwnd_, LVM_GETCOLUMNWIDTH, c, 0));
      if (DesignWidth(w) != table_.ColWidth(c)) table_.SetColWidthFromUser(c, DesignWidth(w));
    }
  }

  // The list view and its header are subclassed through their window
  // procedures, not comctl32's subclass list: that list is a window property,
  // and under Wine reading a property is a round trip to the window server on
  // every message. The procedures replaced are those of the classes, the same
  // for every table; the peer is the window's user data.
  static inline WNDPROC g_listViewProc = nullptr;
  static inline WNDPROC g_headerProc = nullptr;

  void Subclass(HWND h, WNDPROC ours, WNDPROC& classProc) {
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    const auto before =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ours)));
    if (!classProc) classProc = before;
  }

  static void Unsubclass(HWND h, WNDPROC ours, WNDPROC classProc) {
    SetWindowLongPtrW(h, GWLP_USERDATA, 0);
    // Someone who subclassed it after us keeps his place; ours then passes
    // every message on.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(h, GWLP_WNDPROC)) == ours)
      SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(classProc));
  }

  static TablePeer* Self(HWND h) { return reinterpret_cast<TablePeer*>(GetWindowLongPtrW(h, GWLP_USERDATA)); }

  static LRESULT CALLBACK ListProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    TablePeer* self = Self(h);
    if (!self) return CallWindowProcW(g_listViewProc, h, msg, wp, lp);
    return Guarded([&] { return Message(self, h, msg, wp, lp); });
  }

  static LRESULT Message(TablePeer* self, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_MOUSEMOVE || msg == WM_MOUSELEAVE || msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN)
      self->CellTipMouse(msg, wp, lp);
    else if (msg == WM_VSCROLL || msg == WM_HSCROLL || msg == WM_MOUSEWHEEL || msg == WM_KEYDOWN)
      self->DropCellTool();
    switch (msg) {
      case WM_STYLECHANGING:
      case WM_STYLECHANGED:
        // The list view would lay itself out and repaint everything.
        if (self->quietStyle_) return 0;
        break;
      case kResync:
        if (wp == 1)
          self->PushWidths();
        else
          self->ShowSelection(false);
        return 0;
      case WM_KEYDOWN:
        if (self->MenuKey(msg, wp) || self->KeyDown(wp)) return 0;
        break;
      case WM_SYSKEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYUP:
        if (self->MenuKey(msg, wp)) return 0;
        break;
      case WM_RBUTTONUP:
        self->RightClick(lp);
        return 0;
      case WM_CONTEXTMENU:
        // A right click has asked already (WM_RBUTTONUP); from the keyboard
        // the place is the current row's.
        if (lp == -1) self->KeyboardMenu();
        return 0;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        self->MouseDown(msg == WM_LBUTTONDBLCLK, lp);
        return 0;
      case WM_LBUTTONUP:
        return 0;
      case WM_RBUTTONDOWN:
      case WM_RBUTTONDBLCLK:
        // A right click selects nothing in a grid.
        SetFocus(h);
        return 0;
      case WM_NOTIFY: {
        // The header's notifications reach the list view first.
        auto* nm = reinterpret_cast<NMHDR*>(lp);
        if (self->CellTipText(nm)) return 0;
        if (nm->code == HDN_ENDTRACKW || nm->code == HDN_ENDTRACKA || nm->code == HDN_ITEMCHANGEDW ||
            nm->code == HDN_ITEMCHANGEDA || nm->code == HDN_DIVIDERDBLCLICKW ||
            nm->code == HDN_DIVIDERDBLCLICKA)
          if (!self->updating_) PostMessageW(h, kResync, 1, 0);
        break;
      }
      default:
        break;
    }
    const LRESULT r = CallWindowProcW(g_listViewProc, h, msg, wp, lp);
    if (msg == WM_VSCROLL || msg == WM_MOUSEWHEEL || msg == WM_KEYDOWN) self->PushTopRow();
    return r;
  }

  // A double click on the heading acts on the current row too, but on a
  // column border it fits the column, as dragging the border sizes it.
  static LRESULT CALLBACK HeaderProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    TablePeer* self = Self(h);
    if (!self) return CallWindowProcW(g_headerProc, h, msg, wp, lp);
    return Guarded([&] { return HeaderMessage(self, h, msg, wp, lp); });
  }

  static LRESULT HeaderMessage(TablePeer* self, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_LBUTTONDBLCLK) {
      HDHITTESTINFO hit{};
      hit.pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      SendMessageW(h, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
      if (!(hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN))) {
        self->table_.DblClick();
        return 0;
      }
    }
    return CallWindowProcW(g_headerProc, h, msg, wp, lp);
  }

  Table& table_;
  HWND header_ = nullptr;
  ImageList rowImages_;

  // Column widths and the row height are design pixels in the table and
  // screen pixels in the list view: the one place they are converted.
  int ScreenWidth(int c) const { return ToScreen(table_.ColWidth(c), Dpi()); }
  int DesignWidth(int pixels) const { return ToDesign(pixels, Dpi()); }
  void ShowRowHeight() {
    // The row height comes from a one pixel wide image list.
    ImageList images(
        ImageList_Create(1, std::max(1, ToScreen(table_.Create.rowHeight, Dpi()) - 1), ILC_COLOR, 1, 0));
    SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images.Get()));
    rowImages_ = std::move(images);  // the old list goes once the list view has the new one
  }

 public:
  void DpiChanged() override {
    NativePeer::DpiChanged();
    ShowRowHeight();
    updating_ = true;
    for (int c = 0; c < table_.ColumnCount(); ++c)
      SendMessageW(hwnd_, LVM_SETCOLUMNWIDTH, c, MAKELPARAM(ScreenWidth(c), 0));
    updating_ = false;
  }

 private:
  std::wstring buffer_;
  // Marked rows' font and the cells' tooltip.
  GdiObject<HFONT> struckFont_;
  HFONT struckFrom_ = nullptr;
  HWND cellTip_ = nullptr;
  UINT_PTR tipTool_ = 0;
  std::pair<int, int> tipCell_{-1, -1};  // item and column of the tool; -1 for none
  bool tipCut_ = false;
  std::wstring tipText_;
  std::vector<std::wstring> captions_;  // the header's captions as last set
  // The item selected last, -1 for none, kNoneSelected while no item can be
  // selected (none was since the list view had no items).
  static constexpr int kNoneSelected = -2;
  int selectedItem_ = -1;
  bool updating_ = false;
  bool quietStyle_ = false;   // the window's style is being changed by Quietly
  bool menuKeyDown_ = false;  // a menu key opened the context menu; its release is ours
};

}  // namespace

std::unique_ptr<NativePeer> MakeTablePeer(Table& t, HWND parent) {
  return std::make_unique<TablePeer>(t, parent);
}

}  // namespace tavrix::forms::win32
