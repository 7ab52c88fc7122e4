// The main window with a large list, timed on the real Win32 windows:
//   (a) LoadList alone on the list file,
//   (b) the same file opened in the shown main window with the Open command
//       (its dialog answered at once) until the table has painted,
//   (c) the Remove command in the middle of that list until the table has
//       painted again,
// and selecting / scrolling far into the list. Each figure is the median of a
// few runs measured with QueryPerformanceCounter. The exit status is 1 when a
// target is missed and 2 when the run itself went wrong.
//
//   tavrix_window_bench [--records N] [--runs N]
#include <windows.h>
// after windows.h
#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/list_io.h"
#include "app/umainfrm.h"
#include "bench/list_gen.h"
#include "core/cp1251.h"
#include "core/list_file.h"
#include "forms/win32/backend.h"
#include "forms/win32/ui.h"
#include "platform/services.h"

namespace {

using namespace tavrix;
using forms::ModalResult;

// Targets.
constexpr double kOpenToLoadMax = 2.0;    // (b) <= 2 x (a)
constexpr double kRemoveToLoadMax = 0.1;  // (c) < a tenth of (a)
constexpr double kInstantMs = 100.0;      // selecting and scrolling feel instant below this

// ---------------------------------------------------------------- timing

double Now() {
  static const double perMs = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1000.0;
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / perMs;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Samples(const std::vector<double>& v) {
  std::string s;
  char buf[32];
  for (double x : v) {
    std::snprintf(buf, sizeof buf, "%s%.2f", s.empty() ? "" : " ", x);
    s += buf;
  }
  return s;
}

[[noreturn]] void Fail(const std::string& what) {
  std::printf("ERROR: %s\n", Cp1251ToUtf8(what).c_str());
  std::fflush(stdout);
  std::exit(2);
}

// ---------------------------------------------------------------- interaction

// The program's Win32 interaction, except that the questions are answered
// "Yes" at once (Remove's two questions: remove the record, keep the file)
// and the open dialog gives the benchmark's list file. Anything else that
// would need a user ends the run.
class AnsweringInteraction : public forms::Interaction {
 public:
  explicit AnsweringInteraction(forms::win32::Win32Interaction& real) : real_(real) {}

  ModalResult MessageDlg(const std::string& text, forms::MsgKind kind, forms::Buttons,
                         const std::function<void()>&) override {
    if (kind != forms::MsgKind::Confirmation) Fail("unexpected message: " + text);
    questions.push_back(text);
    return ModalResult::Yes;
  }
  void ShowMessage(const std::string& text) override { Fail("unexpected message: " + text); }
  // The open dialog chooses `openAnswer`.
  std::optional<std::string> OpenFile(const forms::FileDialogSpec&) override {
    if (openAnswer.empty()) Fail("unexpected open dialog");
    ++openDialogs;
    return openAnswer;
  }
  std::optional<std::string> SaveFile(const forms::FileDialogSpec&) override {
    Fail("unexpected save dialog");
  }
  bool PrintDialog(const std::function<void(void*)>&) override { Fail("unexpected print dialog"); }
  ModalResult ShowModal(forms::Form& f) override { Fail("unexpected modal form " + f.Name()); }
  void Help(int) override {}
  void Busy(const std::function<void()>& work) override { real_.Busy(work); }

  std::vector<std::string> questions;
  std::string openAnswer;
  int openDialogs = 0;

 private:
  forms::win32::Win32Interaction& real_;
};

// ---------------------------------------------------------------- the table's window

// Watches the table's list view: its finished paints, and the cells it asks
// its parent for (LVN_GETDISPINFO).
class ListViewWatch {
 public:
  explicit ListViewWatch(HWND listView) : lv_(listView), parent_(GetParent(listView)) {
    if (!SetWindowSubclass(lv_, ListViewProc, kId, reinterpret_cast<DWORD_PTR>(this)) ||
        !SetWindowSubclass(parent_, ParentProc, kId, reinterpret_cast<DWORD_PTR>(this)))
      Fail("cannot watch the table's window");
  }
  ~ListViewWatch() {
    if (IsWindow(lv_)) RemoveWindowSubclass(lv_, ListViewProc, kId);
    if (IsWindow(parent_)) RemoveWindowSubclass(parent_, ParentProc, kId);
  }
  ListViewWatch(const ListViewWatch&) = delete;
  ListViewWatch& operator=(const ListViewWatch&) = delete;

  HWND Hwnd() const { return lv_; }
  void Reset() {
    paints = 0;
    cells = 0;
    lowItem = INT_MAX;
    highItem = -1;
  }
  int paints = 0;
  long cells = 0;
  int lowItem = INT_MAX, highItem = -1;

 private:
  static constexpr UINT_PTR kId = 0x7E57;

  static LRESULT CALLBACK ListViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    const LRESULT r = DefSubclassProc(h, msg, wp, lp);
    if (msg == WM_PAINT) ++reinterpret_cast<ListViewWatch*>(data)->paints;
    return r;
  }
  static LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<ListViewWatch*>(data);
    if (msg == WM_NOTIFY) {
      auto* nm = reinterpret_cast<NMHDR*>(lp);
      if (nm->hwndFrom == self->lv_ && nm->code == LVN_GETDISPINFOW) {
        const int item = reinterpret_cast<NMLVDISPINFOW*>(nm)->item.iItem;
        ++self->cells;
        self->lowItem = std::min(self->lowItem, item);
        self->highItem = std::max(self->highItem, item);
      }
    }
    return DefSubclassProc(h, msg, wp, lp);
  }

