/* A small Windows program that plays the other side of the saver in the Wine tests:
 *
 *   helper close                 waits for a saver window and posts WM_CLOSE to it
 *   helper screens               prints "LEFT TOP RIGHT BOTTOM" for every saver window, then
 *                                "topmost" or "not topmost"
 *   helper arrow                 joins the saver's input state for a moment and sets the arrow in
 *                                it, as the desktop's pointer stands when a saver starts (Wine
 *                                gives a new thread no cursor at all)
 *   helper cursor                prints "cursor hidden" or "cursor shown": the cursor of the
 *                                foreground window's input state
 *   helper parent SIGNAL-FILE    makes a top-level window, prints "HWND WIDTH HEIGHT" (its
 *                                client size), and destroys it once SIGNAL-FILE exists
 *   helper children HWND         prints "CLASS WIDTH HEIGHT" for every child window of HWND
 *   helper box                   waits for the saver's message box, prints "owner HWND" and
 *                                one "text ..." line per static text, then presses its OK
 *   helper paint-in-turn ROUNDS  raises the smallest saver window above the others (so that
 *                                every window shows some of itself), then ROUNDS times makes
 *                                each saver window paint again in turn, 200 ms apart
 *   helper desktop NAME PROGRAM [ARG...]
 *                                does what Windows does for a secure screen saver: makes the
 *                                desktop NAME in this window station, switches to it and starts
 *                                PROGRAM there (STARTUPINFOW.lpDesktop); prints "switched 0|1",
 *                                "started PID", and once the program ends (at most 120 s)
 *                                "exit CODE"; then switches back to Default
 *   helper screens-on NAME       prints what "screens" does for every saver window on the
 *                                desktop NAME, without waiting
 *
 * Every wait gives up after 30 s with exit code 2, so a broken saver fails the test instead of
 * hanging it. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

static void printUtf8(const wchar_t *text) {
  char out[4096];
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, NULL, NULL);
  if (n > 0) fputs(out, stdout);
}

/* FindWindowW, retried every 10 ms for up to 30 s. */
static HWND waitForWindow(const wchar_t *className, const wchar_t *title) {
  for (int i = 0; i < 3000; i++) {
    HWND hwnd = FindWindowW(className, title);
    if (hwnd) return hwnd;
    Sleep(10);
  }
  return NULL;
}

static int closeSaver(void) {
  HWND hwnd = waitForWindow(L"OrvalenViewsSaver", NULL);
  if (!hwnd) return 2;
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  printf("closed %llu\n", (unsigned long long)(UINT_PTR)hwnd);
  return 0;
}

static BOOL CALLBACK printSaverWindow(HWND hwnd, LPARAM unused) {
  (void)unused;
  wchar_t name[64];
  RECT r;
  GetClassNameW(hwnd, name, 64);
  if (wcscmp(name, L"OrvalenViewsSaver") != 0 || !GetWindowRect(hwnd, &r)) return TRUE;
  LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
  printf("%ld %ld %ld %ld %s\n", r.left, r.top, r.right, r.bottom,
         exStyle & WS_EX_TOPMOST ? "topmost" : "not topmost");
  return TRUE;
}

static int listScreens(void) {
  if (!waitForWindow(L"OrvalenViewsSaver", NULL)) return 2;
  EnumWindows(printSaverWindow, 0);
  return 0;
}

static int arrowInSaver(void) {
  HWND hwnd = waitForWindow(L"OrvalenViewsSaver", NULL);
  if (!hwnd) return 2;
  MSG msg;
  PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE); /* this thread's queue, which joining needs */
  DWORD saver = GetWindowThreadProcessId(hwnd, NULL);
  if (!AttachThreadInput(GetCurrentThreadId(), saver, TRUE)) return 2;
  SetCursor(LoadCursorW(NULL, (LPCWSTR)IDC_ARROW));
  AttachThreadInput(GetCurrentThreadId(), saver, FALSE);
  return 0;
}

