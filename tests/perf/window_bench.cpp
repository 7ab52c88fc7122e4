// The main window with a large list, timed on the real Win32 windows:
//   (a) LoadList alone on the list file,
//   (b) the same file opened in the shown main window with the Open command
//       (its dialog answered at once) until the table has painted,
//   (c) the Remove command in the middle of that list until the table has
//       painted again, and the same for Change of the middle record and for
//       Add (which appends a row and makes it current),
//   (d) the real tavrix.exe started with the list on its command line until
//       its table shows the list painted, against (a) in the same run and
//       against (a'), the first LoadList of a fresh process: this program
//       started again with --load-once, timed inside it,
// and selecting / scrolling far into the list. Each figure is the median of a
// few runs measured with QueryPerformanceCounter. The exit status is 1 when a
// target is missed and 2 when the run itself went wrong.
//
//   tavrix_window_bench [--records N] [--runs N] [--edits-only]
//   tavrix_window_bench --load-once LIST N   (one LoadList of LIST, which holds
//       N records, in this new process; prints its milliseconds)
//   tavrix_window_bench --order [--sizes N,N] [--runs N]   (a click on the
//       title's heading of the running tavrix.exe, which orders its list,
//       beside a click on a row, from another process until painted)
//   tavrix_window_bench --input [--sizes N,...] [--documents-in FOLDER] [--settle MS]
//       (the user's input from outside; the records' documents named under
//       FOLDER, so that the program's check of them asks there; the input
//       begins MS milliseconds after the list has shown)
// --edits-only times the Open, Remove, Change and Add commands and their parts
// alone (one Open; no start-up, steps, selecting or tavrix.exe), for quick
// side-by-side runs of two builds; its exit status says nothing of targets.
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

#include <shellapi.h>

#include "app/library_config.h"
#include "app/list_io.h"
#include "app/ufindfrm.h"
#include "app/umainfrm.h"
#include "bench/list_gen.h"
#include "core/cp1251.h"
#include "core/doc_path.h"
#include "core/list_file.h"
#include "core/version.h"
#include "forms/win32/backend.h"
#include "forms/win32/ui.h"
#include "platform/services.h"
#include "settings/registry_keys.h"

namespace {

using namespace tavrix;
using forms::ModalResult;

// Targets.
constexpr double kOpenToLoadMax = 2.0;   // (b) <= 2 x (a)
constexpr double kStartToLoadMax = 1.3;  // (d) less a start without records <= 1.3 x (a')
constexpr double kFindToToolMax = 1.2;   // (e) <= 1.2 x tvrtool find
constexpr double kOneFrameMs = 16.0;     // (c): Remove, Add, Change within one frame
constexpr double kInstantMs = 100.0;     // selecting and scrolling feel instant below this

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
  if (n == 0) return 0;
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

const char* g_stage = "setting up";  // what the benchmark is timing, for a failure's message

[[noreturn]] void Fail(const std::string& what) {
  std::printf("ERROR (%s): %s\n", g_stage, Cp1251ToUtf8(what).c_str());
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
// its parent for (LVN_GETDISPINFO). It subclasses
// through the window procedures, not comctl32's subclass list, which costs a
// round trip to Wine's server on every message and would be timed with the
// program. One watch at a time.
class ListViewWatch {
 public:
  explicit ListViewWatch(HWND listView) : lv_(listView), parent_(GetParent(listView)) {
    if (current_) Fail("one list view watch at a time");
    current_ = this;
    lvBefore_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(lv_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListViewProc)));
    parentBefore_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ParentProc)));
    if (!lvBefore_ || !parentBefore_) Fail("cannot watch the table's window");
  }
  ~ListViewWatch() {
    if (IsWindow(lv_)) SetWindowLongPtrW(lv_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(lvBefore_));
    if (IsWindow(parent_))
      SetWindowLongPtrW(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(parentBefore_));
    current_ = nullptr;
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
  static inline ListViewWatch* current_ = nullptr;

  static LRESULT CALLBACK ListViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    ListViewWatch* self = current_;
    const LRESULT r = CallWindowProcW(self->lvBefore_, h, msg, wp, lp);
    if (msg == WM_PAINT) ++self->paints;
    return r;
  }
  static LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    ListViewWatch* self = current_;
    if (msg == WM_NOTIFY) {
      auto* nm = reinterpret_cast<NMHDR*>(lp);
      if (nm->hwndFrom == self->lv_ && nm->code == LVN_GETDISPINFOW) {
        const int item = reinterpret_cast<NMLVDISPINFOW*>(nm)->item.iItem;
        ++self->cells;
        self->lowItem = std::min(self->lowItem, item);
        self->highItem = std::max(self->highItem, item);
      }
    }
    return CallWindowProcW(self->parentBefore_, h, msg, wp, lp);
  }

  HWND lv_, parent_;
  WNDPROC lvBefore_ = nullptr, parentBefore_ = nullptr;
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

// The main window alone: no find dialog or About box beside it.
struct NoCompanions final : CompanionWindows {
  forms::Form* FindDialog() const override { return nullptr; }
  forms::Form* AboutBox() const override { return nullptr; }
};
const NoCompanions kNoCompanions;

void SetHeadings(TMainFrm& f) {
  f.List().SetHeading(0, "Название");
  f.List().SetHeading(1, "Расположение");
  f.List().SetHeading(2, "Примечание");
}

// The main window without the start-up work of its creation (the registry,
// the first-start questions): the figures are the window's and the list's.
struct BenchMainFrm : TMainFrm {
  BenchMainFrm(forms::Application& app, platform::Services& services, const std::vector<std::string>& args)
      : TMainFrm(app, services, args, kNoCompanions) {
    OnCreate = nullptr;
  }
};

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

// ---------------------------------------------------------------- the real program

// The program's settings key made for the run, so that tavrix.exe starts as
// an installed program that has run before (no first-start questions, the
// list on its command line loads); removed afterwards when it was not there.
class InstalledProgramKeys {
 public:
  InstalledProgramKeys() {
    HKEY k;
    existed_ = RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"" TAVRIX_COMPANY_KEY, 0, KEY_READ, &k) == ERROR_SUCCESS;
    if (existed_) RegCloseKey(k);
    for (const wchar_t* key : {L"" TAVRIX_SETTINGS_KEY "\\Version", L"" TAVRIX_SETTINGS_KEY "\\Program"}) {
      if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) !=
          ERROR_SUCCESS)
        Fail("cannot make the program's settings key");
      if (key[wcslen(key) - 1] == L'n') {  // ...\Version: its default value
        const wchar_t version[] = L"" TAVRIX_VERSION;
        RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(version), sizeof version);
      }
      RegCloseKey(k);
    }
  }
  ~InstalledProgramKeys() {
    if (!existed_) RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"" TAVRIX_COMPANY_KEY);
  }
  InstalledProgramKeys(const InstalledProgramKeys&) = delete;
  InstalledProgramKeys& operator=(const InstalledProgramKeys&) = delete;

 private:
  bool existed_ = false;
};

