// The Win32 interaction service: our own message dialog, the standard file
// and print dialogs, modal forms, help, the busy cursor and long work with
// its progress bar.
#include <algorithm>
#include <exception>

#include "forms/dpi.h"
#include "forms/win32/backend.h"
#include "forms/win32/gdi.h"
#include "forms/win32/ui.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windowsx.h>

namespace tavrix::forms::win32 {

namespace {

// Button i gets this id plus i, so 102 stands for buttons[2]. The range starts well above IDOK (1)
// and IDCANCEL (2), which dialog keys send as commands, so MessageBoxMessage can tell a pressed
// button from a key.
constexpr int kFirstButtonId = 100;

struct BoxButton {
  std::wstring caption;
  ModalResult result;  // None for Help
};

// The help viewer's windows, which stay usable beside a modal box or dialog.
std::function<bool(HWND)> ViewerWindows(const platform::Help& help) {
  // The help object is captured by reference and must outlive the returned function, which message
  // boxes and modal forms use when they choose the windows to disable.
  return [&help](HWND h) { return help.IsViewerWindow(h); };
}

// Lives on the stack of MessageDlg or ShowMessage while the box is up. The window reaches it
// through a property, the window procedure writes `result` and then `done`, and the loop in
// RunMessageBox ends once it sees `done`.
struct MessageBoxState {
  std::vector<BoxButton> buttons;
  int defaultIndex = 0;
  ModalResult escape = ModalResult::None;
  std::function<void()> onHelp;
  std::function<bool(HWND)> keepEnabled;  // windows that stay usable beside the box
  ModalResult result = ModalResult::None;
  bool done = false;
};

// Word wrapping breaks lines only at blanks, so a long path would stay one
// line wider than the screen: a word wider than `width` is broken after the
// last backslash that fits (or, with none in its second half, after the last
// character that fits).
std::wstring BreakLongWords(HDC dc, const std::wstring& text, int width) {
  std::wstring out;
  size_t i = 0;
  while (i < text.size()) {
    // At a blank or line break j equals i, the word is empty, and the separator alone is copied
    // below. Existing breaks and runs of blanks therefore survive unchanged.
    size_t j = text.find_first_of(L" \t\r\n", i);
    if (j == std::wstring::npos) j = text.size();
    std::wstring word = text.substr(i, j - i);
    for (;;) {
      int fit = 0;
      SIZE size{};
      GetTextExtentExPointW(dc, word.c_str(), static_cast<int>(word.size()), width, &fit, nullptr, &size);
      // The size covers the whole word, not just the part that fits. A single character is kept
      // even if it is wider than `width`, as there is nothing left to split.
      if (size.cx <= width || word.size() < 2) break;
      // Keeps at least one character on each side of the cut, so the word shrinks on each pass and
      // the loop ends.
      fit = std::clamp(fit, 1, static_cast<int>(word.size()) - 1);
      const size_t slash = word.rfind(L'\\', static_cast<size_t>(fit - 1));
      // With fit = 30 and the last backslash at index 19, 20 >= 15 holds and the cut falls after
      // the backslash, at 20. With the backslash at index 9, 10 >= 15 fails and the cut is at 30,
      // which avoids a very short line.
      size_t cut = slash != std::wstring::npos && slash + 1 >= static_cast<size_t>(fit) / 2
                       ? slash + 1
                       : static_cast<size_t>(fit);
      // Never between the two halves of a surrogate pair.
      if (cut > 1 && IS_HIGH_SURROGATE(word[cut - 1]) && IS_LOW_SURROGATE(word[cut])) --cut;
      out += word.substr(0, cut);
      out += L"\r\n";
      word.erase(0, cut);
    }
    out += word;
    if (j < text.size()) out += text[j];
    i = j + 1;
  }
  return out;
}

MessageBoxState* StateOf(HWND h) {
  return static_cast<MessageBoxState*>(GetPropW(h, Names().boxStateProp.c_str()));
}

// Shows the box and runs its loop; timer ticks and other windows' messages
// keep arriving meanwhile.
ModalResult RunMessageBox(const std::wstring& caption, const std::wstring& message, LPCWSTR icon,
                          MessageBoxState& st) {
  EnsureInit();
  Font font;  // the dialog font, MS Sans Serif 8 or its stand-in
  HFONT hfont = FontFor(font);
  HWND owner = ActiveOwner();

  // Measure the text.
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Half the work area is the wrapping width, but at least 200: a 1920 pixel work area gives 960.
  // DT_CALCRECT then changes tr to the size the wrapped text needs, so a short message gets a
  // narrow box.
  RECT tr{0, 0, std::max(200, static_cast<int>(work.right - work.left) / 2), 0};
  std::wstring text;
  {
    const ScreenDc dc;
    // The text must be measured in the font the label gets later, or the computed height would not
    // match what is drawn.
    const Selected measuring(dc.Get(), hfont);
    text = BreakLongWords(dc.Get(), message, tr.right);
    DrawTextW(dc.Get(), text.c_str(), -1, &tr, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  }

  const int dpi = SystemDpi();
  const auto px = [dpi](int design) { return ToScreen(design, dpi); };
  const int margin = px(12), iconSize = icon ? MetricForDpi(SM_CXICON, dpi) : 0, gap = icon ? px(12) : 0;
  const int bw = px(75), bh = px(25), bgap = px(8);
  const int textW = tr.right + 8, textH = tr.bottom;
  const int nb = static_cast<int>(st.buttons.size());
  const int buttonsW = nb * bw + (nb - 1) * bgap;
  const int contentH = std::max(iconSize, textH);
  // The wider of the text row and the button row decides. Three buttons take 3 * 75 + 2 * 8 = 241
  // design units, or 265 with both margins, so a short question still has room for its buttons.
  const int clientW = std::max(margin + iconSize + gap + textW + margin, buttonsW + 2 * margin);
  const int clientH = margin + contentH + px(16) + bh + margin;

  // WS_VISIBLE is left out so that the box appears only after its children exist and the other
  // windows are disabled.
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD ex = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | (owner ? 0 : WS_EX_TOPMOST);
  RECT wr{0, 0, clientW, clientH};
  AdjustWindowRectForDpi(wr, style, false, ex, dpi);
  const int w = wr.right - wr.left, h = wr.bottom - wr.top;
  const int x = work.left + (work.right - work.left - w) / 2, y = work.top + (work.bottom - work.top - h) / 2;
  HWND box = CreateWindowExW(ex, Names().message.c_str(), caption.c_str(), style, x, y, w, h, owner, nullptr,
                             Instance(), nullptr);
  if (!box) return ModalResult::None;
  // The state is attached after creation, so messages sent while the window is being created find
  // none and get default handling.
  SetPropW(box, Names().boxStateProp.c_str(), &st);
  MarkDialogWindow(box);

  if (icon) {
    HWND ic = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_ICON, margin, margin, iconSize,
                              iconSize, box, nullptr, Instance(), nullptr);
    SendMessageW(ic, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, icon)), 0);
  }
  const int textTop = margin + (contentH - textH) / 2;
  // The label has to lay out text as DrawTextW measured it: SS_LEFT wraps words and expands tabs,
  // and SS_NOPREFIX shows an ampersand as it is, like DT_NOPREFIX.
  HWND label =
      CreateWindowExW(0, L"Static", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                      margin + iconSize + gap, textTop, textW, textH, box, nullptr, Instance(), nullptr);
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(hfont), FALSE);
  HWND defButton = nullptr;
  int bx = (clientW - buttonsW) / 2;
  const int by = margin + contentH + px(16);
  for (int i = 0; i < nb; ++i) {
    DWORD bs = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == st.defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    // WS_GROUP on the first button starts the group within which the arrow keys move between the
    // buttons.
    if (i == 0) bs |= WS_GROUP;
    HWND b = CreateWindowExW(0, L"Button", st.buttons[static_cast<size_t>(i)].caption.c_str(), bs, bx, by, bw,
                             bh, box, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstButtonId + i)),
                             Instance(), nullptr);
    SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(hfont), FALSE);
    if (i == st.defaultIndex) defButton = b;
    bx += bw + bgap;
  }

  const ModalScope up;
  // Remembers just the windows disabled here, so that the same ones are enabled afterwards. With
  // nested boxes, a window that an outer box disabled must stay disabled.
  std::vector<HWND> disabled = DisableThreadWindows(box, st.keepEnabled);
  ShowWindow(box, SW_SHOW);
  SetForegroundWindow(box);
  if (defButton) SetFocus(defButton);
  // Error and warning have sounds of their own; information, question and a box without an icon
  // share the plain one.
  MessageBeep(icon == IDI_ERROR ? MB_ICONHAND : icon == IDI_WARNING ? MB_ICONEXCLAMATION : MB_OK);
  // The loop also ends when WM_QUIT arrives. PumpOne posts the quit again for the outer loops, and
  // the result is still None unless a choice was already made.
  RunUntil([&] { return st.done; });
  // The other windows are enabled before the box is destroyed. If they were still disabled then,
  // Windows could not activate the owner and might bring another program's window to the front.
  EnableWindows(disabled);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  // Once the property is gone, messages sent during destruction no longer reach the state and fall
  // through to DefWindowProcW.
  RemovePropW(box, Names().boxStateProp.c_str());
  DestroyWindow(box);
  return st.result;
}

}  // namespace