static int showCursor(void) {
  CURSORINFO info = {0};
  info.cbSize = sizeof info;
  if (!GetCursorInfo(&info)) return 2;
  puts(info.flags & CURSOR_SHOWING && info.hCursor ? "cursor shown" : "cursor hidden");
  return 0;
}

static int parentWindow(const char *signalFile) {
  WNDCLASSW wc = {0};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(NULL);
  wc.lpszClassName = L"DivozTestParent";
  wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"preview parent",
                              WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 400,
                              300, NULL, NULL, wc.hInstance, NULL);
  if (!hwnd) return 2;
  RECT client;
  GetClientRect(hwnd, &client);
  printf("%llu %ld %ld\n", (unsigned long long)(UINT_PTR)hwnd, client.right, client.bottom);
  fflush(stdout);
  for (int i = 0; i < 600; i++) { /* 60 s at most */
    MSG msg;
    while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (GetFileAttributesA(signalFile) != INVALID_FILE_ATTRIBUTES) {
      DestroyWindow(hwnd);
      return 0;
    }
    MsgWaitForMultipleObjects(0, NULL, FALSE, 100, QS_ALLINPUT);
  }
  return 2;
}

static BOOL CALLBACK printChild(HWND hwnd, LPARAM unused) {
  (void)unused;
  wchar_t name[256];
  RECT client;
  GetClassNameW(hwnd, name, 256);
  GetClientRect(hwnd, &client);
  printUtf8(name);
  printf(" %ld %ld\n", client.right, client.bottom);
  return TRUE;
}

static int listChildren(const char *parent) {
  HWND hwnd = (HWND)(UINT_PTR)_strtoui64(parent, NULL, 10);
  if (!IsWindow(hwnd)) return 2;
  EnumChildWindows(hwnd, printChild, 0);
  return 0;
}

static BOOL CALLBACK printStatic(HWND hwnd, LPARAM unused) {
  (void)unused;
  wchar_t name[64], text[2048];
  GetClassNameW(hwnd, name, 64);
  if (_wcsicmp(name, L"Static") != 0) return TRUE;
  if (GetWindowTextW(hwnd, text, 2048) == 0) return TRUE;
  /* One line per text: line feeds inside it are written as \n. */
  fputs("text ", stdout);
  for (wchar_t *c = text; *c; c++) {
    if (*c == L'\n') fputs("\\n", stdout);
    else if (*c != L'\r') {
      wchar_t one[2] = {*c, 0};
      printUtf8(one);
    }
  }
  fputs("\n", stdout);
  return TRUE;
}

static int readBox(void) {
  HWND box = waitForWindow(L"#32770", L"Orvalen Divoz");
  if (!box) return 2;
  Sleep(200); /* let the box finish laying out its controls */
  printf("owner %llu\n", (unsigned long long)(UINT_PTR)GetWindow(box, GW_OWNER));
  EnumChildWindows(box, printStatic, 0);
  fflush(stdout);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  return 0;
}

struct saverWindows {
  HWND hwnd[16];
  int count;
};

static BOOL CALLBACK collectSaverWindow(HWND hwnd, LPARAM found) {
  struct saverWindows *windows = (struct saverWindows *)found;
  wchar_t name[64];
  GetClassNameW(hwnd, name, 64);
  if (wcscmp(name, L"OrvalenViewsSaver") == 0 && windows->count < 16)
    windows->hwnd[windows->count++] = hwnd;
  return TRUE;
}

static LONG area(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return r.right * r.bottom;
}

