// The read-only rich text: its lines shown in a rich edit control, and
// printed through PrintLines.
#include "forms/win32/gdi.h"
#include "forms/win32/ui.h"

#include <richedit.h>

namespace tavrix::forms::win32 {

namespace {

// The rich edit's library (and the COM libraries it brings) is loaded when
// the first rich edit is made, not with the program: a start without one
// does without them.
void EnsureRichEditClass() { static const Library library(LoadLibraryW(L"riched20.dll")); }

class RichEditPeer : public NativePeer {
 public:
  RichEditPeer(RichEdit& r, HWND parent) : NativePeer(r), rich_(r) {
    EnsureRichEditClass();
    // The scroll bar stays, greyed, also when the whole text fits.
    DWORD style =
        ChildStyle(r) | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | ES_DISABLENOSCROLL;
    Attach(CreateChild(L"RichEdit20W", L"", style, WS_EX_CLIENTEDGE, r, parent));
    SendMessageW(hwnd_, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_BTNFACE));
    ShowLines();
  }
  void Print(void* printerDc, const std::string& title) override {
    PrintLines(rich_.Lines(), static_cast<HDC>(printerDc), title);
  }
  void Changed(Prop what) override {
    if (what == Prop::Lines) {
      ShowLines();
      return;
    }
    if (what == Prop::Text) return;
    NativePeer::Changed(what);
    if (what == Prop::Bounds) FitLines();
  }
  HBRUSH OnCtlColor(HDC, HBRUSH) override { return nullptr; }

 private:
  void ShowLines() {
    std::string all;
    for (size_t i = 0; i < rich_.Lines().size(); ++i) {
      if (i) all += "\r\n";
      all += rich_.Lines()[i];
    }
    SetWindowTextCp(hwnd_, all);
    FitLines();
  }
  // The lines wrap at the client area's width, beside the scroll bar that
  // stays: Wine's rich edit wraps a text that fits as if the bar were not there.
  void FitLines() {
    RECT client;
    GetClientRect(hwnd_, &client);
    SendMessageW(hwnd_, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&client));
  }
  RichEdit& rich_;
};

}  // namespace

std::unique_ptr<NativePeer> MakeRichEditPeer(RichEdit& r, HWND parent) {
  return std::make_unique<RichEditPeer>(r, parent);
}

}  // namespace tavrix::forms::win32