static LRESULT MessageBoxMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp);

LRESULT CALLBACK MessageBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // The Help button's handler runs in here: no exception may leave it.
  return Guarded([&]() -> LRESULT { return MessageBoxMessage(h, msg, wp, lp); });
}

static LRESULT MessageBoxMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  MessageBoxState* st = StateOf(h);
  // This is the normal path during creation and destruction, when the window has no state
  // attached.
  if (!st) return DefWindowProcW(h, msg, wp, lp);
  switch (msg) {
    case DM_GETDEFID:
      // IsDialogMessageW asks this to learn which button Enter presses. With defaultIndex 0 the
      // answer is id 100, the first button, and Enter then arrives as a WM_COMMAND with that id.
      return MAKELRESULT(kFirstButtonId + st->defaultIndex, DC_HASDEFID);
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      if (id == IDCANCEL) {
        // Esc: Cancel where there is one, OK in a box that has only OK; in a
        // Yes/No box it chooses no button, as the close box does, and the
        // question decides what that means.
        st->result = st->escape;
        st->done = true;
      } else if (id == IDOK) {
        st->result = st->buttons[static_cast<size_t>(st->defaultIndex)].result;
        st->done = true;
      } else if (id >= kFirstButtonId && id < kFirstButtonId + static_cast<int>(st->buttons.size())) {
        const BoxButton& b = st->buttons[static_cast<size_t>(id - kFirstButtonId)];
        // A result of None marks the Help button. It must not set `done`, or asking for help would
        // close the box without an answer.
        if (b.result == ModalResult::None) {
          if (st->onHelp) st->onHelp();  // the box stays open
        } else {
          st->result = b.result;
          st->done = true;
        }
      }
      return 0;
    }
    case WM_CLOSE:
      st->result = ModalResult::None;  // closed without choosing a button
      st->done = true;
      return 0;
    // Gives the label and the icon the button-face background. The brush belongs to the system, so
    // nobody here deletes it.
    case WM_CTLCOLORSTATIC:
      SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default:
      break;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// Keeps a reference, so the help object must outlive this service.