static int paintInTurn(const char *rounds) {
  if (!waitForWindow(L"OrvalenViewsSaver", NULL)) return 2;
  struct saverWindows windows = {{0}, 0};
  EnumWindows(collectSaverWindow, (LPARAM)&windows);
  int smallest = 0;
  for (int i = 1; i < windows.count; i++)
    if (area(windows.hwnd[i]) < area(windows.hwnd[smallest])) smallest = i;
  SetWindowPos(windows.hwnd[smallest], HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  for (int round = 0; round < atoi(rounds); round++)
    for (int i = 0; i < windows.count; i++) {
      InvalidateRect(windows.hwnd[i], NULL, TRUE);
      Sleep(200);
    }
  printf("%d windows\n", windows.count);
  return 0;
}

/* The argument as a wide string (ours are ASCII or UTF-8). */
static void widen(const char *text, wchar_t *out, int size) {
  if (!MultiByteToWideChar(CP_UTF8, 0, text, -1, out, size)) out[0] = 0;
}

/* PROGRAM and its arguments as one command line, each in double quotation marks (ours hold no
 * quotation marks of their own). */
static void commandLine(int argc, char **argv, wchar_t *line, int size) {
  wchar_t word[MAX_PATH];
  line[0] = 0;
  for (int i = 0; i < argc; i++) {
    widen(argv[i], word, MAX_PATH);
    if (wcslen(line) + wcslen(word) + 4 >= (size_t)size) break;
    if (i > 0) wcscat(line, L" ");
    wcscat(line, L"\"");
    wcscat(line, word);
    wcscat(line, L"\"");
  }
}

static int runOnDesktop(const char *name, int argc, char **argv) {
  wchar_t desktopName[64], startIn[80], line[4096];
  widen(name, desktopName, 64);
  HDESK desktop = CreateDesktopW(desktopName, NULL, NULL, 0, GENERIC_ALL, NULL);
  if (!desktop) {
    printf("CreateDesktopW failed: %lu\n", GetLastError());
    return 3;
  }
  printf("switched %d\n", SwitchDesktop(desktop) ? 1 : 0);
  swprintf(startIn, 80, L"WinSta0\\%ls", desktopName);
  commandLine(argc, argv, line, 4096);
  STARTUPINFOW startup = {0};
  startup.cb = sizeof startup;
  startup.lpDesktop = startIn;
  PROCESS_INFORMATION process;
  if (!CreateProcessW(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
    printf("CreateProcessW failed: %lu\n", GetLastError());
    return 3;
  }
  printf("started %lu\n", process.dwProcessId);
  fflush(stdout);
  DWORD code = 0;
  if (WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0) {
    printf("still running\n");
    return 2;
  }
  GetExitCodeProcess(process.hProcess, &code);
  printf("exit %lu\n", code);
  HDESK home = OpenDesktopW(L"Default", 0, FALSE, DESKTOP_SWITCHDESKTOP);
  if (home) SwitchDesktop(home);
  return 0;
}

static int listScreensOn(const char *name) {
  wchar_t desktopName[64];
  widen(name, desktopName, 64);
  HDESK desktop = OpenDesktopW(desktopName, 0, FALSE, DESKTOP_READOBJECTS | DESKTOP_ENUMERATE);
  if (!desktop) return 2;
  EnumDesktopWindows(desktop, printSaverWindow, 0);
  return 0;
}

int main(int argc, char **argv) {
  if (argc >= 2 && strcmp(argv[1], "close") == 0) return closeSaver();
  if (argc >= 2 && strcmp(argv[1], "screens") == 0) return listScreens();
  if (argc >= 2 && strcmp(argv[1], "arrow") == 0) return arrowInSaver();
  if (argc >= 2 && strcmp(argv[1], "cursor") == 0) return showCursor();
  if (argc >= 3 && strcmp(argv[1], "parent") == 0) return parentWindow(argv[2]);
  if (argc >= 3 && strcmp(argv[1], "children") == 0) return listChildren(argv[2]);
  if (argc >= 2 && strcmp(argv[1], "box") == 0) return readBox();
  if (argc >= 3 && strcmp(argv[1], "paint-in-turn") == 0) return paintInTurn(argv[2]);
  if (argc >= 4 && strcmp(argv[1], "desktop") == 0) return runOnDesktop(argv[2], argc - 3, argv + 3);
  if (argc >= 3 && strcmp(argv[1], "screens-on") == 0) return listScreensOn(argv[2]);
  fprintf(stderr, "usage: helper close | screens | arrow | cursor | parent SIGNAL-FILE | children HWND | "
                  "box | paint-in-turn ROUNDS | desktop NAME PROGRAM [ARG...] | screens-on NAME\n");
  return 1;
}
