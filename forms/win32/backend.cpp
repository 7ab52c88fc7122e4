// The Win32 backend: form windows with their menus and timers, the layout of
// aligned children, and the message loop.
#include "forms/win32/backend.h"

#include <algorithm>
#include <map>
#include <optional>

#include "forms/dpi.h"
#include "forms/win32/gdi.h"
#include "forms/win32/ui.h"

#include <shellapi.h>  // after windows.h

namespace tavrix::forms::win32 {

namespace {

constexpr UINT kFirstMenuId = 1000;
constexpr UINT kActivated = WM_APP + 7;  // the form became active (OnActivate)
constexpr UINT kMenuHelp = WM_APP + 8;   // F1 in the open menu, once the menu has closed

std::map<UINT_PTR, Timer*>& TimerTable() {
  static std::map<UINT_PTR, Timer*> t;
  return t;
}
HWND g_timerWindow = nullptr;
UINT_PTR g_nextTimerId = 1;
int g_iconResource = 0;

LRESULT CALLBACK TimerWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER) {
    return Guarded([&]() -> LRESULT {
      auto it = TimerTable().find(wp);
      if (it != TimerTable().end()) it->second->Tick();
      return 0;
    });
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// A timer's native part: a system timer on the timers' window that runs
// while the interval is not 0.
class TimerPeer : public Peer {
 public:
  explicit TimerPeer(Timer& t) : timer_(t), id_(g_nextTimerId++) {
    TimerTable()[id_] = &t;
    Changed(Prop::Interval);
  }
  ~TimerPeer() override {
    KillTimer(g_timerWindow, id_);
    TimerTable().erase(id_);
  }
  TimerPeer(const TimerPeer&) = delete;
  TimerPeer& operator=(const TimerPeer&) = delete;
  void Changed(Prop what) override {
    if (what != Prop::Interval) return;
    if (timer_.Interval() > 0)
      SetTimer(g_timerWindow, id_, static_cast<UINT>(timer_.Interval()), nullptr);
    else
      KillTimer(g_timerWindow, id_);
  }

 private:
  Timer& timer_;
  UINT_PTR id_;
};

// A menu item's native part: its place in its menu.
class MenuItemPeer : public Peer {
 public:
  MenuItemPeer(MenuItem& item, HMENU menu, UINT pos, HWND barWindow)
      : item_(item), menu_(menu), pos_(pos), barWindow_(barWindow) {}
  void Changed(Prop what) override {
    if (what == Prop::Text || what == Prop::ShortCut) {
      std::wstring caption = MenuCaption(item_);
      MENUITEMINFOW mi{};
      mi.cbSize = sizeof(mi);
      mi.fMask = MIIM_STRING;
      mi.dwTypeData = caption.data();
      SetMenuItemInfoW(menu_, pos_, TRUE, &mi);
      if (barWindow_) DrawMenuBar(barWindow_);
      return;
    }
    if (what != Prop::Enabled) return;
    EnableMenuItem(menu_, pos_, MF_BYPOSITION | (item_.Enabled() ? MF_ENABLED : MF_GRAYED));
    if (barWindow_) DrawMenuBar(barWindow_);
  }

 private:
  MenuItem& item_;
  HMENU menu_;
  UINT pos_;
  HWND barWindow_;  // the window of a menu bar's item, to redraw the bar
};

LRESULT CALLBACK FormProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace

void SetFormIcon(int resource) { g_iconResource = resource; }

namespace {
OwnNames g_names;
bool g_namesRegistered = false;  // the window classes of g_names are registered
}  // namespace

void SetNamePrefix(std::string_view cp1251) {
  const std::wstring p = Wide(cp1251);
  OwnNames names{p + L"Form",   p + L"Panel", p + L"Message", p + L"Timers",
                 p + L"Dialog", p + L"Tips",  p + L"BoxState"};
  if (names.form == g_names.form) return;
  g_names = std::move(names);
  g_namesRegistered = false;
}

const OwnNames& Names() {
  if (g_names.form.empty()) SetNamePrefix(LibraryConfig().windowClassPrefix);
  return g_names;
}

void EnsureInit() {
  static bool controls = false;
  if (!controls) {
    controls = true;
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_COOL_CLASSES |
                                              ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
  }
  const OwnNames& names = Names();
  if (g_namesRegistered) return;
  g_namesRegistered = true;

  HICON icon = g_iconResource ? LoadIconW(Instance(), MAKEINTRESOURCEW(g_iconResource)) : nullptr;
  if (!icon) icon = LoadIconW(nullptr, IDI_APPLICATION);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = FormProc;
  wc.hInstance = Instance();
  wc.hIcon = icon;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = names.form.c_str();
  RegisterClassExW(&wc);

  wc.lpfnWndProc = PanelProc;
  wc.hIcon = nullptr;
  wc.hbrBackground = nullptr;
  wc.lpszClassName = names.panel.c_str();
  RegisterClassExW(&wc);

  wc.lpfnWndProc = MessageBoxProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = names.message.c_str();
  RegisterClassExW(&wc);

  wc.lpfnWndProc = TimerWindowProc;
  wc.hbrBackground = nullptr;
  wc.lpszClassName = names.timers.c_str();
  RegisterClassExW(&wc);
  // One window for every timer, made with the first classes.
  if (!g_timerWindow)
    g_timerWindow = CreateWindowExW(0, names.timers.c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    Instance(), nullptr);
}

// ---------------------------------------------------------------- tooltips

void SetToolTip(HWND control, const std::string& text) {
  HWND root = GetAncestor(control, GA_ROOT);
  if (!root) return;
  HWND tips = static_cast<HWND>(GetPropW(root, Names().tipsProp.c_str()));
  if (!tips) {
    if (text.empty()) return;
    tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, root, nullptr,
                           Instance(), nullptr);
    SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, 400);
    SetPropW(root, Names().tipsProp.c_str(), tips);
  }
  TTTOOLINFOW ti{};
  ti.cbSize = sizeof(ti);
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = root;
  ti.uId = reinterpret_cast<UINT_PTR>(control);
  SendMessageW(tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  if (text.empty()) return;
  std::wstring w = Wide(text);
  ti.lpszText = w.data();
  SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

// ---------------------------------------------------------------- layout

void LayoutAligned(Control& container, int width, int height) {
  std::vector<Control*> tops, bottoms, clients;
  for (Control* c : container.Children()) {
    if (!c->Visible()) continue;
    if (c->GetAlign() == Align::Top) tops.push_back(c);
    if (c->GetAlign() == Align::Bottom) bottoms.push_back(c);
    if (c->GetAlign() == Align::Client) clients.push_back(c);
  }
  // Top ones stack downwards in the order of their tops; bottom ones upwards,
  // the one placed lowest (a status bar always) at the very bottom.
  std::stable_sort(tops.begin(), tops.end(),
                   [](Control* a, Control* b) { return a->Bounds().top < b->Bounds().top; });
  auto bottomKey = [](Control* c) {
    return std::make_pair(c->GetKind() == Kind::StatusBar, c->Bounds().top);
  };
  std::stable_sort(bottoms.begin(), bottoms.end(),
                   [&](Control* a, Control* b) { return bottomKey(a) < bottomKey(b); });
  int top = 0, bottom = height;
  for (Control* c : tops) {
    const int h = c->Bounds().height;
    c->SetBounds({0, top, width, h});
    top += h;
  }
  for (auto it = bottoms.rbegin(); it != bottoms.rend(); ++it) {
    const int h = (*it)->Bounds().height;
    bottom -= h;
    (*it)->SetBounds({0, bottom, width, h});
  }
  for (Control* c : clients) c->SetBounds({0, top, width, std::max(0, bottom - top)});
}

bool HandleChildMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, HBRUSH background) {
  switch (msg) {
    case WM_COMMAND:
      if (lp) {
        if (NativePeer* p = NativePeer::FromHwndOrParent(reinterpret_cast<HWND>(lp))) {
          p->OnCommand(LOWORD(wp), HIWORD(wp));
          result = 0;
          return true;
        }
      }
      return false;
    case WM_NOTIFY: {
      auto* nm = reinterpret_cast<NMHDR*>(lp);
      if (NativePeer* p = NativePeer::FromHwndOrParent(nm->hwndFrom)) {
        result = 0;
        return p->OnNotify(nm, result);
      }
      return false;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (lp) {
        if (NativePeer* p = NativePeer::FromHwndOrParent(reinterpret_cast<HWND>(lp))) {
          p->OnScroll();
          result = 0;
          return true;
        }
      }
      return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      if (NativePeer* p = NativePeer::FromHwndOrParent(reinterpret_cast<HWND>(lp))) {
        if (HBRUSH b = p->OnCtlColor(reinterpret_cast<HDC>(wp), background)) {
          result = reinterpret_cast<LRESULT>(b);
          return true;
        }
      }
      return false;
    case WM_DRAWITEM: {
      auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      if (di->CtlType == ODT_MENU) return false;
      if (NativePeer* p = NativePeer::FromHwnd(di->hwndItem)) {
        result = TRUE;
        return p->OnDrawItem(di);
      }
      return false;
    }
    case WM_SETCURSOR:
      if (g_busyDepth > 0) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        result = TRUE;
        return true;
      }
      if (LOWORD(lp) == HTCLIENT) {
        if (NativePeer* p = NativePeer::FromHwnd(reinterpret_cast<HWND>(wp)); p && p->OnSetCursor()) {
          result = TRUE;
          return true;
        }
      }
      return false;
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(h, &r);
      FillRect(reinterpret_cast<HDC>(wp), &r, background);
      result = 1;
      return true;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------- form peer

class FormPeer : public NativePeer {
 public:
  FormPeer(Form& f, std::function<void(void*)> onMainWindow)
      : NativePeer(f), form_(f), onMainWindow_(std::move(onMainWindow)) {}
  ~FormPeer() override {
    if (hwnd_) {
      if (HWND tips = static_cast<HWND>(GetPropW(hwnd_, Names().tipsProp.c_str()))) DestroyWindow(tips);
      RemovePropW(hwnd_, Names().tipsProp.c_str());
      UnregisterFormWindow(hwnd_);
      if (announcedMain_) onMainWindow_(nullptr);
    }
    if (!modalDisabled_.empty()) EnableWindows(modalDisabled_);
  }

  void Build() {
    style_ = WS_CLIPCHILDREN;
    exStyle_ = WS_EX_CONTROLPARENT;
    switch (form_.Create.border) {
      case BorderStyle::Sizeable:
        style_ |= WS_OVERLAPPEDWINDOW;
        break;
      case BorderStyle::Dialog:
        style_ |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
        exStyle_ |= WS_EX_DLGMODALFRAME;
        break;
      case BorderStyle::DialogNoIcons:
        style_ |= WS_POPUP | WS_CAPTION;
        exStyle_ |= WS_EX_DLGMODALFRAME;
        break;
    }
    if (form_.Create.stayOnTop) exStyle_ |= WS_EX_TOPMOST;
    HWND owner = nullptr;
    if (Form* main = form_.App().MainForm(); main && main != &form_) owner = WindowOfForm(*main);
    const Rect b = form_.Bounds();
    HWND h = CreateWindowExW(exStyle_, Names().form.c_str(), Wide(form_.Text()).c_str(), style_, b.left,
                             b.top, b.width > 0 ? b.width : 400, b.height > 0 ? b.height : 300, owner,
                             nullptr, Instance(), nullptr);
    Attach(h);
    form_.SetDpiFromBackend(WindowDpi(h));
    RegisterFormWindow(h, &form_);
    if (form_.HelpContext()) SetWindowContextHelpId(h, static_cast<DWORD>(form_.HelpContext()));
    // Documents are opened and printed on behalf of the main window.
    if (form_.App().MainForm() == &form_ && onMainWindow_) {
      announcedMain_ = true;
      onMainWindow_(h);
    }
    if (form_.Create.border != BorderStyle::Sizeable || !form_.Create.menu) MarkDialogWindow(h);
    if (form_.Create.menu) {
      Menu bar = BuildMenu(*form_.Create.menu, true);
      if (SetMenu(h, bar.Get())) bar.Release();  // the window destroys its menu with it
    }
    if (form_.OnDropFiles) DragAcceptFiles(h, TRUE);
    PlaceWindow(true);
    RealizeChildren(form_, h);
    AddToolTips(form_);
    MakeTimers();
    LayoutClient();
    SyncBounds();
  }

  void SetModalDisabled(std::vector<HWND> w) { modalDisabled_ = std::move(w); }

  std::optional<Placement> ReadPlacement() const override {
    if (!hwnd_) return std::nullopt;
    return RestorePlacement();
  }

  void Changed(Prop what) override {
    if (!hwnd_) return;
    // Showing, hiding and coming to the front are asked for, never synced back.
    if (what == Prop::Shown) {
      if (form_.Showing())
        ShowRequest();
      else
        HideRequest();
      return;
    }
    if (what == Prop::Front) {
      if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
      SetForegroundWindow(hwnd_);
      BringWindowToTop(hwnd_);
      return;
    }
    if (what == Prop::Timers) {
      MakeTimers();
      return;
    }
    if (syncing_) return;
    switch (what) {
      case Prop::Text:
        SetWindowTextCp(hwnd_, form_.Text());
        break;
      case Prop::Enabled:
        EnableWindow(hwnd_, form_.Enabled());
        break;
      case Prop::HelpContext:
        SetWindowContextHelpId(hwnd_, static_cast<DWORD>(form_.HelpContext()));
        break;
      case Prop::Bounds:
        PlaceWindow(false);
        SyncBounds();
        break;
      case Prop::WindowState:
        if (IsWindowVisible(hwnd_)) {
          ShowWindow(hwnd_, form_.State() == WindowState::Maximized   ? SW_MAXIMIZE
                            : form_.State() == WindowState::Minimized ? SW_MINIMIZE
                                                                      : SW_RESTORE);
        }
        break;
      default:
        break;
    }
  }

  LRESULT Proc(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT r = 0;
    switch (msg) {
      case WM_COMMAND:
        if (lp == 0 && HIWORD(wp) <= 1) {
          auto it = commands_.find(LOWORD(wp));
          if (it != commands_.end()) it->second->Click();
          return 0;
        }
        if (HandleChildMessage(hwnd_, msg, wp, lp, r, GetSysColorBrush(COLOR_BTNFACE))) return r;
        break;
      case WM_HELP: {
        // F1 in the open menu: the highlighted item's command id (0 or a
        // submenu's handle for items of no command).
        // The menu closes first: opened from inside the menu's loop the help
        // window came up behind a menu that stayed open.
        const auto* info = reinterpret_cast<const HELPINFO*>(lp);
        if (info->iContextType != HELPINFO_MENUITEM) break;
        EndMenu();
        PostMessageW(hwnd_, kMenuHelp, static_cast<WPARAM>(info->iCtrlId), 0);
        return TRUE;
      }
      case kMenuHelp: {
        const auto it = commands_.find(static_cast<UINT>(wp));
        form_.MenuItemHelp(it != commands_.end() ? it->second : nullptr);
        return 0;
      }
      case WM_CLOSE:
        form_.Close();
        return 0;
      case WM_SIZE: {
        LayoutAligned(form_, ToDesign(LOWORD(lp), form_.Dpi()), ToDesign(HIWORD(lp), form_.Dpi()));
        // Moved children keep their old pictures where they overlap the new
        // place (old size grips, rows, column ends): paint everything anew.
        if (wp != SIZE_MINIMIZED)
          RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        if (!syncing_) {
          // Only a shown window changes its state by the user's hand; a hidden
          // one keeps the form's (setting its menu sends a restored size).
          syncing_ = true;
          if (IsWindowVisible(hwnd_)) {
            if (wp == SIZE_MAXIMIZED) form_.SetState(WindowState::Maximized);
            if (wp == SIZE_MINIMIZED) form_.SetState(WindowState::Minimized);
            if (wp == SIZE_RESTORED) form_.SetState(WindowState::Normal);
          }
          syncing_ = false;
          if (wp != SIZE_MINIMIZED) {
            RECT wr;
            GetWindowRect(hwnd_, &wr);
            syncing_ = true;
            form_.ResizedByUser({wr.left, wr.top, wr.right - wr.left, wr.bottom - wr.top});
            syncing_ = false;
          }
        }
        return 0;
      }
      case WM_MOVE:
        if (!syncing_ && !IsIconic(hwnd_)) SyncBounds();
        return 0;
      case WM_GETMINMAXINFO:
        if (form_.Create.minClientWidth > 0 || form_.Create.minClientHeight > 0) {
          // The least client size, scaled to this screen, with the frame, the
          // caption and the menu bar around it.
          const int dpi = form_.Dpi();
          RECT least{0, 0, ToScreen(form_.Create.minClientWidth, dpi),
                     ToScreen(form_.Create.minClientHeight, dpi)};
          AdjustWindowRectForDpi(least, style_, form_.Create.menu != nullptr, exStyle_, dpi);
          auto* info = reinterpret_cast<MINMAXINFO*>(lp);
          if (form_.Create.minClientWidth > 0)
            info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, least.right - least.left);
          if (form_.Create.minClientHeight > 0)
            info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, least.bottom - least.top);
          return 0;
        }
        break;
      case WM_DPICHANGED:
        // Moved to a screen of another scale: the fonts and places of the
        // controls follow, and the window takes the rectangle Windows
        // suggests for it.
        Rescale(LOWORD(wp), *reinterpret_cast<const RECT*>(lp));
        return 0;
      case WM_ACTIVATE:
        if (LOWORD(wp) == WA_INACTIVE) {
          HWND f = GetFocus();
          if (f && IsChild(hwnd_, f)) lastFocus_ = f;
        } else {
          // Told once the activation is over, not in the middle of it.
          if (form_.OnActivate) PostMessageW(hwnd_, kActivated, 0, 0);
          if (lastFocus_ && IsWindow(lastFocus_) && IsChild(hwnd_, lastFocus_)) {
            SetFocus(lastFocus_);
            return 0;
          }
        }
        break;
      case kActivated:
        // Not inside the move loop of a click on the caption: a box shown
        // there would leave the window following the mouse.
        if (inSizeMove_) {
          activatePending_ = true;
          return 0;
        }
        if (form_.OnActivate && GetActiveWindow() == hwnd_) RunHandler(form_.OnActivate);
        return 0;
      case WM_ENTERSIZEMOVE:
        inSizeMove_ = true;
        break;
      case WM_EXITSIZEMOVE:
        inSizeMove_ = false;
        if (activatePending_) PostMessageW(hwnd_, kActivated, 0, 0);
        activatePending_ = false;
        break;
      case WM_QUERYENDSESSION:
        // Windows is ending: the same question as closing the main window;
        // nothing is written here.
        if (form_.App().MainForm() != &form_) return TRUE;
        // A question that failed keeps the session from ending.
        if (form_.OnQueryEndSession) return RunQuery(form_.OnQueryEndSession, false) ? TRUE : FALSE;
        if (form_.OnCloseQuery) return RunQuery(form_.OnCloseQuery, false) ? TRUE : FALSE;
        return TRUE;
      case WM_ENDSESSION:
        return 0;
      case WM_DROPFILES: {
        const HDROP drop = reinterpret_cast<HDROP>(wp);
        std::vector<std::string> paths;
        const UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
          const UINT len = DragQueryFileW(drop, i, nullptr, 0);
          std::wstring name(len + 1, L'\0');
          if (DragQueryFileW(drop, i, name.data(), len + 1) == 0) continue;
          name.resize(len);
          paths.push_back(Narrow(name));
        }
        DragFinish(drop);
        RunHandler([&] { form_.DropFiles(paths); });
        return 0;
      }
      case WM_MENUCHAR:
        if (LRESULT item = MenuCharByPlace(wp, lp)) return item;
        break;
      default:
        if (HandleChildMessage(hwnd_, msg, wp, lp, r, GetSysColorBrush(COLOR_BTNFACE))) return r;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
  }

 private:
  Menu BuildMenu(MenuItem& m, bool bar) {
    Menu menu(bar ? CreateMenu() : CreatePopupMenu());
    const HMENU h = menu.Get();
    UINT pos = 0;
    for (auto& it : m.Items()) {
      MenuItem* item = it.get();
      if (item->IsSeparator()) {
        AppendMenuW(h, MF_SEPARATOR, 0, nullptr);
      } else if (!item->Items().empty()) {
        Menu sub = BuildMenu(*item, false);
        if (AppendMenuW(h, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub.Get()),
                        Wide(item->Caption()).c_str()))
          sub.Release();  // now destroyed with the menu it drops from
      } else {
        const UINT id = nextMenuId_++;
        commands_[id] = item;
        AppendMenuW(h, MF_STRING, id, MenuCaption(*item).c_str());
      }
      if (!item->Enabled()) EnableMenuItem(h, pos, MF_BYPOSITION | MF_GRAYED);
      item->SetPeer(std::make_unique<MenuItemPeer>(*item, h, pos, bar ? hwnd_ : nullptr));
      ++pos;
    }
    return menu;
  }