Win32Interaction::Win32Interaction(platform::Help& help) : help_(help) {}

// Until this is called app_ is null: the boxes use the default texts, and the title and the help
// file name are empty.
void Win32Interaction::Attach(forms::Application& app) { app_ = &app; }

const LibraryConfig::MessageBoxTexts& Win32Interaction::Texts() const {
  // Static because the function returns a reference, which has to stay valid after the call.
  static const LibraryConfig::MessageBoxTexts defaults;
  return app_ ? app_->Config().boxes : defaults;
}

// Blocks until the box is answered. None comes back when the box is closed without a choice, when
// Esc is pressed in a set without Cancel or OK, and when the window could not be made, so callers
// must expect it.
ModalResult Win32Interaction::MessageDlg(const std::string& text, MsgKind kind, Buttons buttons,
                                         const std::function<void()>& onHelp) {
  MessageBoxState st;
  const LibraryConfig::MessageBoxTexts& texts = Texts();
  const BoxButton yes{Wide(texts.yes), ModalResult::Yes}, no{Wide(texts.no), ModalResult::No},
      cancel{Wide(texts.cancel), ModalResult::Cancel}, ok{Wide(texts.ok), ModalResult::Ok},
      help{Wide(texts.help), ModalResult::None};
  switch (buttons) {
    case Buttons::YesNo:
      st.buttons = {yes, no};
      st.escape = ModalResult::None;
      break;
    case Buttons::YesNoCancel:
      st.buttons = {yes, no, cancel};
      st.escape = ModalResult::Cancel;
      break;
    case Buttons::Ok:
      st.buttons = {ok};
      st.escape = ModalResult::Ok;
      break;
    case Buttons::YesNoHelp:
      st.buttons = {yes, no, help};
      st.escape = ModalResult::None;
      break;
    case Buttons::YesNoCancelHelp:
      st.buttons = {yes, no, cancel, help};
      st.escape = ModalResult::Cancel;
      break;
  }
  st.defaultIndex = 0;  // OK where present, else Yes: the first button in every set
  st.onHelp = onHelp;
  st.keepEnabled = ViewerWindows(help_);
  const std::string* caption = &texts.warning;
  LPCWSTR icon = IDI_WARNING;
  switch (kind) {
    case MsgKind::Warning:
      break;
    case MsgKind::Error:
      caption = &texts.error;
      icon = IDI_ERROR;
      break;
    case MsgKind::Information:
      caption = &texts.information;
      icon = IDI_INFORMATION;
      break;
    case MsgKind::Confirmation:
      caption = &texts.confirmation;
      icon = IDI_QUESTION;
      break;
  }
  return RunMessageBox(Wide(*caption), MessageText(text), icon, st);
}