  HWND lv_, parent_;
};

HWND TableWindow(forms::Table& t) {
  auto* p = dynamic_cast<forms::win32::NativePeer*>(t.GetPeer());
  if (!p || !p->Hwnd()) {
    forms::Form* f = t.OwnerForm();
    Fail("the table has no window (peer " + std::to_string(t.GetPeer() != nullptr) + ", form window " +
         std::to_string(f && forms::win32::WindowOfForm(*f) != nullptr) + ", error " +
         std::to_string(GetLastError()) + ")");
  }
  return p->Hwnd();
}

// Paints what is invalid in the window now and runs the messages that are
// waiting, until the list view has finished a paint since the watch was last
// reset (the change itself may have painted) and nothing of it is left to paint.
void PaintAndPump(HWND form, ListViewWatch& w) {
  const double start = Now();
  for (;;) {
    RedrawWindow(form, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) Fail("WM_QUIT while painting");
      forms::win32::RouteAndDispatch(m);
    }
    if (w.paints > 0 && !GetUpdateRect(w.Hwnd(), nullptr, FALSE)) return;
    if (Now() - start > 30000)
      Fail("the list view did not paint within 30 s (paints " + std::to_string(w.paints) +
           ", still invalid " + std::to_string(GetUpdateRect(w.Hwnd(), nullptr, FALSE)) + ")");
  }
}

// Lets everything that is pending happen (untimed).
void Settle(HWND form, ListViewWatch& w) {
  w.Reset();
  RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  PaintAndPump(form, w);
  for (int i = 0; i < 5; ++i) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) forms::win32::RouteAndDispatch(m);
    Sleep(10);
  }
}

void SetHeadings(TMainFrm& f) {
  f.List.SetHeading(0, "Название");
  f.List.SetHeading(1, "Расположение");
  f.List.SetHeading(2, "Примечание");
}

struct Figure {
  std::vector<double> ms;
  double Median() const { return ::Median(ms); }
};

void Print(const char* label, const Figure& f, const std::string& extra = {}) {
  std::printf("%-46s median %9.2f ms   [%s]%s\n", label, f.Median(), Samples(f.ms).c_str(), extra.c_str());
}

std::string ExpectedName(int row) {  // the name bench::MakeList gives a row
  return "Документ " + std::to_string(row - 1) + " Report";
}

}  // namespace

