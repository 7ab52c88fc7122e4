// Internals of the Win32 forms backend shared by its source files (and by the
// platform tests, which look at the native windows). Where each part lives:
//   text.cpp          text conversion and line breaks at the boundary
//   fonts.cpp         fonts and measuring text
//   dpi.cpp           the screen's scale, and controls' places in screen pixels
//   keys.cpp          key routing and the message loop (mnemonics.cpp: Alt+letter)
//   form_windows.cpp  forms by window, dialog windows, modal disabling
//   peer.cpp          the peers' base, child windows, the factory
//   panel_peers.cpp, control_peers.cpp, toolbar_peers.cpp, rich_text_peer.cpp,
//   table_peer.cpp    the peers of each family of controls
//   print.cpp         printing lines of text
//   backend.cpp       forms, menus, timers; interaction.cpp: message boxes and
//                     the common dialogs
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/application.h"
#include "forms/controls.h"
#include "forms/events.h"
#include "forms/print_layout.h"
#include "platform/win32/wide.h"

namespace tavrix::forms::win32 {

// Names of our own window classes and window properties: the program's
// prefix (LibraryConfig::windowClassPrefix) and what each is. SetNamePrefix
// comes from the backend's configuration, before the first window; the next
// EnsureInit registers the classes under those names (another application in
// the same process may name them anew: windows made before keep theirs).
struct OwnNames {
  std::wstring form, panel, message, timers;        // window classes
  std::wstring dialogProp, tipsProp, boxStateProp;  // window properties
};
void SetNamePrefix(std::string_view cp1251);
const OwnNames& Names();
// Mnemonics by a key's place on a second layout (LibraryConfig::secondLayoutRows).
void SetSecondLayout(const std::array<std::string, 3>& rows);

// Text at the boundary: CP1251 inside, UTF-16 outside (platform/win32/wide.h).
using platform::win32::Narrow;
using platform::win32::Wide;
std::string WindowText(HWND h);
void SetWindowTextCp(HWND h, std::string_view cp1251);
// A memo's text for the edit control and back, by the records' line-break
// rule (core/line_breaks.h).
std::wstring ToEditLineBreaks(std::string_view cp1251);
std::string FromEditLineBreaks(std::string_view cp1251);
// Message texts put their line breaks as LF CR; make every break CR LF.
std::wstring MessageText(std::string_view cp1251);

// Registers the window classes and loads the common controls (once).
void EnsureInit();
HINSTANCE Instance();
// The program's icon resource, for the form windows' class (0: the system's).
void SetFormIcon(int resource);
// A font with Cyrillic letters for the given description on a screen of `dpi`
// (cached, never freed); without a DPI, the system's.
HFONT FontFor(const Font& f, int dpi);
HFONT FontFor(const Font& f);
// The DPI of a window's screen (per monitor where Windows has it), and of the
// system; where Windows has no per-window DPI, the screen DC's LOGPIXELSY.
int WindowDpi(HWND h);
int SystemDpi();
// AdjustWindowRectEx and GetSystemMetrics for a window on a screen of `dpi`.
void AdjustWindowRectForDpi(RECT& r, DWORD style, bool menu, DWORD exStyle, int dpi);
int MetricForDpi(int index, int dpi);
// The scale a control is shown at: its form's DPI (which follows the window
// from screen to screen), the system's for a control outside a form.
int DpiOf(const Control& c);
// A control's place in its parent window, scaled from design pixels to the
// screen.
RECT ScreenPlace(const Control& c, HWND parent);
// The size of a text drawn in a font, and the height of a line of it.
SIZE TextSize(HFONT font, const std::wstring& text);
int FontHeight(HFONT font);
COLORREF Colour(unsigned c);  // a control's 0x00BBGGRR colour
HBRUSH WhiteBrush();
// The face name that stands in for "MS Sans Serif" on this system.
const std::wstring& DialogFaceName();

// The message loop. Keys go to the forms first (menu shortcuts, default and
// cancel buttons, help); PumpOne returns false on WM_QUIT (which it reposts).
void RouteAndDispatch(MSG& msg);
bool PumpOne();
// Pumps messages until done() or WM_QUIT; false when WM_QUIT came.
bool RunUntil(const std::function<bool()>& done);
// While a busy section runs the cursor is the wait cursor.
extern int g_busyDepth;

// The last barrier: no C++ exception leaves a window procedure of ours (the
// system's code is between it and whoever sent the message). An exception
// that the event barrier let pass is shown in the error box; `onFailure` is
// the message's result then.
template <class F>
LRESULT Guarded(F&& body, LRESULT onFailure = 0) noexcept {
  try {
    return body();
  } catch (...) {
    ReportFailure(std::current_exception());
    return onFailure;
  }
}

// Modal showing: disables every enabled top-level window of this thread
// except `except` and gives them back.
// Disables the thread's visible, enabled top-level windows but `except` and
// those `keep` names (the help viewer's); gives the windows it disabled.
std::vector<HWND> DisableThreadWindows(HWND except, const std::function<bool(HWND)>& keep = {});
void EnableWindows(const std::vector<HWND>& windows);
// The window a dialog should belong to: the active window of this thread.
HWND ActiveOwner();

// Native peers. Each owns its window (if it has one of its own) and is found
// from the window through a window property.
class NativePeer : public Peer {
 public:
  explicit NativePeer(Control& c) : control_(c) {}
  ~NativePeer() override;
  NativePeer(const NativePeer&) = delete;
  NativePeer& operator=(const NativePeer&) = delete;