void Win32Interaction::ShowMessage(const std::string& text) {
  MessageBoxState st;
  st.buttons = {{Wide(Texts().ok), ModalResult::Ok}};
  st.escape = ModalResult::Ok;
  st.keepEnabled = ViewerWindows(help_);
  // The result is dropped, since OK, Esc and the close box all mean the same here. A null icon
  // also removes the icon's width and gap from the layout.
  RunMessageBox(Wide(app_ ? app_->Title : std::string()), MessageText(text), nullptr, st);
}

static std::optional<std::string> FileDialog(const FileDialogSpec& options, bool save) {
  EnsureInit();
  // The dialog expects pairs of label and pattern, each ended by a null, with one more null after
  // the last pair. A label "Text" with pattern "*.txt" becomes Text\0*.txt\0\0.
  std::wstring filter;
  for (const FileFilter& f : options.filters) {
    filter += Wide(f.label);
    filter += L'\0';
    filter += Wide(f.patterns);
    filter += L'\0';
  }
  filter += L'\0';
  std::vector<wchar_t> file(32768, L'\0');
  std::wstring initial = Wide(options.initialFile);
  // The name is cut to 32767 characters if it is longer, so the last element of the zero-filled
  // buffer stays as the terminator.
  std::copy(initial.begin(),
            initial.begin() + static_cast<std::ptrdiff_t>(std::min(initial.size(), file.size() - 1)),
            file.begin());
  // Held in named variables because the structure stores bare pointers, which must stay valid
  // until the dialog returns.
  std::wstring title = Wide(options.title), ext = Wide(options.defaultExt);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = ActiveOwner();
  ofn.lpstrFilter = options.filters.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_ENABLESIZING;
  const ModalScope up;
  if (options.hideReadOnly) ofn.Flags |= OFN_HIDEREADONLY;
  if (options.pathMustExist) ofn.Flags |= OFN_PATHMUSTEXIST;
  if (options.fileMustExist) ofn.Flags |= OFN_FILEMUSTEXIST;
  if (options.overwritePrompt) ofn.Flags |= OFN_OVERWRITEPROMPT;
  const BOOL ok = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  // Cancelling and a failure of the dialog both come back as no value.
  if (!ok) return std::nullopt;
  return Narrow(file.data());
}

std::optional<std::string> Win32Interaction::OpenFile(const FileDialogSpec& options) {
  return FileDialog(options, false);
}
std::optional<std::string> Win32Interaction::SaveFile(const FileDialogSpec& options) {
  return FileDialog(options, true);
}

// The shell's folder picker (the common item dialog picking folders).
std::optional<std::string> Win32Interaction::PickFolder(const FileDialogSpec& options) {
  EnsureInit();
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  // S_FALSE, meaning COM was already initialised on this thread, counts as success and needs its
  // CoUninitialize too. A failed call must not be balanced, and the picker is still tried then.
  // Being declared first, com_ is destroyed last, after the interfaces below are released.
  struct Com {
    bool own;
    ~Com() {
      if (own) CoUninitialize();
    }
  } com_{SUCCEEDED(com)};
  IFileOpenDialog* dlg = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dlg))) ||
      !dlg)
    return std::nullopt;
  struct Release {
    IUnknown* p;
    ~Release() {
      if (p) p->Release();
    }
  } releaseDlg{dlg};
  FILEOPENDIALOGOPTIONS o = 0;
  dlg->GetOptions(&o);
  // Adds to the dialog's current options instead of replacing them. FOS_FORCEFILESYSTEM limits the
  // choice to items with a file system path, which is what GetDisplayName is asked for below.
  dlg->SetOptions(o | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR);
  if (!options.title.empty()) dlg->SetTitle(Wide(options.title).c_str());
  if (!options.initialFile.empty()) {
    IShellItem* start = nullptr;
    // A start folder that cannot be resolved is ignored, and the dialog opens wherever it would by
    // default.
    if (SUCCEEDED(
            SHCreateItemFromParsingName(Wide(options.initialFile).c_str(), nullptr, IID_PPV_ARGS(&start))) &&
        start) {
      dlg->SetFolder(start);
      start->Release();
    }
  }
  const ModalScope up;
  // Show also reports the user's Cancel as a failure code, so this covers both cancelling and real
  // errors.
  if (FAILED(dlg->Show(ActiveOwner()))) return std::nullopt;
  IShellItem* chosen = nullptr;
  if (FAILED(dlg->GetResult(&chosen)) || !chosen) return std::nullopt;
  Release releaseChosen{chosen};
  PWSTR path = nullptr;
  if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) return std::nullopt;
  std::string result = Narrow(path);
  // The shell allocates the path with the COM allocator, so it goes back through CoTaskMemFree
  // once it has been converted.
  CoTaskMemFree(path);
  return result;
}