  void AddToolTips(Control& c) {
    for (Control* child : c.Children()) {
      if (c.GetKind() == Kind::ToolBar) continue;  // the toolbar shows its own
      auto* p = dynamic_cast<NativePeer*>(child->GetPeer());
      if (p && p->Hwnd() && !child->Hint().empty()) SetToolTip(p->Hwnd(), child->Hint());
      AddToolTips(*child);
    }
  }

  // Every timer of the form without its system timer gets one.
  void MakeTimers() {
    for (Timer* t : form_.Timers())
      if (!t->GetPeer()) t->SetPeer(std::make_unique<TimerPeer>(*t));
  }

  void LayOut() override { LayoutClient(); }

  // The aligned controls fill the client area (in design pixels).
  void LayoutClient() {
    RECT cr;
    GetClientRect(hwnd_, &cr);
    LayoutAligned(form_, ToDesign(static_cast<int>(cr.right), form_.Dpi()),
                  ToDesign(static_cast<int>(cr.bottom), form_.Dpi()));
  }

  void Rescale(int dpi, const RECT& suggested) {
    if (dpi <= 0 || dpi == form_.Dpi()) return;
    form_.SetDpiFromBackend(dpi);
    RescaleChildren(form_);
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    LayoutClient();
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }

  // Size from the client size (dialogs, in design pixels) or the bounds (screen
  // pixels); place centred or at the bounds.
  void PlaceWindow(bool first) {
    const Rect b = form_.Bounds();
    int w = b.width, h = b.height;
    if (form_.Create.clientWidth > 0 && form_.Create.clientHeight > 0) {
      RECT r{0, 0, ToScreen(form_.Create.clientWidth, form_.Dpi()),
             ToScreen(form_.Create.clientHeight, form_.Dpi())};
      AdjustWindowRectForDpi(r, style_, form_.Create.menu != nullptr, exStyle_, form_.Dpi());
      w = r.right - r.left;
      h = r.bottom - r.top;
    }
    if (w <= 0) w = 400;
    if (h <= 0) h = 300;
    int x = b.left, y = b.top;
    if (first && form_.Create.centerOnScreen) {
      RECT work;
      SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
      x = work.left + (work.right - work.left - w) / 2;
      y = work.top + (work.bottom - work.top - h) / 2;
    }
    syncing_ = true;
    if (IsZoomed(hwnd_) || IsIconic(hwnd_)) {
      // The normal place, kept for restoring.
      WINDOWPLACEMENT wp{};
      wp.length = sizeof(wp);
      GetWindowPlacement(hwnd_, &wp);
      if (wp.showCmd == SW_SHOWMINIMIZED) wp.showCmd = SW_SHOWMINNOACTIVE;  // not activated
      const POINT o = WorkspaceOffset();
      wp.rcNormalPosition = {x - o.x, y - o.y, x - o.x + w, y - o.y + h};
      SetWindowPlacement(hwnd_, &wp);
    } else {
      SetWindowPos(hwnd_, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    syncing_ = false;
  }

  // Placements are in workspace coordinates: the screen's less the work
  // area's offset on the window's monitor (a task bar at the top or left).
  POINT WorkspaceOffset() const {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (!GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &mi)) return {0, 0};
    return {mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top};
  }

  // What restoring shows, whatever the state is now (minimized included).
  Form::Placement RestorePlacement() const {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    if (!GetWindowPlacement(hwnd_, &wp)) return {form_.Bounds(), form_.State() == WindowState::Maximized};
    const POINT o = WorkspaceOffset();
    const RECT& r = wp.rcNormalPosition;
    const bool maximized = wp.showCmd == SW_SHOWMAXIMIZED ||
                           (wp.showCmd == SW_SHOWMINIMIZED && (wp.flags & WPF_RESTORETOMAXIMIZED) != 0);
    return {{r.left + o.x, r.top + o.y, r.right - r.left, r.bottom - r.top}, maximized};
  }

  // The window's outer rectangle goes back into the form's bounds.
  void SyncBounds() {
    RECT wr;
    GetWindowRect(hwnd_, &wr);
    syncing_ = true;
    form_.SetBounds({wr.left, wr.top, wr.right - wr.left, wr.bottom - wr.top});
    syncing_ = false;
  }

  void ShowRequest() {
    // The state set before showing is the state it shows in.
    const int cmd = form_.State() == WindowState::Maximized   ? SW_SHOWMAXIMIZED
                    : form_.State() == WindowState::Minimized ? SW_SHOWMINIMIZED
                                                              : SW_SHOWNORMAL;
    ShowWindow(hwnd_, cmd);
    SetForegroundWindow(hwnd_);
    HWND target = nullptr;
    if (Control* a = form_.ActiveControl())
      if (auto* p = dynamic_cast<NativePeer*>(a->GetPeer())) target = p->Hwnd();
    if (!target || !IsWindowEnabled(target) || !IsWindowVisible(target))
      target = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
    if (target) SetFocus(target);
  }

  void HideRequest() {
    // Give the windows back before hiding, so that the owner is activated.
    if (!modalDisabled_.empty()) {
      EnableWindows(modalDisabled_);
      modalDisabled_.clear();
    }
    ShowWindow(hwnd_, SW_HIDE);
  }

  Form& form_;
  DWORD style_ = 0, exStyle_ = 0;
  std::map<UINT, MenuItem*> commands_;
  UINT nextMenuId_ = kFirstMenuId;
  std::vector<HWND> modalDisabled_;
  std::function<void(void*)> onMainWindow_;  // the backend's, told of the main window
  bool announcedMain_ = false;
  HWND lastFocus_ = nullptr;
  bool syncing_ = false;
  bool inSizeMove_ = false;       // a move or size loop runs
  bool activatePending_ = false;  // OnActivate waits for its end
};

namespace {
LRESULT CALLBACK FormProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (auto* p = static_cast<FormPeer*>(NativePeer::FromHwnd(h)))
    return Guarded([&] { return p->Proc(msg, wp, lp); });
  return DefWindowProcW(h, msg, wp, lp);
}
}  // namespace