  Control& GetControl() const { return control_; }
  HWND Hwnd() const { return hwnd_; }
  // The window that holds the native windows of this control's children.
  virtual HWND ContainerHwnd() const { return hwnd_; }
  void Changed(Prop what) override;
  // The scale the control is shown at (DpiOf).
  int Dpi() const { return DpiOf(control_); }
  // The window moved to a screen of another scale: place and font anew (the
  // children are told one by one, after their container).
  virtual void DpiChanged();

  // Messages that the parent window passes on to the child's peer.
  virtual bool OnCommand(WORD /*id*/, WORD /*code*/) { return false; }
  virtual bool OnNotify(NMHDR* /*nm*/, LRESULT& /*result*/) { return false; }
  virtual void OnScroll() {}
  virtual bool OnDrawItem(DRAWITEMSTRUCT* /*di*/) { return false; }
  virtual HBRUSH OnCtlColor(HDC dc, HBRUSH parentBrush);
  virtual bool OnSetCursor() { return false; }
  // The background of a container for its children.
  virtual HBRUSH BackgroundBrush() const { return GetSysColorBrush(COLOR_BTNFACE); }
  // Making the children's peers: a peer that makes them itself (a toolbar
  // makes its buttons) says so; every peer hears when its children are made.
  virtual bool MakesOwnChildren() const { return false; }
  virtual void MakeOwnChildren() {}
  virtual void ChildrenMade() {}
  // A container places its aligned children anew (one of them changed its alignment).
  virtual void LayOut() {}

  static NativePeer* FromHwnd(HWND h);
  // Also finds the peer of a window inside a control (a radio button, a header).
  static NativePeer* FromHwndOrParent(HWND h);

 protected:
  // Takes ownership of `h` and makes it findable.
  void Attach(HWND h);
  // Makes another window (not owned) lead to this peer.
  void AttachExtra(HWND h);
  virtual void ApplyBounds();
  void ApplyFont();
  // The container around this control places its aligned children anew.
  void LayOutParent();