// Returns true when the user confirmed the dialog, even if there was no printer context or no job
// to run. The context is lent to the job for the length of the call, so the job must not keep it.
bool Win32Interaction::PrintDialog(const std::function<void(void* printerDc)>& job) {
  EnsureInit();
  PRINTDLGW pd{};
  pd.lStructSize = sizeof(pd);
  pd.hwndOwner = ActiveOwner();
  // Copies and collating are left to the printer driver, so a job draws its pages once. Page
  // ranges and printing a selection are not offered.
  pd.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
  pd.nCopies = 1;
  const ModalScope up;
  const BOOL ok = PrintDlgW(&pd);
  // What the dialog hands over goes back however the job ends.
  const DeviceContext printer(pd.hDC);
  const GlobalMemory devMode(pd.hDevMode), devNames(pd.hDevNames);
  if (ok && printer && job) job(printer.Get());
  return ok != FALSE;
}

PrintOutcome Win32Interaction::PrintTable(const TablePrint& table) {
  // Stays NotPrinted when the dialog is cancelled or gives no printer context, because the inner
  // function then does not run.
  PrintOutcome outcome = PrintOutcome::NotPrinted;
  PrintDialog([&](void* dc) {
    LongWork([&](Progress& p) {
      // Comes before the printing starts, because LongWork looks at this flag when it creates the
      // progress bar and adds a Cancel button only if it is set by then.
      p.AllowStop();
      // Normally runs in the worker thread. Writing through references is possible because
      // LongWork returns only after that thread has ended, and `outcome` is read after that.
      outcome = PrintTableOn(static_cast<HDC>(dc), table, p);
    });
  });
  return outcome;
}

ModalResult Win32Interaction::ShowModal(Form& form) {
  // The form's window has to exist before it can be looked up and left out of the windows being
  // disabled.
  form.App().GetBackend().Realize(form);
  HWND own = WindowOfForm(form);
  if (!own) return ModalResult::None;  // no window could be made (no display)
  // The other windows are given back when the form hides (before it does,
  // so that its owner becomes active again).
  // The help viewer stays usable beside the dialog, as beside a box.
  SetModalDisabled(form, DisableThreadWindows(own, ViewerWindows(help_)));
  // The form itself ends the loop by no longer showing; RunUntil checks this before each message.
  const ModalResult result = form.RunModal([&] { RunUntil([&] { return !form.Showing(); }); });
  SetModalDisabled(form, {});
  return result;
}

void Win32Interaction::Help(int context) {
  help_.ShowContext(app_ ? app_->HelpFile : std::string(), context);
}

void Win32Interaction::Busy(const std::function<void()>& work) {
  // Each level saves the cursor it found, so nested calls put back the wait cursor first and the
  // outermost one restores the original. The destructor does this also when the work throws.
  struct Guard {
    HCURSOR old;
    Guard() : old(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) { ++g_busyDepth; }
    ~Guard() {
      --g_busyDepth;
      SetCursor(old);
    }
  } guard;
  work();
}

