/* Waits until a program has done what its input asked for: every thread that owns a
   top-level window of the program answers a message (it is back in a message loop,
   its own or a box's), and no shown window of the program waits to be painted, on two
   looks in a row with the same windows shown. Then prints the program's shown
   top-level windows, one a line: handle, class and title (UTF-8), tab-separated.

   The program is named by X windows of its (from xdotool search --pid): Wine marks
   each top-level window with the X window that shows it.

   Usage: waitidle.exe TIMEOUT_MS XWINDOW...
   Exit status: 0 idle; 1 still busy when the time was up; 2 no window of the program. */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#define MAX_WINDOWS 256

static DWORD g_pid;
static HWND g_tops[MAX_WINDOWS];
static int g_count;
static const ULONG_PTR *g_xids;
static int g_nxids;

static BOOL CALLBACK find_program(HWND h, LPARAM unused) {
  (void)unused;
  ULONG_PTR x = (ULONG_PTR)GetPropW(h, L"__wine_x11_whole_window");
  for (int i = 0; x && i < g_nxids; ++i) {
    if (g_xids[i] == x) {
      GetWindowThreadProcessId(h, &g_pid);
      return FALSE;
    }
  }
  return TRUE;
}

static BOOL CALLBACK collect(HWND h, LPARAM unused) {
  (void)unused;
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if (pid == g_pid && g_count < MAX_WINDOWS) g_tops[g_count++] = h;
  return TRUE;
}

static int g_dirty;

static BOOL CALLBACK check_child(HWND h, LPARAM unused) {
  (void)unused;
  if (IsWindowVisible(h) && GetUpdateRect(h, NULL, FALSE)) g_dirty = 1;
  return !g_dirty;
}

/* One look: 1 when every thread answered within the time and nothing waits to be
   painted; 0 when busy; -1 when the time is up. */
static int look(DWORD deadline) {
  DWORD threads[MAX_WINDOWS];
  int nthreads = 0;
  for (int i = 0; i < g_count; ++i) {
    DWORD tid = GetWindowThreadProcessId(g_tops[i], NULL);
    int seen = 0;
    for (int k = 0; k < nthreads; ++k) seen |= threads[k] == tid;
    if (seen || !tid) continue;
    threads[nthreads++] = tid;
    DWORD now = GetTickCount();
    if ((LONG)(deadline - now) <= 0) return -1;
    DWORD_PTR result;
    if (!SendMessageTimeoutW(g_tops[i], WM_NULL, 0, 0, SMTO_NORMAL, deadline - now, &result))
      return IsWindow(g_tops[i]) ? -1 : 0; /* a window that went away: look again */
  }
  g_dirty = 0;
  for (int i = 0; i < g_count && !g_dirty; ++i) {
    if (!IsWindowVisible(g_tops[i])) continue;
    if (GetUpdateRect(g_tops[i], NULL, FALSE))
      g_dirty = 1;
    else
      EnumChildWindows(g_tops[i], check_child, 0);
  }
  return !g_dirty;
}

static int shown(HWND *out) {
  int n = 0;
  for (int i = 0; i < g_count; ++i)
    if (IsWindowVisible(g_tops[i])) out[n++] = g_tops[i];
  return n;
}

int wmain(int argc, wchar_t **argv) {
  if (argc < 3) {
    fputs("usage: waitidle.exe TIMEOUT_MS XWINDOW...\n", stderr);
    return 2;
  }
  const DWORD deadline = GetTickCount() + (DWORD)_wtoi(argv[1]);
  static ULONG_PTR xids[MAX_WINDOWS];
  g_nxids = 0;
  for (int i = 2; i < argc && g_nxids < MAX_WINDOWS; ++i)
    xids[g_nxids++] = (ULONG_PTR)wcstoul(argv[i], NULL, 0);
  g_xids = xids;
  EnumWindows(find_program, 0);
  if (!g_pid) return 2;

  HWND before[MAX_WINDOWS];
  int nbefore = -1, calm = 0;
  for (;;) {
    g_count = 0;
    EnumWindows(collect, 0);
    if (!g_count) return 2;
    int r = look(deadline);
    if (r < 0) return 1;
    HWND now[MAX_WINDOWS];
    int n = shown(now);
    int same = r && n == nbefore && !memcmp(now, before, n * sizeof(HWND));
    calm = same ? calm + 1 : (r ? 1 : 0);
    memcpy(before, now, n * sizeof(HWND));
    nbefore = n;
    if (calm >= 2) break;
    if ((LONG)(deadline - GetTickCount()) <= 0) return 1;
    Sleep(r ? 20 : 10);
  }
  for (int i = 0; i < nbefore; ++i) {
    wchar_t cls[256] = {0}, title[1024] = {0};
    char ucls[1024], utitle[4096];
    GetClassNameW(before[i], cls, 256);
    GetWindowTextW(before[i], title, 1024);
    WideCharToMultiByte(CP_UTF8, 0, cls, -1, ucls, sizeof ucls, NULL, NULL);
    WideCharToMultiByte(CP_UTF8, 0, title, -1, utitle, sizeof utitle, NULL, NULL);
    for (char *p = utitle; *p; ++p)
      if (*p == '\t' || *p == '\r' || *p == '\n') *p = ' ';
    printf("%lu\t%s\t%s\n", (unsigned long)(ULONG_PTR)before[i], ucls, utitle);
  }
  fflush(stdout);
  return 0;
}