FormPeer* FormPeerOf(Form& f) { return dynamic_cast<FormPeer*>(f.GetPeer()); }

void SetModalDisabled(Form& f, std::vector<HWND> windows) {
  if (FormPeer* p = FormPeerOf(f))
    p->SetModalDisabled(std::move(windows));
  else
    EnableWindows(windows);
}

// ---------------------------------------------------------------- backend

// The window classes are registered with the first window, once the
// application has told its configuration.
Win32Backend::Win32Backend(int iconResource) { SetFormIcon(iconResource); }
Win32Backend::~Win32Backend() = default;

void Win32Backend::Configure(const LibraryConfig& config) {
  SetNamePrefix(config.windowClassPrefix);
  SetSecondLayout(config.secondLayoutRows);
}

void Win32Backend::Realize(Form& form) {
  EnsureInit();
  if (FormPeerOf(form)) return;
  auto peer = std::make_unique<FormPeer>(form, onMainWindow);
  FormPeer* p = peer.get();
  form.SetPeer(std::move(peer));
  p->Build();
}

void Win32Backend::Destroy(Form& form) {
  if (!FormPeerOf(form)) return;
  form.SetPeer(nullptr);
  for (Timer* t : form.Timers()) t->SetPeer(nullptr);  // no window, no ticks
}

void Win32Backend::Run() {
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) RouteAndDispatch(m);
}

void Win32Backend::Quit() { PostQuitMessage(0); }

int Win32Backend::ScreenDpi() const { return SystemDpi(); }

}  // namespace tavrix::forms::win32