namespace {

constexpr DWORD kProgressAfterMs = 300;  // shorter work shows the busy cursor alone

// The progress bar of long work: in the main window's status bar while that
// window is shown, else in a small window of its own in the middle of the
// screen (at start-up, before the main window shows).
class ProgressBar {
 public:
  // `cancel`: the caption of the Cancel button of work that can stop.
  ProgressBar(Application* app, bool stoppable, const std::string& cancel) {
    const std::wstring cancelText = Wide(cancel);
    HWND main = app && app->MainForm() ? WindowOfForm(*app->MainForm()) : nullptr;
    // A hidden or minimized main window would hide the bar with it, so its status bar is used only
    // while it can be seen.
    HWND status = main && IsWindowVisible(main) && !IsIconic(main)
                      ? FindWindowExW(main, nullptr, STATUSCLASSNAMEW, nullptr)
                      : nullptr;
    if (status && IsWindowVisible(status)) {
      RECT r;
      GetClientRect(status, &r);
      const int dpi = WindowDpi(status);
      const int width = std::min<int>(ToScreen(200, dpi), r.right - r.left);
      const int right = r.right - ToScreen(18, dpi);
      // In a status bar 800 units wide, unscaled, right is 782, the bar runs from 582 to 782 and
      // the Cancel button from 518 to 578.
      bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, right - width, r.top + 2, width,
                             r.bottom - r.top - 4, status, nullptr, GetModuleHandleW(nullptr), nullptr);
      if (stoppable) {
        const int w = ToScreen(60, dpi);
        cancel_ = CreateWindowExW(0, L"BUTTON", cancelText.c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                  right - width - w - ToScreen(4, dpi), r.top + 1, w, r.bottom - r.top - 2,
                                  status, nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(cancel_, WM_SETFONT, SendMessageW(status, WM_GETFONT, 0, 0), TRUE);
      }
    } else {
      const int dpi = SystemDpi();
      const DWORD style = WS_POPUP | WS_CAPTION | WS_BORDER;
      RECT r{0, 0, ToScreen(320, dpi), ToScreen(44, dpi)};
      AdjustWindowRectForDpi(r, style, false, WS_EX_TOOLWINDOW, dpi);
      const int w = r.right - r.left, h = r.bottom - r.top;
      const std::wstring title = Wide(app ? app->Title : std::string());
      own_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WC_DIALOG, title.c_str(), style,
                             (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2,
                             w, h, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
      if (own_) {
        // Both layouts end at 308 of the 320 design units, leaving the same margin of 12 as on the
        // left: 12 + 296 without a button, and 240 + 68 for the button, which starts 8 after a bar
        // of 220.
        const int barWidth = stoppable ? 220 : 296;
        bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, ToScreen(12, dpi),
                               ToScreen(12, dpi), ToScreen(barWidth, dpi), ToScreen(20, dpi), own_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        if (stoppable)
          cancel_ = CreateWindowExW(0, L"BUTTON", cancelText.c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                    ToScreen(240, dpi), ToScreen(10, dpi), ToScreen(68, dpi),
                                    ToScreen(24, dpi), own_, nullptr, GetModuleHandleW(nullptr), nullptr);
        // Shown without activation, so the keyboard focus stays where it was.
        ShowWindow(own_, SW_SHOWNOACTIVATE);
      }
    }
    // The range makes a permille value a bar position directly.
    if (bar_) SendMessageW(bar_, PBM_SETRANGE32, 0, 1000);
  }
  ~ProgressBar() {
    // Destroying the separate window takes its children along. In the status bar, which outlives
    // this object, the bar and the button must be removed one by one.
    if (own_) {
      DestroyWindow(own_);
    } else {
      if (bar_) DestroyWindow(bar_);
      if (cancel_) DestroyWindow(cancel_);
    }
  }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  HWND Bar() const { return bar_; }
  HWND CancelButton() const { return cancel_; }

  // Shows `permille`; -1: the work goes on, how far is not known.
  void Show(int permille) {
    if (!bar_) return;
    const bool marquee = permille < 0;
    if (marquee != marquee_) {
      // The control animates only with the PBS_MARQUEE style, so the style is switched before the
      // message that starts or stops the movement.
      const LONG_PTR style = GetWindowLongPtrW(bar_, GWL_STYLE);
      SetWindowLongPtrW(bar_, GWL_STYLE,
                        marquee ? style | PBS_MARQUEE : style & ~static_cast<LONG_PTR>(PBS_MARQUEE));
      SendMessageW(bar_, PBM_SETMARQUEE, marquee, 40);
      marquee_ = marquee;
    }
    // Skips positions already shown. After the marquee shown_ is -1, so going 250, -1, 250 sends
    // the position again and the bar is not left empty.
    if (!marquee && permille != shown_) SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(permille), 0);
    shown_ = permille;
  }