  Control& control_;
  HWND hwnd_ = nullptr;
  std::vector<HWND> extra_;
  bool fromUser_ = false;  // set while the peer itself pushes state into the control
};

// Creates the peers of `c`'s children (recursively) inside `container`.
void RealizeChildren(Control& c, HWND container);
// Tells the peers of `c`'s children (recursively) that the scale changed.
void RescaleChildren(Control& c);
// Creates the peer of one control (and of its children).
std::unique_ptr<NativePeer> MakePeer(Control& c, HWND parent);
// The factories of the families of peers.
std::unique_ptr<NativePeer> MakeContainerPeer(Control& c, HWND parent);  // panels, group boxes, radio groups
std::unique_ptr<NativePeer> MakeSimplePeer(Control& c, HWND parent);     // labels, buttons, edits, ...
std::unique_ptr<NativePeer> MakeBarPeer(Control& c, HWND parent);        // the cool bar and its toolbar
std::unique_ptr<NativePeer> MakeRichEditPeer(RichEdit& r, HWND parent);
std::unique_ptr<NativePeer> MakeTablePeer(Table& t, HWND parent);
// Prints the lines as one print job on the printer's device context.
void PrintLines(const std::vector<std::string>& lines, HDC dc, const std::string& title);
// Prints the table as one print job, page by page as its rows come; stops
// (taking the job back) once `progress` is stopped.
PrintOutcome PrintTableOn(HDC dc, const TablePrint& table, Progress& progress);
// Places the children with an alignment inside a container of the given client size.
void LayoutAligned(Control& container, int clientWidth, int clientHeight);
// The window procedure shared by forms and panels for their children's messages.
bool HandleChildMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, HBRUSH background);

// Window procedures of our window classes.
LRESULT CALLBACK PanelProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK MessageBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
// A context menu of `menu`'s items at (x, y), design pixels in the client
// area of `at`'s window (popup_menu.cpp); the chosen item or null.
MenuItem* TrackPopupMenuOf(const MenuItem& menu, Control& at, int x, int y);
// A menu item's text as a native menu shows it: the caption, a tab, its key.
std::wstring MenuCaption(const MenuItem& item);
// The tooltip of a control with its own window (empty text: none).
void SetToolTip(HWND control, const std::string& text);
// The peer of a form's window, for modal showing.
class FormPeer;
FormPeer* FormPeerOf(Form& f);
// The windows that a modal showing of `f` disabled; given back when it hides.
void SetModalDisabled(Form& f, std::vector<HWND> windows);

// The form that owns a top-level window, or null.
Form* FormOfWindow(HWND top);
HWND WindowOfForm(const Form& f);
void RegisterFormWindow(HWND h, Form* f);
void UnregisterFormWindow(HWND h);
// Dialog-like top-level windows get the dialog keys (Tab, arrows, mnemonics).
void MarkDialogWindow(HWND h);
bool IsDialogWindow(HWND h);
// A control's mnemonic (WM_SYSCHAR, or WM_CHAR in a dialog window): true when
// a control took the key. For a message box it may put the letter of the
// button the key names by its place into the message (mnemonics.cpp).
bool RouteMnemonic(MSG& m);
// WM_MENUCHAR: the item a key names by its place on the other layout, as the
// window procedure's result; 0 for none.
LRESULT MenuCharByPlace(WPARAM wp, LPARAM lp);

// Sets or clears style bits of a window that is already made.
inline void SetStyleBits(HWND h, DWORD bits, bool on) {
  const DWORD style = static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE));
  SetWindowLongW(h, GWL_STYLE, static_cast<LONG>(on ? style | bits : style & ~bits));
}
inline void SetExStyleBits(HWND h, DWORD bits, bool on) {
  const DWORD style = static_cast<DWORD>(GetWindowLongW(h, GWL_EXSTYLE));
  SetWindowLongW(h, GWL_EXSTYLE, static_cast<LONG>(on ? style | bits : style & ~bits));
}

// Runs `change` (which may set the scroll bars of `h`) with the window marked
// hidden, so that its scroll bars draw nothing then; what was waiting to be
// painted is kept, and the frame is drawn again only when a scroll bar's
// thumb, buttons or state changed. Under a theme a scroll bar's redraw costs
// more than painting a control's text, and most changes leave it as it was.
// The window gets WM_STYLECHANGING and WM_STYLECHANGED around `change`.
void WithQuietScrollBars(HWND h, const std::function<void()>& change);

// Common styles of a child control window, and the next free child id.
DWORD ChildStyle(const Control& c);
int NextChildId();
HWND CreateChild(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle, const Control& c,
                 HWND parent);

}  // namespace tavrix::forms::win32