int main(int argc, char** argv) {
  int records = 1000000, runs = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--records"))
      records = std::max(1000, std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--runs"))
      runs = std::max(1, std::atoi(argv[i + 1]));
  }
  const int middle = records / 2;  // the row removed: the middle of the list

  platform::Services services = platform::Win32Services();
  services.makeDdeClient = nullptr;  // no Program Manager conversation
  forms::win32::Win32Backend backend;
  forms::win32::Win32Interaction realUi(*services.help);
  AnsweringInteraction ui(realUi);
  forms::Application app(backend, ui);
  realUi.Attach(app);
  app.Title = "Orvane Tavrix";
  const RegionalFormats formats = services.regional->Formats();

  // The list file, in the temporary folder.
  wchar_t tmp[MAX_PATH];
  if (!GetTempPathW(MAX_PATH, tmp)) Fail("no temporary folder");
  const std::string folder = Utf16ToCp1251(std::u16string_view(reinterpret_cast<const char16_t*>(tmp)));
  const std::string path =
      AddBackslash(folder) + "tavrix-window-bench-" + std::to_string(GetCurrentProcessId()) + ".tvr";
  size_t fileBytes = 0;
  {
    const std::vector<char> bytes = WriteListFile(bench::MakeList(static_cast<size_t>(records)), formats);
    fileBytes = bytes.size();
    if (!services.files->WriteSafely(path, bytes)) Fail("cannot write " + path);
  }
  struct RemoveFile {
    std::string p;
    ~RemoveFile() { DeleteFileW(reinterpret_cast<const wchar_t*>(Cp1251ToUtf16(p).c_str())); }
  } removeFile{path};

#ifdef __OPTIMIZE__
  const char* build = "optimised";
#else
  const char* build = "not optimised (-O0)";
#endif
  std::printf("Tavrix main window benchmark: %d records, list file %zu bytes, %d runs each, build %s\n",
              records, fileBytes, runs, build);
  std::printf("list file: %s\n", Cp1251ToUtf8(path).c_str());
  // Themed scroll bars and list views draw far slower under Wine.
  std::printf("visual styles theme: %s\n", IsThemeActive() ? "active" : "none");

  const std::vector<std::string> args{"C:\\Tavrix\\tavrix.exe"};

  // Start-up with the list: the window is made, the list loaded, the window
  // shown and painted (for information; the start list loads before the
  // first showing).
  Figure startup;
  for (int run = 0; run <= runs / 2; ++run) {
    const double t0 = Now();
    const forms::FormPtr<TMainFrm> f(new TMainFrm(app, services, args));
    SetHeadings(*f);
    if (!f->Load(path)) Fail("the start-up load failed");
    f->EnableListCommands();
    backend.Realize(*f);  // the first step of showing; the watch needs the table's window
    const HWND form = forms::win32::WindowOfForm(*f);
    ListViewWatch watch(TableWindow(f->Table));
    f->Show();
    PaintAndPump(form, watch);
    startup.ms.push_back(Now() - t0);
    Settle(form, watch);
  }

  // The main window as a user has it before opening a list: shown, with the
  // heading row alone.
  const forms::FormPtr<TMainFrm> mainForm(new TMainFrm(app, services, args));
  TMainFrm& main = *mainForm;
  SetHeadings(main);
  main.Show();
  const HWND form = forms::win32::WindowOfForm(main);
  if (!form) Fail("the main window has no window");
  ListViewWatch watch(TableWindow(main.Table));
  auto emptyWindow = [&] {
    main.List.ClearList();
    main.Table.RowsChanged();
    main.Table.CellsChanged(-1);
    Settle(form, watch);
  };
  emptyWindow();

  DocumentList alone;
  ListIoContext ctx{ui, *services.files, formats, false};
  Figure load, open;
  long openCells = 0;
  int openLow = 0, openHigh = 0, openPaints = 0;
  for (int run = -1; run < runs; ++run) {  // run -1 warms up the file cache and the heap
    // (a) LoadList alone, into a list without records.
    alone.ClearList();
    double t0 = Now();
    const bool ok = LoadList(alone, path, ctx);
    const double a = Now() - t0;
    if (!ok || alone.RecordCount() != records) Fail("LoadList did not read the list");

    // (b) The Open command, its dialog answered at once: the load with the
    // busy cursor, the table follows, the commands are enabled; then until
    // the table has painted.
    emptyWindow();
    watch.Reset();
    ui.openAnswer = path;
    ui.openDialogs = 0;
    t0 = Now();
    main.MOpenListClick();
    PaintAndPump(form, watch);
    const double b = Now() - t0;
    ui.openAnswer.clear();
    if (ui.openDialogs != 1 || main.List.ListFileName != path || main.Table.RowCount() != records + 1 ||
        !main.CmdRemove.Enabled())
      Fail("the Open command did not open the list");
    if (run >= 0) {
      load.ms.push_back(a);
      open.ms.push_back(b);
      openCells = watch.cells;
      openLow = watch.lowItem;
      openHigh = watch.highItem;
      openPaints = watch.paints;
    }
  }
  alone.ClearList();
  Settle(form, watch);
  if (main.List.Cell(1, 0) != ExpectedName(1) || main.List.Cell(records, 0) != ExpectedName(records))
    Fail("the loaded list holds other records than were written");

  // (c) Remove in the middle, as the Remove command does, until the table painted.
  Figure remove;
  long removeCells = 0;
  for (int run = 0; run < runs; ++run) {
    main.Table.SetRow(middle);
    Settle(form, watch);
    if (main.Table.Row() != middle) Fail("the table did not select the middle row");
    const std::string asked(main.List.Cell(middle, 0));
    const std::string next(main.List.Cell(middle + 1, 0));
    const int before = main.List.RecordCount();
    ui.questions.clear();
    watch.Reset();
    const double t0 = Now();
    main.MRemoveClick();
    PaintAndPump(form, watch);
    remove.ms.push_back(Now() - t0);
    removeCells = watch.cells;
    if (ui.questions.size() != 2 || ui.questions[0].find("\"" + asked + "\"") == std::string::npos)
      Fail("Remove asked other questions than expected");
    if (main.List.RecordCount() != before - 1 || main.List.Cell(middle, 0) != next)
      Fail("Remove did not remove the middle record");
  }
  const int last = main.List.RowCount() - 1;

  // Where the Remove command's time goes, step by step (the selection is at
  // the middle row): the list alone, the table's update without a paint, the
  // list view's search for its selected item (which that update makes), and
  // a repaint of the visible rows.
  Figure coreRemove, tableUpdate, findSelected, setCount, scrollBar, setColumns, repaint;
  if (!LoadList(alone, path, ctx)) Fail("LoadList failed");
  for (int run = 0; run < runs; ++run) {
    double t0 = Now();
    alone.RemoveRecord(middle);
    coreRemove.ms.push_back(Now() - t0);

    t0 = Now();
    main.Table.RowsChanged();
    main.Table.CellsChanged(-1);
    tableUpdate.ms.push_back(Now() - t0);
    Settle(form, watch);

    t0 = Now();
    const LRESULT found = SendMessageW(watch.Hwnd(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    findSelected.ms.push_back(Now() - t0);
    if (found != middle - 1) Fail("the list view's selected item is not the middle row");

    const int items = static_cast<int>(SendMessageW(watch.Hwnd(), LVM_GETITEMCOUNT, 0, 0));
    t0 = Now();
    SendMessageW(watch.Hwnd(), LVM_SETITEMCOUNT, items, LVSICF_NOSCROLL);
    setCount.ms.push_back(Now() - t0);

    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(watch.Hwnd(), SB_VERT, &si);
    t0 = Now();
    SetScrollInfo(watch.Hwnd(), SB_VERT, &si, TRUE);
    scrollBar.ms.push_back(Now() - t0);

    t0 = Now();
    for (int c = 0; c < kColumns; ++c) {
      wchar_t text[64];
      LVCOLUMNW col{};
      col.mask = LVCF_TEXT;
      col.pszText = text;
      col.cchTextMax = 64;
      SendMessageW(watch.Hwnd(), LVM_GETCOLUMNW, c, reinterpret_cast<LPARAM>(&col));
      SendMessageW(watch.Hwnd(), LVM_SETCOLUMNW, c, reinterpret_cast<LPARAM>(&col));
    }
    setColumns.ms.push_back(Now() - t0);
    Settle(form, watch);

    watch.Reset();
    t0 = Now();
    InvalidateRect(watch.Hwnd(), nullptr, FALSE);
    PaintAndPump(form, watch);
    repaint.ms.push_back(Now() - t0);
  }
  alone.ClearList();

  // Selecting and scrolling far.
  Figure selectLast, selectFirst, scrollMiddle, findAtFirst, findAtLast;
  long selectCells = 0;
  for (int run = 0; run < runs; ++run) {
    watch.Reset();
    double t0 = Now();
    main.Table.SetRow(last);
    PaintAndPump(form, watch);
    selectLast.ms.push_back(Now() - t0);
    selectCells = watch.cells;
    if (main.Table.Row() != last || main.NameEd.Text() != main.List.Cell(last, 0))
      Fail("selecting the last row did not reach the editor");
    Settle(form, watch);
    t0 = Now();
    SendMessageW(watch.Hwnd(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    findAtLast.ms.push_back(Now() - t0);

    watch.Reset();
    t0 = Now();
    main.Table.SetRow(1);
    PaintAndPump(form, watch);
    selectFirst.ms.push_back(Now() - t0);
    if (main.Table.Row() != 1) Fail("selecting the first row failed");
    Settle(form, watch);
    t0 = Now();
    SendMessageW(watch.Hwnd(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
    findAtFirst.ms.push_back(Now() - t0);

    watch.Reset();
    t0 = Now();
    main.Table.SetTopRow(middle);
    PaintAndPump(form, watch);
    scrollMiddle.ms.push_back(Now() - t0);
    const int top = static_cast<int>(SendMessageW(watch.Hwnd(), LVM_GETTOPINDEX, 0, 0)) + 1;
    if (std::abs(top - middle) > 1) Fail("scrolling did not bring the middle row to the top");
    main.Table.SetTopRow(1);
    Settle(form, watch);
  }

  char extra[160];
  std::printf("\n");
  Print("(a) LoadList alone", load);
  std::snprintf(extra, sizeof extra, "  cells asked %ld (items %d..%d), list view paints %d", openCells,
                openLow, openHigh, openPaints);
  Print("(b) Open command in the window until painted", open, extra);
  std::snprintf(extra, sizeof extra, "  cells asked %ld", removeCells);
  Print("(c) Remove at the middle row until painted", remove, extra);
  std::snprintf(extra, sizeof extra, "  cells asked %ld", selectCells);
  Print("    SetRow(last row) until painted", selectLast, extra);
  Print("    SetRow(1) until painted", selectFirst);
  Print("    SetTopRow(middle row) until painted", scrollMiddle);
  Print("    start-up: window, load, show, painted", startup);
  std::printf("Remove at the middle row, step by step:\n");
  Print("    DocumentList::RemoveRecord alone", coreRemove);
  Print("    Table RowsChanged + CellsChanged, no paint", tableUpdate);
  Print("    LVM_GETNEXTITEM(-1, LVNI_SELECTED)", findSelected);
  Print("    LVM_SETITEMCOUNT, the same count", setCount);
  Print("    SetScrollInfo(SB_VERT, unchanged, redraw)", scrollBar);
  Print("    LVM_GETCOLUMN + LVM_SETCOLUMN, 3 columns", setColumns);
  Print("    repaint of the list view", repaint);
  std::printf("The list view's search for its selected item:\n");
  Print("    LVM_GETNEXTITEM, selection at the first row", findAtFirst);
  Print("    LVM_GETNEXTITEM, selection at the last row", findAtLast);

  const double a = load.Median();
  const double openRatio = open.Median() / a;
  const double removeRatio = remove.Median() / a;
  const double slowestMove = std::max({selectLast.Median(), selectFirst.Median(), scrollMiddle.Median()});
  const bool openOk = openRatio <= kOpenToLoadMax;
  const bool removeOk = removeRatio < kRemoveToLoadMax;
  const bool moveOk = slowestMove <= kInstantMs;
  std::printf("\n");
  std::printf("ratio (b)/(a) = %.3f   target <= %.1f   %s\n", openRatio, kOpenToLoadMax,
              openOk ? "met" : "MISSED");
  std::printf("ratio (c)/(a) = %.4f  target <  %.1f   %s\n", removeRatio, kRemoveToLoadMax,
              removeOk ? "met" : "MISSED");
  std::printf("slowest select/scroll = %.2f ms   target <= %.0f ms   %s\n", slowestMove, kInstantMs,
              moveOk ? "met" : "MISSED");
  std::printf("(start-up / (a) = %.3f, for information)\n", startup.Median() / a);
  std::fflush(stdout);
  return openOk && removeOk && moveOk ? 0 : 1;
}