 private:
  HWND own_ = nullptr, bar_ = nullptr, cancel_ = nullptr;
  bool marquee_ = false;
  // -2 is neither a position nor the -1 of unknown progress, so the first value reaches the bar
  // even when it is 0.
  int shown_ = -2;
};

// Shared by the waiting thread and the worker, and kept on the stack of AwayFromWindows, which
// must not return before the thread has ended. The worker sets `error` at most once, and it is
// read after the thread is finished.
struct LongJob {
  const std::function<void(Progress&)>* work;
  Progress progress;
  std::exception_ptr error;
};

// Work that can stop stops at Esc and at a click on its Cancel button (the
// button alone is given its mouse input, the rest waits).
void StopOnRequest(HWND cancel, Progress& progress) {
  MSG m;
  // The key is looked at before it is taken, so any other key stays queued for the windows to
  // handle after the work. Repeated Escapes at the head of the queue are all removed, so none of
  // them later closes a dialog.
  while (PeekMessageW(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) && m.wParam == VK_ESCAPE) {
    PeekMessageW(&m, m.hwnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
    progress.Stop();
  }
  if (!cancel) return;
  while (PeekMessageW(&m, cancel, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    DispatchMessageW(&m);
    // The button's parent does not handle its command, so the click is judged from the mouse
    // message itself. As with a normal button, releasing outside it does not count; the
    // coordinates are signed because the mouse can be left of or above the button.
    if (m.message == WM_LBUTTONUP) {
      RECT r;
      GetClientRect(cancel, &r);
      const POINT at{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
      if (PtInRect(&r, at)) progress.Stop();
    }
  }
}

DWORD WINAPI RunLongJob(LPVOID p) {
  auto* job = static_cast<LongJob*>(p);
  // An exception that left the thread function would end the program. It is stored instead and
  // thrown again in the thread that asked for the work.
  try {
    (*job->work)(job->progress);
  } catch (...) {
    job->error = std::current_exception();
  }
  return 0;
}

}  // namespace

// Runs `work` in a thread of its own while the windows are painted (and
// answer what other windows send them); `between` runs every 40 ms and when
// messages of `wake` arrive, with the milliseconds since the start. Input,
// timers and posted messages wait for the work's end, unless `between`
// takes them.
static void AwayFromWindows(const std::function<void(Progress&)>& work, DWORD wake,
                            const std::function<void(DWORD elapsed, Progress&)>& between) {
  LongJob job{&work, {}, nullptr};
  const KernelHandle thread(CreateThread(nullptr, 0, &RunLongJob, &job, 0, nullptr));
  // Without a thread the work runs right here: `between` is not called, so there is no progress
  // bar and no way to stop, and exceptions reach the caller directly.
  if (!thread) {
    work(job.progress);
    return;
  }
  const DWORD start = GetTickCount();
  for (;;) {
    const HANDLE waitFor = thread.Get();
    const DWORD waited = MsgWaitForMultipleObjects(1, &waitFor, FALSE, 40, wake);
    // Only the end of the thread leaves the loop. A timeout or an arriving message goes on to the
    // painting and `between` below, and a request to stop does not shorten the wait: the work has
    // to return by itself.
    if (waited == WAIT_OBJECT_0) break;
    MSG m;
    // The limit matters because Windows keeps producing WM_PAINT for a window that does not
    // validate its area. After 64 messages the loop checks the thread again. PeekMessageW also
    // delivers messages sent from other threads.
    for (int i = 0; i < 64 && PeekMessageW(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
      DispatchMessageW(&m);
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32 ms.
    between(GetTickCount() - start, job.progress);
  }
  if (job.error) std::rethrow_exception(job.error);
}

void Win32Interaction::LongWork(const std::function<void(Progress&)>& work) {
  Busy([&] {
    // Declared outside the callback so that one bar lasts through all its calls. It is destroyed
    // before Busy restores the cursor, also when the work throws.
    std::unique_ptr<ProgressBar> bar;
    AwayFromWindows(work, QS_PAINT | QS_SENDMESSAGE, [&](DWORD elapsed, Progress& progress) {
      const bool stoppable = progress.Stoppable();
      if (!bar && elapsed >= kProgressAfterMs)
        bar = std::make_unique<ProgressBar>(app_, stoppable, Texts().cancel);
      if (bar) bar->Show(progress.Permille());
      MSG m;
      // The marquee moves by the bar's own timer. Only that window's timer messages are
      // dispatched, so the program's other timers still wait for the work to end.
      if (bar && bar->Bar())
        while (PeekMessageW(&m, bar->Bar(), WM_TIMER, WM_TIMER, PM_REMOVE)) DispatchMessageW(&m);
      // Escape works from the start, even before the bar appears; a null button just skips the
      // mouse part.
      if (stoppable) StopOnRequest(bar ? bar->CancelButton() : nullptr, progress);
    });
  });
}

namespace {

constexpr int kCancelId = 2;  // IDCANCEL: Escape presses it too

// The window of cancellable work: a progress bar and a Cancel button in the
// middle of the screen, in front of the program's windows.
class CancelWindow {
 public:
  // `cancel`: the Cancel button's caption, as the message boxes have it.
  CancelWindow(Application* app, const std::string& caption, const std::string& cancel) {
    const int dpi = SystemDpi();
    const DWORD style = WS_POPUP | WS_CAPTION | WS_BORDER;
    RECT r{0, 0, ToScreen(320, dpi), ToScreen(78, dpi)};
    AdjustWindowRectForDpi(r, style, false, WS_EX_TOOLWINDOW, dpi);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const std::wstring title = Wide(caption);
    HWND owner = app && app->MainForm() ? WindowOfForm(*app->MainForm()) : nullptr;
    own_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WC_DIALOG, title.c_str(), style,
                           (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2,
                           w, h, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    // The handles stay null, so Pressed answers false and Show does nothing. The work then runs on
    // without a window.
    if (!own_) return;
    bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | PBS_MARQUEE, ToScreen(12, dpi),
                           ToScreen(12, dpi), ToScreen(296, dpi), ToScreen(20, dpi), own_, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    SendMessageW(bar_, PBM_SETRANGE32, 0, 1000);
    SendMessageW(bar_, PBM_SETMARQUEE, TRUE, 40);
    // A push-like check box: a click leaves it checked, which the wait loop reads.
    button_ = CreateWindowExW(0, L"BUTTON", Wide(cancel).c_str(),
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE,
                              ToScreen(122, dpi), ToScreen(42, dpi), ToScreen(75, dpi), ToScreen(25, dpi),
                              own_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCancelId)),
                              GetModuleHandleW(nullptr), nullptr);
    SendMessageW(button_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    ShowWindow(own_, SW_SHOW);
    SetForegroundWindow(own_);
    SetFocus(button_);
  }
  ~CancelWindow() {
    if (own_) DestroyWindow(own_);
  }
  CancelWindow(const CancelWindow&) = delete;
  CancelWindow& operator=(const CancelWindow&) = delete;

  HWND Window() const { return own_; }
  bool Pressed() const { return button_ && SendMessageW(button_, BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void Show(int permille) {
    // Unlike ProgressBar, this one does not go back to the marquee: unknown progress is ignored
    // once a position has been shown. The values -1, 0, -1 leave the bar standing at 0.
    if (!bar_ || permille < 0 || permille == shown_) return;
    if (shown_ < 0) {
      // The first known position ends the marquee. The animation is stopped while the control
      // still has the style, which is removed after that.
      SendMessageW(bar_, PBM_SETMARQUEE, FALSE, 0);
      SetWindowLongPtrW(bar_, GWL_STYLE,
                        GetWindowLongPtrW(bar_, GWL_STYLE) & ~static_cast<LONG_PTR>(PBS_MARQUEE));
    }
    SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(permille), 0);
    shown_ = permille;
  }

 private:
  HWND own_ = nullptr, bar_ = nullptr, button_ = nullptr;
  int shown_ = -1;
};

}  // namespace

void Win32Interaction::CancellableWork(const std::string& title, const std::function<void(Progress&)>& work) {
  Busy([&] {
    // Only the work's own window takes input: its Cancel button, Escape,
    // Enter or Space on it.
    std::unique_ptr<CancelWindow> win;
    const ModalScope up;
    // Wakes for any input, so the Cancel button reacts at once instead of at the next 40 ms turn.
    AwayFromWindows(work, QS_ALLINPUT, [&](DWORD elapsed, Progress& progress) {
      if (!win && elapsed >= kProgressAfterMs)
        win = std::make_unique<CancelWindow>(app_, title, Texts().cancel);
      // Before the window exists nothing is taken from the queue, so early keys and clicks wait
      // like those for other windows.
      if (!win || !win->Window()) return;
      const HWND w = win->Window();
      MSG m;
      // The filter takes messages for this window and its children and leaves the rest queued
      // until the work ends. The limit of 64 makes sure the thread's end is noticed even under a
      // flood of messages.
      for (int i = 0; i < 64 && PeekMessageW(&m, w, 0, 0, PM_REMOVE); ++i) {
        // Escape is checked first because IsDialogMessageW would consume the key.
        if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) progress.Stop();
        if (!IsDialogMessageW(w, &m)) {
          TranslateMessage(&m);
          DispatchMessageW(&m);
        }
      }
      if (win->Pressed()) progress.Stop();
      win->Show(progress.Permille());
    });
  });
}

}  // namespace tavrix::forms::win32