struct FoundWindows {
  DWORD pid = 0;
  HWND main = nullptr;
  HWND listView = nullptr;
};

BOOL CALLBACK FindListView(HWND h, LPARAM lp) {
  wchar_t cls[64];
  if (GetClassNameW(h, cls, 64) && !wcscmp(cls, WC_LISTVIEWW)) {
    reinterpret_cast<FoundWindows*>(lp)->listView = h;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK FindMainWindow(HWND h, LPARAM lp) {
  auto* found = reinterpret_cast<FoundWindows*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if (pid != found->pid || !IsWindowVisible(h)) return TRUE;
  found->listView = nullptr;
  EnumChildWindows(h, FindListView, lp);
  if (!found->listView) return TRUE;
  found->main = h;
  return FALSE;
}

// tavrix.exe (next to this program) started with the list file on its
// command line, timed until its table's window is shown holding every record
// and has nothing left to paint.
struct RunningProgram {
  PROCESS_INFORMATION pi{};
  HWND main = nullptr, listView = nullptr;
  double painted = 0;  // ms from the start until its table was painted
};

RunningProgram StartProgram(const std::string& list, int records) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring exe(self);
  exe = exe.substr(0, exe.find_last_of(L"\\/") + 1) + L"tavrix.exe";
  std::wstring cmd = L"\"" + exe + L"\" \"" +
                     std::wstring(reinterpret_cast<const wchar_t*>(Cp1251ToUtf16(list).c_str())) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  RunningProgram p;
  const double t0 = Now();
  if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &p.pi))
    Fail("cannot start tavrix.exe (error " + std::to_string(GetLastError()) + ")");
  FoundWindows found;
  found.pid = p.pi.dwProcessId;
  while (Now() - t0 < 120000) {
    if (WaitForSingleObject(p.pi.hProcess, 0) == WAIT_OBJECT_0) Fail("tavrix.exe ended by itself");
    found.main = nullptr;
    EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&found));
    if (found.main && SendMessageW(found.listView, LVM_GETITEMCOUNT, 0, 0) == records &&
        !GetUpdateRect(found.listView, nullptr, FALSE)) {
      p.painted = Now() - t0;
      break;
    }
    Sleep(1);
  }
  if (p.painted == 0) Fail("tavrix.exe did not show the list within 120 s");
  p.main = found.main;
  p.listView = found.listView;
  return p;
}

void CloseProgram(RunningProgram& p) {
  PostMessageW(p.main, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(p.pi.hProcess, 30000) != WAIT_OBJECT_0) {
    TerminateProcess(p.pi.hProcess, 1);
    Fail("tavrix.exe did not end when closed");
  }
  CloseHandle(p.pi.hThread);
  CloseHandle(p.pi.hProcess);
}

// tvrtool.exe (next to this program) finding `text` in every field of the
// list file: the time until it has ended.
double ToolFind(const std::string& list, const std::string& text, DWORD expectedCode = 0) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring exe(self);
  exe = exe.substr(0, exe.find_last_of(L"\\/") + 1) + L"tvrtool.exe";
  const auto wide = [](const std::string& s) {
    return std::wstring(reinterpret_cast<const wchar_t*>(Cp1251ToUtf16(s).c_str()));
  };
  std::wstring cmd = L"\"" + exe + L"\" find \"" + wide(list) + L"\" \"" + wide(text) + L"\" --in all";
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = si.hStdError = nul;
  PROCESS_INFORMATION pi{};
  const double t0 = Now();
  if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
    Fail("cannot start tvrtool.exe (error " + std::to_string(GetLastError()) + ")");
  WaitForSingleObject(pi.hProcess, INFINITE);
  const double ms = Now() - t0;
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  CloseHandle(nul);
  if (code != expectedCode) Fail("tvrtool.exe find ended with exit code " + std::to_string(code));
  return ms;
}

