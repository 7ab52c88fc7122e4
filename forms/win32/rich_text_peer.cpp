// The read-only rich text: its lines shown in a rich edit control, and
// printed through PrintLines.
#include "forms/win32/ui.h"

#include <richedit.h>

namespace tavrix::forms::win32 {

namespace {

class RichEditPeer : public NativePeer {
 public:
  RichEditPeer(RichEdit& r, HWND parent) : NativePeer(r), rich_(r) {
    DWORD style = ChildStyle(r) | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL;
    Attach(CreateChild(L"RichEdit20W", L"", style, WS_EX_CLIENTEDGE, r, parent));
    SendMessageW(hwnd_, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_BTNFACE));
    ShowLines();
    r.PrintTo = [&r](void* dc, const std::string& title) {
      PrintLines(r.Lines, static_cast<HDC>(dc), title);
    };
  }
  void Changed(Prop what) override {
    if (what == Prop::Lines) {
      ShowLines();
      return;
    }
    if (what == Prop::Text) return;
    NativePeer::Changed(what);
  }
  HBRUSH OnCtlColor(HDC, HBRUSH) override { return nullptr; }

 private:
  void ShowLines() {
    std::string all;
    for (size_t i = 0; i < rich_.Lines.size(); ++i) {
      if (i) all += "\r\n";
      all += rich_.Lines[i];
    }
    SetWindowTextCp(hwnd_, all);
  }
  RichEdit& rich_;
};

}  // namespace

std::unique_ptr<NativePeer> MakeRichEditPeer(RichEdit& r, HWND parent) {
  return std::make_unique<RichEditPeer>(r, parent);
}

}  // namespace tavrix::forms::win32