// This benchmark started again, as tavrix.exe is started, to load `list`
// (holding `records` records) once with --load-once: the milliseconds its
// one LoadList took, timed inside the new process. That load pays what the
// program's own start pays for its list and the warm (a) does not: memory
// the process touches for the first time.
double FirstLoadInNewProcess(const std::string& list, int records) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring exe(self);
  std::wstring cmd = L"\"" + exe + L"\" --load-once \"" +
                     std::wstring(reinterpret_cast<const wchar_t*>(Cp1251ToUtf16(list).c_str())) + L"\" " +
                     std::to_wstring(records);
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) Fail("cannot make a pipe");
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = si.hStdError = writeEnd;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
    Fail("cannot start the benchmark again (error " + std::to_string(GetLastError()) + ")");
  CloseHandle(writeEnd);
  std::string out;
  char buf[256];
  DWORD got = 0;
  while (ReadFile(readEnd, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  CloseHandle(readEnd);
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  char* end = nullptr;
  const double ms = std::strtod(out.c_str(), &end);
  if (code != 0 || end == out.c_str())
    Fail("--load-once ended with exit code " + std::to_string(code) + ": " + out);
  return ms;
}

// The other side of FirstLoadInNewProcess: one LoadList into a new list,
// and nothing else timed (neither the process's start nor its end).
int LoadOnce(const std::string& path, int records, ListIoContext& ctx) {
  g_stage = "--load-once";
  DocumentList list;
  const double t0 = Now();
  const bool ok = LoadList(list, path, ctx);
  const double ms = Now() - t0;
  if (!ok || list.RecordCount() != records) Fail("LoadList did not read " + path);
  std::printf("%.3f\n", ms);
  std::fflush(stdout);
  return 0;
}

double StartProgramUntilPainted(const std::string& list, int records) {
  RunningProgram p = StartProgram(list, records);
  CloseProgram(p);
  return p.painted;
}

// ---------------------------------------------------------------- real input from outside

// What a user does to move the current row or the view, sent to the running
// tavrix.exe from this process with SendInput, each timed from the input until
// the program shows its result painted: the row selected, the editor showing
// its record (or the view scrolled), and nothing left to paint.
class UserAtTable {
 public:
  explicit UserAtTable(RunningProgram& p, int records) : p_(p), records_(records) {
    EnumChildWindows(p.main, FindEdits, reinterpret_cast<LPARAM>(&edits_));
    SetForegroundWindow(p.main);
  }

  int Current() const { return static_cast<int>(SendMessageW(p_.listView, LVM_GETSELECTIONMARK, 0, 0)); }
  int Top() const { return static_cast<int>(SendMessageW(p_.listView, LVM_GETTOPINDEX, 0, 0)); }
  int Page() const { return static_cast<int>(SendMessageW(p_.listView, LVM_GETCOUNTPERPAGE, 0, 0)); }

  static void Key(WORD vk, bool ctrl = false, bool up = true) {
    std::vector<INPUT> in;
    auto add = [&](WORD k, DWORD flags) {
      INPUT i{};
      i.type = INPUT_KEYBOARD;
      i.ki.wVk = k;
      i.ki.wScan = static_cast<WORD>(MapVirtualKeyW(k, MAPVK_VK_TO_VSC));
      i.ki.dwFlags = flags | (Extended(k) ? KEYEVENTF_EXTENDEDKEY : 0);
      in.push_back(i);
    };
    if (ctrl) add(VK_CONTROL, 0);
    add(vk, 0);
    if (up) add(vk, KEYEVENTF_KEYUP);
    if (ctrl) add(VK_CONTROL, KEYEVENTF_KEYUP);
    SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
  }
  static void KeyUp(WORD vk) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    i.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    i.ki.dwFlags = KEYEVENTF_KEYUP | (Extended(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
    SendInput(1, &i, sizeof i);
  }
  static void Mouse(POINT screen, DWORD flags, DWORD data = 0) {
    INPUT i{};
    i.type = INPUT_MOUSE;
    i.mi.dx = screen.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    i.mi.dy = screen.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    i.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    i.mi.mouseData = data;
    SendInput(1, &i, sizeof i);
  }
  // The middle of item `item` (in view) on the screen.
  POINT ItemPoint(int item) const {
    // LVM_GETITEMRECT would write into the other process's memory: the
    // place is worked out from the top item and the row height.
    const int h = RowHeight();
    POINT pt{40, HeaderHeight() + (item - Top()) * h + h / 2};
    ClientToScreen(p_.listView, &pt);
    return pt;
  }
  int RowHeight() const {
    // The rows below the header fill the page and part of one more.
    RECT client;
    GetClientRect(p_.listView, &client);
    const double rows = Page() + 0.5;
    return std::max(1, static_cast<int>((client.bottom - HeaderHeight()) / rows));
  }
  int HeaderHeight() const {
    HWND header = reinterpret_cast<HWND>(SendMessageW(p_.listView, LVM_GETHEADER, 0, 0));
    RECT r{};
    if (header) GetWindowRect(header, &r);
    return r.bottom - r.top;
  }

  std::wstring Name() const {
    if (edits_.empty()) return {};
    wchar_t text[256] = {};
    SendMessageW(edits_.front(), WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
    return text;
  }
  static std::wstring NameOf(int item) {
    return reinterpret_cast<const wchar_t*>(Cp1251ToUtf16(ExpectedName(item + 1)).c_str());
  }
  bool Painted() const {
    if (GetUpdateRect(p_.listView, nullptr, FALSE)) return false;
    for (HWND e : edits_)
      if (GetUpdateRect(e, nullptr, FALSE)) return false;
    return true;
  }

  // Waits until `done` holds and the window has painted; the time since t0.
  double Until(double t0, const std::function<bool()>& done, const char* what) const {
    while (Now() - t0 < 120000) {
      if (done() && Painted()) return Now() - t0;
      Sleep(0);
    }
    Fail(std::string("the program did not show the result of ") + what + " within 120 s");
  }
  // A click on item `item` (in view), waited for until it shows; its time.
  double ClickItem(int item, const char* what) const {
    const POINT pt = ItemPoint(item);
    const double t0 = Now();
    Mouse(pt, MOUSEEVENTF_LEFTDOWN);
    Mouse(pt, MOUSEEVENTF_LEFTUP);
    return Until(
        t0, [&] { return Shows(item); }, what);
  }
  // The row `item` current, its record in the editor, all painted.
  bool Shows(int item) const {
    return Current() == item &&
           (SendMessageW(p_.listView, LVM_GETITEMSTATE, item, LVIS_SELECTED) & LVIS_SELECTED) &&
           Name() == NameOf(item);
  }

 private:
  static bool Extended(WORD vk) {
    return vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_HOME || vk == VK_END ||
           vk == VK_LEFT || vk == VK_RIGHT;
  }
  static BOOL CALLBACK FindEdits(HWND h, LPARAM lp) {
    wchar_t cls[32];
    if (GetClassNameW(h, cls, 32) && !lstrcmpiW(cls, L"Edit"))
      reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
    return TRUE;
  }

  RunningProgram& p_;
  int records_;
  std::vector<HWND> edits_;  // in creation order: the name's field first
};

// The sample list of `n` records written to `path` for a run, deleted after it.
// The records' documents are named under `documentsIn` when it is given.
struct TemporaryList {
  TemporaryList(platform::Files& files, const RegionalFormats& formats, std::string p, int n,
                const std::string& documentsIn = {})
      : path(std::move(p)) {
    DocumentList list = bench::MakeList(static_cast<size_t>(n));
    if (!documentsIn.empty())
      for (int row = 1; row < list.RowCount(); ++row) {
        const DocumentRecord r = list.Record(row);
        list.StoreRecord(row, r.Name, AddBackslash(documentsIn) + r.Path.substr(3), r.Comment);
      }
    if (!files.WriteSafely(path, WriteListFile(list, formats))) Fail("cannot write " + path);
  }
  ~TemporaryList() { DeleteFileW(reinterpret_cast<const wchar_t*>(Cp1251ToUtf16(path).c_str())); }
  TemporaryList(const TemporaryList&) = delete;
  TemporaryList& operator=(const TemporaryList&) = delete;
  std::string path;
};

// The rows of the user's input: each way of moving the current row or the
// view, at each size, beside the target.
std::string g_documentsIn;  // --documents-in: the folder the records' documents are named under
int g_settleMs = 0;         // --settle: the wait before the input begins

int RunUserInput(const std::vector<int>& sizes, int runs, const RegionalFormats& formats,
                 platform::Files& files, const std::string& folder) {
  constexpr double kFrameTargetMs = 33.0, kHeldStopMs = 100.0;
  std::vector<std::string> labels;
  std::vector<std::vector<double>> table;  // [row][size]
  auto put = [&](const char* label, size_t sizeIndex, double ms) {
    size_t r = 0;
    while (r < labels.size() && labels[r] != label) ++r;
    if (r == labels.size()) {
      labels.emplace_back(label);
      table.emplace_back(sizes.size(), -1.0);
    }
    table[r][sizeIndex] = ms;
  };
  InstalledProgramKeys keys;
  for (size_t si = 0; si < sizes.size(); ++si) {
    const int n = sizes[si];
    const TemporaryList list(files, formats,
                             AddBackslash(folder) + "tavrix-input-bench-" + std::to_string(n) + ".tvr", n,
                             g_documentsIn);
    RunningProgram prog = StartProgram(list.path, n);
    UserAtTable user(prog, n);
    Sleep(300 + g_settleMs);
    // A click on the third row in view: the table has the focus and a current row.
    user.ClickItem(2, "the first click");

    auto timeKey = [&](const char* label, WORD vk, bool ctrl, const std::function<int()>& expect) {
      std::vector<double> ms;
      for (int r = 0; r < runs; ++r) {
        const int want = expect();
        const double t0 = Now();
        UserAtTable::Key(vk, ctrl);
        ms.push_back(user.Until(
            t0, [&] { return user.Shows(want); }, label));
        Sleep(30);
      }
      put(label, si, Median(ms));
    };
    const int last = n - 1;
    // Down and Up alternately from the middle of the view.
    timeKey("Down", VK_DOWN, false, [&] { return std::min(last, user.Current() + 1); });
    timeKey("Up", VK_UP, false, [&] { return std::max(0, user.Current() - 1); });
    auto pageDown = [&] {
      const int bottom = user.Top() + user.Page() - 1;
      const int cur = user.Current();
      return std::min(last, cur < bottom ? bottom : cur + user.Page() - 1);
    };
    auto pageUp = [&] {
      const int top = user.Top();
      const int cur = user.Current();
      return std::max(0, cur > top ? top : cur - user.Page() + 1);
    };
    timeKey("PageDown", VK_NEXT, false, pageDown);
    timeKey("PageUp", VK_PRIOR, false, pageUp);
    {
      std::vector<double> end, home, cend, chome;
      for (int r = 0; r < runs; ++r) {
        double t0 = Now();
        UserAtTable::Key(VK_END);
        end.push_back(user.Until(
            t0, [&] { return user.Shows(last); }, "End"));
        Sleep(30);
        t0 = Now();
        UserAtTable::Key(VK_HOME);
        home.push_back(user.Until(
            t0, [&] { return user.Shows(0); }, "Home"));
        Sleep(30);
        t0 = Now();
        UserAtTable::Key(VK_END, true);
        cend.push_back(user.Until(
            t0, [&] { return user.Shows(last); }, "Ctrl+End"));
        Sleep(30);
        t0 = Now();
        UserAtTable::Key(VK_HOME, true);
        chome.push_back(user.Until(
            t0, [&] { return user.Shows(0); }, "Ctrl+Home"));
        Sleep(30);
      }
      put("End", si, Median(end));
      put("Home", si, Median(home));
      put("Ctrl+End", si, Median(cend));
      put("Ctrl+Home", si, Median(chome));
    }
    // Clicks on another row in view, far from the start of the list.
    {
      UserAtTable::Key(VK_END);
      user.Until(
          Now(), [&] { return user.Shows(last); }, "End");
      std::vector<double> ms;
      for (int r = 0; r < runs; ++r) {
        const int want = user.Top() + (r % 2 ? 1 : 3);
        const POINT pt = user.ItemPoint(want);
        const double t0 = Now();
        UserAtTable::Mouse(pt, MOUSEEVENTF_LEFTDOWN);
        UserAtTable::Mouse(pt, MOUSEEVENTF_LEFTUP);
        ms.push_back(user.Until(
            t0, [&] { return user.Shows(want); }, "a click"));
        Sleep(300);  // no double click
      }
      put("a click on another row", si, Median(ms));
    }
    // The wheel, one notch down and up: the view moves, the current row stays.
    {
      UserAtTable::Key(VK_HOME);
      user.Until(
          Now(), [&] { return user.Shows(0); }, "Home");
      std::vector<double> ms;
      const POINT pt = user.ItemPoint(1);
      for (int r = 0; r < runs; ++r) {
        const int before = user.Top();
        const double t0 = Now();
        UserAtTable::Mouse(pt, MOUSEEVENTF_WHEEL, static_cast<DWORD>(r % 2 ? WHEEL_DELTA : -WHEEL_DELTA));
        ms.push_back(user.Until(
            t0, [&] { return user.Top() != before && user.Current() == 0; }, "the wheel"));
        Sleep(30);
      }
      put("the wheel, one notch", si, Median(ms));
    }
    // The scroll bar's thumb dragged from the top to the middle of its track
    // and back; each move timed until the view has followed it and painted.
    {
      RECT w;
      GetWindowRect(prog.listView, &w);
      const int arrow = GetSystemMetrics(SM_CYVSCROLL);
      const int x = w.right - 2 - GetSystemMetrics(SM_CXVSCROLL) / 2;
      const POINT top{x, w.top + 2 + arrow + 3};
      const POINT middle{x, (w.top + w.bottom) / 2};
      std::vector<double> ms;
      for (int r = 0; r < runs; ++r) {
        UserAtTable::Mouse(top, MOUSEEVENTF_LEFTDOWN);
        Sleep(50);
        const int before = user.Top();
        double t0 = Now();
        UserAtTable::Mouse(middle, 0);
        ms.push_back(user.Until(
            t0, [&] { return user.Top() > before + 10; }, "the thumb dragged down"));
        const int down = user.Top();
        t0 = Now();
        UserAtTable::Mouse(top, 0);
        ms.push_back(user.Until(
            t0, [&] { return user.Top() < down; }, "the thumb dragged up"));
        UserAtTable::Mouse(top, MOUSEEVENTF_LEFTUP);
        Sleep(50);
        if (user.Current() != 0) Fail("dragging the thumb moved the current row");
      }
      put("the thumb dragged", si, Median(ms));
    }
    // PageDown held for two seconds (the key repeated 30 times a second, as
    // the keyboard does), then let go: when the row stops moving.
    {
      UserAtTable::Key(VK_HOME);
      user.Until(
          Now(), [&] { return user.Shows(0); }, "Home");
      const double t0 = Now();
      while (Now() - t0 < 2000) {
        UserAtTable::Key(VK_NEXT, false, false);
        Sleep(33);
      }
      UserAtTable::KeyUp(VK_NEXT);
      const double released = Now();
      int seen = user.Current();
      double lastChange = released;
      while (Now() - lastChange < 1000 && Now() - released < 600000) {
        const int now = user.Current();
        if (now != seen) {
          seen = now;
          lastChange = Now();
        }
        Sleep(1);
      }
      user.Until(
          Now(), [&] { return user.Painted(); }, "the held key");
      put("PageDown held 2 s: still moving after release", si, lastChange - released);
      std::printf("  %d records: PageDown held 2 s moved the row to item %d\n", n, seen);
    }
    CloseProgram(prog);
  }
  std::printf("\nReal input from another process, until painted (median of %d, ms):\n", runs);
  std::printf("%-46s", "");
  for (int n : sizes) std::printf(" %12d", n);
  std::printf("   target\n");
  bool ok = true;
  for (size_t r = 0; r < labels.size(); ++r) {
    const bool held = labels[r].find("held") != std::string::npos;
    const double limit = held ? kHeldStopMs : kFrameTargetMs;
    std::printf("%-46s", labels[r].c_str());
    for (double v : table[r]) {
      std::printf(" %12.1f", v);
      ok = ok && v <= limit;
    }
    std::printf("   <= %.0f\n", limit);
  }
  std::printf("input target %s\n", ok ? "met" : "MISSED");
  std::fflush(stdout);
  return ok ? 0 : 1;
}

// Ordering by a click on the title's heading, sent from this process with
// SendInput, timed until the current record (the first) has moved to its new
// row and the window has painted; beside it, in the same run, a click on
// another row. Each heading click after the first orders the whole list the
// other way round (the list comes in the titles' order, so the first click
// only shows the arrow).
int RunOrderInput(const std::vector<int>& sizes, int runs, const RegionalFormats& formats,
                  platform::Files& files, const std::string& folder) {
  InstalledProgramKeys keys;
  std::printf("\nOrdering by a heading click from another process, until painted (median of %d, ms):\n",
              runs);
  std::printf("%12s %14s %14s %8s\n", "records", "heading click", "row click", "ratio");
  for (const int n : sizes) {
    const TemporaryList list(files, formats,
                             AddBackslash(folder) + "tavrix-order-bench-" + std::to_string(n) + ".tvr", n);
    RunningProgram prog = StartProgram(list.path, n);
    UserAtTable user(prog, n);
    Sleep(300);
    user.ClickItem(0, "the first click");
    Sleep(300);
    // A click on another row in view, for the ratio.
    std::vector<double> rows;
    for (int r = 0; r < runs; ++r) {
      rows.push_back(user.ClickItem(r % 2 ? 0 : 2, "a click on a row"));
      Sleep(300);  // no double click
    }
    if (user.Current() != 0) {
      user.ClickItem(0, "a click on the first row");
      Sleep(300);
    }
    HWND header = reinterpret_cast<HWND>(SendMessageW(prog.listView, LVM_GETHEADER, 0, 0));
    RECT hr{};
    GetWindowRect(header, &hr);
    const POINT heading{hr.left + 40, (hr.top + hr.bottom) / 2};
    // The first click: the list is in order already. Clicks on the heading
    // come further apart than a double click (which opens the document).
    constexpr DWORD kApart = 800;
    UserAtTable::Mouse(heading, MOUSEEVENTF_LEFTDOWN);
    UserAtTable::Mouse(heading, MOUSEEVENTF_LEFTUP);
    Sleep(kApart);
    std::vector<double> heads;
    for (int r = 0; r < runs; ++r) {
      const int want = r % 2 ? 0 : n - 1;  // the current record: at the end, then at the start again
      const double t0 = Now();
      UserAtTable::Mouse(heading, MOUSEEVENTF_LEFTDOWN);
      UserAtTable::Mouse(heading, MOUSEEVENTF_LEFTUP);
      heads.push_back(user.Until(
          t0, [&] { return user.Current() == want && user.Name() == UserAtTable::NameOf(0); },
          "a heading click"));
      Sleep(kApart);
    }
    const double h = Median(heads), c = Median(rows);
    std::printf("%12d %14.1f %14.1f %8.1f\n", n, h, c, h / c);
    std::fflush(stdout);
    // The ordered list is not saved: the program is ended without its question.
    TerminateProcess(prog.pi.hProcess, 0);
    WaitForSingleObject(prog.pi.hProcess, 30000);
    CloseHandle(prog.pi.hThread);
    CloseHandle(prog.pi.hProcess);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int records = 1000000, runs = 5;
  bool editsOnly = false, input = false, order = false;
  int loadOnceArg = 0, loadOnceRecords = 0;  // --load-once LIST N: LIST's place among the arguments
  std::vector<int> sizes{1000, 100000, 1000000, 10000000};
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--edits-only"))
      editsOnly = true;
    else if (!std::strcmp(argv[i], "--input"))
      input = true;
    else if (!std::strcmp(argv[i], "--order"))
      order = true;
    else if (!std::strcmp(argv[i], "--load-once") && i + 2 < argc) {
      loadOnceArg = ++i;
      loadOnceRecords = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--sizes") && i + 1 < argc) {
      sizes.clear();
      for (const char* p = argv[++i]; *p;) {
        sizes.push_back(std::max(1, std::atoi(p)));
        while (*p && *p != ',') ++p;
        if (*p) ++p;
      }
    } else if (!std::strcmp(argv[i], "--records") && i + 1 < argc)
      records = std::max(1000, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--documents-in") && i + 1 < argc)
      g_documentsIn = argv[++i];
    else if (!std::strcmp(argv[i], "--settle") && i + 1 < argc)
      g_settleMs = std::max(0, std::atoi(argv[++i]));
  }
  const int otherRuns = editsOnly ? 0 : runs;  // of the figures besides the edits
  const int middle = records / 2;              // the row removed: the middle of the list

  platform::Services services = platform::Win32Services();
  services.makeDdeClient = nullptr;  // no Program Manager conversation
  forms::win32::Win32Backend backend;
  forms::win32::Win32Interaction realUi(*services.help);
  AnsweringInteraction ui(realUi);
  forms::Application app(backend, ui, ProgramLibraryConfig());
  realUi.Attach(app);
  app.Title = "Orvane Tavrix";
  const RegionalFormats formats = services.regional->Formats();
  if (loadOnceArg) {
    // The list's name as it was given, whatever the code page of argv.
    int wargc = 0;
    LPWSTR* wargv = CommandLineToArgvW(GetCommandLineW(), &wargc);
    if (!wargv || loadOnceArg >= wargc) Fail("cannot read the command line");
    const std::string list =
        Utf16ToCp1251(std::u16string_view(reinterpret_cast<const char16_t*>(wargv[loadOnceArg])));
    LocalFree(wargv);
    ListIoContext ctx{ui, *services.files, formats, false};
    return LoadOnce(list, loadOnceRecords, ctx);
  }

  // The list file, in the temporary folder.
  wchar_t tmp[MAX_PATH];
  if (!GetTempPathW(MAX_PATH, tmp)) Fail("no temporary folder");
  const std::string folder = Utf16ToCp1251(std::u16string_view(reinterpret_cast<const char16_t*>(tmp)));
  if (input) return RunUserInput(sizes, runs, formats, *services.files, folder);
  if (order) return RunOrderInput(sizes, runs, formats, *services.files, folder);
  const std::string path =
      AddBackslash(folder) + "tavrix-window-bench-" + std::to_string(GetCurrentProcessId()) + ".tvr";
  size_t fileBytes = 0;
  {
    const std::vector<char> bytes = WriteListFile(bench::MakeList(static_cast<size_t>(records)), formats);
    fileBytes = bytes.size();
    if (!services.files->WriteSafely(path, bytes)) Fail("cannot write " + path);
  }
  // A list without records: what a start costs whatever the list.
  constexpr int kSmallRecords = 0;
  const std::string smallPath = path.substr(0, path.size() - 4) + "-small.tvr";
  if (!services.files->WriteSafely(smallPath, WriteListFile(bench::MakeList(kSmallRecords), formats)))
    Fail("cannot write " + smallPath);
  struct RemoveFile {
    std::string p;
    ~RemoveFile() { DeleteFileW(reinterpret_cast<const wchar_t*>(Cp1251ToUtf16(p).c_str())); }
  } removeFile{path}, removeSmall{smallPath};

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

  g_stage = "start-up in the process";
  // Start-up with the list: the window is made, the list loaded, the window
  // shown and painted (for information; the start list loads before the
  // first showing).
  Figure startup;
  for (int run = 0; !editsOnly && run <= runs / 2; ++run) {
    const double t0 = Now();
    const forms::FormPtr<TMainFrm> f = app.CreateForm<BenchMainFrm>(services, args);
    SetHeadings(*f);
    if (!f->ListFiles().Load(path)) Fail("the start-up load failed");
    f->ListFiles().EnableListCommands();
    backend.Realize(*f);  // the first step of showing; the watch needs the table's window
    const HWND form = forms::win32::WindowOfForm(*f);
    ListViewWatch watch(TableWindow(f->Table));
    f->Show();
    PaintAndPump(form, watch);
    startup.ms.push_back(Now() - t0);
    Settle(form, watch);
  }

  g_stage = "the Open command";
  // The main window as a user has it before opening a list: shown, with the
  // heading row alone.
  const forms::FormPtr<TMainFrm> mainForm = app.CreateForm<BenchMainFrm>(services, args);
  TMainFrm& main = *mainForm;
  SetHeadings(main);
  main.Show();
  const HWND form = forms::win32::WindowOfForm(main);
  if (!form) Fail("the main window has no window");
  ListViewWatch watch(TableWindow(main.Table));
  auto emptyWindow = [&] {
    main.List().ClearList();
    Settle(form, watch);
  };
  emptyWindow();

  DocumentList alone;
  ListIoContext ctx{ui, *services.files, formats, false};
  Figure load, open;
  long openCells = 0;
  int openLow = 0, openHigh = 0, openPaints = 0;
  for (int run = -1; run < (editsOnly ? 1 : runs); ++run) {  // run -1 warms up the file cache and the heap
    // (a) LoadList alone, into a list without records.
    alone.ClearList();
    double t0 = Now();
    const bool ok = LoadList(alone, path, ctx);
    const double a = Now() - t0;
    if (!ok || alone.RecordCount() != records) Fail("LoadList did not read the list");
    alone.ClearList();  // two lists of ten million records would not fit beside each other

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
    if (ui.openDialogs != 1 || main.List().ListFileName != path || main.Table.RowCount() != records + 1 ||
        !main.DisBtnErase.Enabled())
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
  if (main.List().Cell(1, 0) != ExpectedName(1) || main.List().Cell(records, 0) != ExpectedName(records))
    Fail("the loaded list holds other records than were written");

  g_stage = "Find";
  // Find and Find next in the find dialog for a text only in the last record
  // (every field searched), from the first row, until the table has painted
  // the found row; beside tvrtool.exe finding the same text in the list file.
  Figure findCmd, findNextCmd, toolFind, toolStart;  // the list as opened
  if (!editsOnly) {
    TableRows rows(main.Table);
    const auto findPtr = app.CreateForm<TFindFrm>(main.List(), rows);
    TFindFrm& find = *findPtr;
    const int lastRow = main.List().RowCount() - 1;
    const std::string text = ExpectedName(records);  // the last record's name
    find.FindEd.SetText(text);
    find.WereGrp.SetItemIndex(3);
    ToolFind(path, text);  // the file in the cache, the tool's first start
    for (int run = 0; run < runs; ++run) {
      for (const bool next : {false, true}) {
        main.Table.SetRow(1);
        Settle(form, watch);
        watch.Reset();
        const double t0 = Now();
        if (next)
          find.FindNextBtnClick();
        else
          find.FindBtnClick();
        if (main.Table.Row() != lastRow)
          Fail(std::string(next ? "Find next" : "Find") + " stopped at row " +
               std::to_string(main.Table.Row()) + " of " + std::to_string(lastRow));
        PaintAndPump(form, watch);
        (next ? findNextCmd : findCmd).ms.push_back(Now() - t0);
      }
      toolFind.ms.push_back(ToolFind(path, text));
      toolStart.ms.push_back(ToolFind(smallPath, text, 1));  // not found in a list without records
    }
    main.Table.SetRow(middle);
    Settle(form, watch);
  }

  g_stage = "Remove";
  // (c) Remove in the middle, as the Remove command does, until the table painted.
  Figure remove;
  long removeCells = 0;
  for (int run = 0; run < runs; ++run) {
    main.Table.SetRow(middle);
    Settle(form, watch);
    if (main.Table.Row() != middle) Fail("the table did not select the middle row");
    const std::string asked(main.List().Cell(middle, 0));
    const std::string next(main.List().Cell(middle + 1, 0));
    const int before = main.List().RecordCount();
    ui.questions.clear();
    watch.Reset();
    const double t0 = Now();
    main.MRemoveClick();
    PaintAndPump(form, watch);
    remove.ms.push_back(Now() - t0);
    removeCells = watch.cells;
    if (ui.questions.size() != 2 || ui.questions[0].find("\"" + asked + "\"") == std::string::npos)
      Fail("Remove asked other questions than expected");
    if (main.List().RecordCount() != before - 1 || main.List().Cell(middle, 0) != next)
      Fail("Remove did not remove the middle record");
  }

  g_stage = "the parts of Remove";
  // The Remove command's parts in the window: the list's removal with the
  // table's update, the paint of the rows, the editor showing the record that
  // moved up, and its paint.
  Figure partList, partRows, partEditor, partEditorPaint;
  for (int run = 0; run < runs; ++run) {
    main.Table.SetRow(middle);
    Settle(form, watch);
    watch.Reset();
    double t0 = Now();
    main.List().RemoveRecord(middle);
    partList.ms.push_back(Now() - t0);
    t0 = Now();
    PaintAndPump(form, watch);
    partRows.ms.push_back(Now() - t0);
    t0 = Now();
    main.TableClick();
    partEditor.ms.push_back(Now() - t0);
    watch.Reset();
    InvalidateRect(watch.Hwnd(), nullptr, FALSE);  // the paint below waits for one of the list view
    RECT cell{};
    cell.left = LVIR_BOUNDS;
    SendMessageW(watch.Hwnd(), LVM_GETITEMRECT, SendMessageW(watch.Hwnd(), LVM_GETTOPINDEX, 0, 0),
                 reinterpret_cast<LPARAM>(&cell));
    ValidateRect(watch.Hwnd(), nullptr);
    InvalidateRect(watch.Hwnd(), &cell, FALSE);  // one row of it
    t0 = Now();
    PaintAndPump(form, watch);
    partEditorPaint.ms.push_back(Now() - t0);
  }

  g_stage = "Change and Add";
  // Change of the middle record, as the Change command does, until painted.
  Figure change, add;
  long changeCells = 0, addCells = 0;
  for (int run = 0; run < runs; ++run) {
    main.Table.SetRow(middle);
    Settle(form, watch);
    const std::string text = "Изменено " + std::to_string(run);
    main.NameEd.SetText(text);
    watch.Reset();
    const double t0 = Now();
    main.MChangeClick();
    PaintAndPump(form, watch);
    change.ms.push_back(Now() - t0);
    changeCells = watch.cells;
    if (main.List().Cell(middle, 0) != text) Fail("Change did not write the middle record");
  }
  // Add with the middle row current, as the Add command does: a new row at
  // the end, made current and shown. The record added before is filled in
  // first, so that each Add commits it.
  for (int run = 0; run < runs; ++run) {
    main.Table.SetRow(middle);
    Settle(form, watch);
    if (run > 0) {
      main.NameEd.SetText("Добавлено " + std::to_string(run));
      main.PathEd.SetText("added.txt");
    }
    const int before = main.List().RowCount();
    watch.Reset();
    const double t0 = Now();
    main.MAddClick();
    PaintAndPump(form, watch);
    add.ms.push_back(Now() - t0);
    addCells = watch.cells;
    if (main.List().RowCount() != before + 1 || main.Table.Row() != before) Fail("Add did not append a row");
  }
  g_stage = "the parts of Add";
  // The Add command's parts: the list's new row with the table's update, the
  // new row made current (the view scrolled to it, the editor emptied), and
  // the paint of all that. The record added before is removed first, so that
  // each run adds to the same list.
  Figure addList, addSelect, addPaint;
  for (int run = 0; run < runs; ++run) {
    main.Table.SetRow(middle);
    Settle(form, watch);
    if (main.List().PendingNewRecord) {
      main.List().RemoveRecord(main.List().RowCount() - 1);
      main.List().PendingNewRecord = false;
      Settle(form, watch);
    }
    watch.Reset();
    double t0 = Now();
    main.List().AppendRecord();
    addList.ms.push_back(Now() - t0);
    t0 = Now();
    main.Table.SetRow(main.List().RowCount() - 1);  // as Add makes it current
    addSelect.ms.push_back(Now() - t0);
    t0 = Now();
    PaintAndPump(form, watch);
    addPaint.ms.push_back(Now() - t0);
    main.List().RemoveRecord(main.List().RowCount() - 1);
  }
  g_stage = "the editor's fields";
  // The editor's three fields, each set to the texts of another record (as a
  // row change sets them), and the panel's paint.
  Figure nameField, pathField, commentField, fieldsPaint;
  for (int run = 0; run < runs; ++run) {
    const int row = middle + 1 + run % 2;
    main.Table.SelectRow(row);  // the selection alone: the editor keeps the record before
    Settle(form, watch);
    double t0 = Now();
    main.NameEd.SetText(std::string(main.List().Cell(row - 1, 0)));
    nameField.ms.push_back(Now() - t0);
    t0 = Now();
    main.PathEd.SetText(std::string(main.List().Cell(row - 1, 1)));
    pathField.ms.push_back(Now() - t0);
    t0 = Now();
    main.CommEd.SetText(std::string(main.List().Cell(row - 1, 2)) + "\r\n" + std::to_string(run));
    commentField.ms.push_back(Now() - t0);
    watch.Reset();
    InvalidateRect(watch.Hwnd(), nullptr, FALSE);  // the paint below waits for one of the list view
    ValidateRect(watch.Hwnd(), nullptr);
    RECT cell{};
    cell.left = LVIR_BOUNDS;
    SendMessageW(watch.Hwnd(), LVM_GETITEMRECT, SendMessageW(watch.Hwnd(), LVM_GETTOPINDEX, 0, 0),
                 reinterpret_cast<LPARAM>(&cell));
    InvalidateRect(watch.Hwnd(), &cell, FALSE);  // one row of it
    t0 = Now();
    PaintAndPump(form, watch);
    fieldsPaint.ms.push_back(Now() - t0);
  }

  main.Table.SetRow(middle);  // where the steps below expect the selection
  Settle(form, watch);
  const int last = main.List().RowCount() - 1;

  g_stage = "Remove step by step";
  // Where the Remove command's time goes, step by step (the selection is at
  // the middle row): the list alone, the table's update without a paint, the
  // list view's search for its selected item (which that update makes), and
  // a repaint of the visible rows.
  Figure coreRemove, tableUpdate, findSelected, setCount, setCountLess, noticeRemove, scrollBar, setColumns,
      repaint;
  int selectionKept = 0;
  if (!editsOnly && !LoadList(alone, path, ctx)) Fail("LoadList failed");
  for (int run = 0; run < otherRuns; ++run) {
    double t0 = Now();
    alone.RemoveRecord(middle);
    coreRemove.ms.push_back(Now() - t0);

    t0 = Now();
    main.Table.RowsChanged();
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

    // The count one less, as a Remove's update sets it, and whether the
    // selection above the removed row survives it; then back.
    t0 = Now();
    SendMessageW(watch.Hwnd(), LVM_SETITEMCOUNT, items - 1, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    setCountLess.ms.push_back(Now() - t0);
    if (SendMessageW(watch.Hwnd(), LVM_GETITEMSTATE, middle - 1, LVIS_SELECTED) & LVIS_SELECTED)
      ++selectionKept;
    SendMessageW(watch.Hwnd(), LVM_SETITEMCOUNT, items, LVSICF_NOSCROLL);
    Settle(form, watch);

    // The table told of the last row removed (below the view) and of a row
    // appended again, without a paint.
    t0 = Now();
    main.List().RemoveRecord(main.List().RowCount() - 1);
    noticeRemove.ms.push_back(Now() - t0);
    main.List().AppendRecord();
    Settle(form, watch);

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

  g_stage = "selecting and scrolling";
  // Selecting and scrolling far.
  Figure selectLast, selectFirst, scrollMiddle, findAtFirst, findAtLast;
  long selectCells = 0;
  for (int run = 0; run < otherRuns; ++run) {
    watch.Reset();
    double t0 = Now();
    main.Table.SetRow(last);
    PaintAndPump(form, watch);
    selectLast.ms.push_back(Now() - t0);
    selectCells = watch.cells;
    if (main.Table.Row() != last || main.NameEd.Text() != main.List().Cell(last, 0))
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

  g_stage = "tavrix.exe started";
  // (d) The real program started with the list, beside (a) of this run.
  // (a') The first LoadList of a new process, started as tavrix.exe is and
  // alternating with it, with the list and with a list without records.
  Figure programStart, smallStart, firstLoad, firstLoadSmall;
  if (!editsOnly) {
    InstalledProgramKeys keys;
    StartProgramUntilPainted(path, records);  // warms up the program's own first start
    FirstLoadInNewProcess(path, records);     // and this program's
    for (int run = 0; run < runs; ++run) {
      programStart.ms.push_back(StartProgramUntilPainted(path, records));
      smallStart.ms.push_back(StartProgramUntilPainted(smallPath, kSmallRecords));
      firstLoad.ms.push_back(FirstLoadInNewProcess(path, records));
      firstLoadSmall.ms.push_back(FirstLoadInNewProcess(smallPath, kSmallRecords));
    }
  }

  char extra[160];
  std::printf("\n");
  Print("(a) LoadList alone", load);
  std::snprintf(extra, sizeof extra, "  cells asked %ld (items %d..%d), list view paints %d", openCells,
                openLow, openHigh, openPaints);
  Print("(b) Open command in the window until painted", open, extra);
  std::snprintf(extra, sizeof extra, "  cells asked %ld", removeCells);
  Print("(c) Remove at the middle row until painted", remove, extra);
  std::snprintf(extra, sizeof extra, "  cells asked %ld", changeCells);
  Print("    Change of the middle row until painted", change, extra);
  std::snprintf(extra, sizeof extra, "  cells asked %ld", addCells);
  Print("    Add (middle row current) until painted", add, extra);
  Print("(e) Find, text in the last record, painted", findCmd);
  Print("    Find next from row 1, the same", findNextCmd);
  Print("    tvrtool.exe find FILE TEXT --in all", toolFind);
  Print("    the same in a list without records", toolStart);
  Print("(d) tavrix.exe LIST until its table painted", programStart);
  Print("    the same with a list without records", smallStart);
  Print("(a') LoadList, the first in a new process", firstLoad);
  Print("    the same with a list without records", firstLoadSmall);
  std::printf("Remove at the middle row, its parts in the window:\n");
  Print("    the list's removal, the table's update", partList);
  Print("    the rows painted", partRows);
  Print("    the editor shows the next record", partEditor);
  Print("    the editor painted (and one row)", partEditorPaint);
  std::printf("Add, its parts in the window:\n");
  Print("    the list's new row, the table's update", addList);
  Print("    the new row made current (scroll, editor)", addSelect);
  Print("    all that painted", addPaint);
  std::printf("The editor's fields set to another record's texts:\n");
  Print("    NameEd", nameField);
  Print("    PathEd", pathField);
  Print("    CommEd (two lines)", commentField);
  Print("    the panel painted (and one row)", fieldsPaint);
  std::snprintf(extra, sizeof extra, "  cells asked %ld", selectCells);
  Print("    SetRow(last row) until painted", selectLast, extra);
  Print("    SetRow(1) until painted", selectFirst);
  Print("    SetTopRow(middle row) until painted", scrollMiddle);
  Print("    start-up: window, load, show, painted", startup);
  std::printf("Remove at the middle row, step by step:\n");
  Print("    DocumentList::RemoveRecord alone", coreRemove);
  Print("    Table RowsChanged (all), no paint", tableUpdate);
  Print("    LVM_GETNEXTITEM(-1, LVNI_SELECTED)", findSelected);
  Print("    LVM_SETITEMCOUNT, the same count", setCount);
  std::snprintf(extra, sizeof extra, "  selection above kept %d of %d", selectionKept, runs);
  Print("    LVM_SETITEMCOUNT, one less, no invalidate all", setCountLess, extra);
  Print("    the list's notice of a row removed below view", noticeRemove);
  Print("    SetScrollInfo(SB_VERT, unchanged, redraw)", scrollBar);
  Print("    LVM_GETCOLUMN + LVM_SETCOLUMN, 3 columns", setColumns);
  Print("    repaint of the list view", repaint);
  std::printf("The list view's search for its selected item:\n");
  Print("    LVM_GETNEXTITEM, selection at the first row", findAtFirst);
  Print("    LVM_GETNEXTITEM, selection at the last row", findAtLast);

  const double a = load.Median();
  const double openRatio = open.Median() / a;
  // The program's own start with a list, less what any start costs, over the
  // first load of the same list in a new process, less the same for a list
  // without records: both sides pay for a new process's first touch of the
  // list's memory. Over the warm (a) for information.
  const double startExtra = programStart.Median() - smallStart.Median();
  const double coldLoad = firstLoad.Median() - firstLoadSmall.Median();
  const double startRatio = startExtra / std::max(0.001, coldLoad);
  const double warmStartRatio = startExtra / a;
  const double slowestEdit = std::max({remove.Median(), change.Median(), add.Median()});
  const double slowestMove = std::max({selectLast.Median(), selectFirst.Median(), scrollMiddle.Median()});
  // The tool's own search: less what starting it costs under Wine.
  const double findRatio = std::max(findCmd.Median(), findNextCmd.Median()) /
                           std::max(0.001, toolFind.Median() - toolStart.Median());
  const bool findOk = editsOnly || findRatio <= kFindToToolMax;
  const bool openOk = openRatio <= kOpenToLoadMax;
  const bool startOk = startRatio <= kStartToLoadMax;
  const bool editOk = slowestEdit <= kOneFrameMs;
  const bool moveOk = slowestMove <= kInstantMs;
  std::printf("\n");
  std::printf("ratio (b)/(a) = %.3f   target <= %.1f   %s\n", openRatio, kOpenToLoadMax,
              openOk ? "met" : "MISSED");
  std::printf(
      "ratio ((d) - (d) without records)/((a') - (a') without records), cold = %.3f   target <= %.1f   %s\n",
      startRatio, kStartToLoadMax, startOk ? "met" : "MISSED");
  std::printf("ratio ((d) - (d) without records)/(a), warm (a) = %.3f   (for information)\n", warmStartRatio);
  if (!editsOnly)
    std::printf(
        "ratio slowest of Find, Find next / (tvrtool find - its start) = %.3f   target <= %.1f   %s\n",
        findRatio, kFindToToolMax, findOk ? "met" : "MISSED");
  std::printf("slowest Remove/Change/Add = %.2f ms   target <= %.0f ms (one frame)   %s\n", slowestEdit,
              kOneFrameMs, editOk ? "met" : "MISSED");
  std::printf("slowest select/scroll = %.2f ms   target <= %.0f ms   %s\n", slowestMove, kInstantMs,
              moveOk ? "met" : "MISSED");
  std::printf("(in-process start-up / (a) = %.3f; (d) / (a) = %.3f; for information)\n", startup.Median() / a,
              programStart.Median() / a);
  // One line for bench/measure.sh: the figures it puts in its table.
  std::printf(
      "MEASURE records=%d load_ms=%.3f first_load_ms=%.3f first_load_small_ms=%.3f start_ms=%.3f "
      "small_start_ms=%.3f start_ratio=%.3f warm_start_ratio=%.3f remove_ms=%.3f change_ms=%.3f add_ms=%.3f "
      "find_ratio=%.3f\n",
      records, a, firstLoad.Median(), firstLoadSmall.Median(), programStart.Median(), smallStart.Median(),
      startRatio, warmStartRatio, remove.Median(), change.Median(), add.Median(), findRatio);
  std::fflush(stdout);
  return openOk && startOk && editOk && moveOk && findOk ? 0 : 1;
}
