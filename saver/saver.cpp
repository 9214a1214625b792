// Saver mode: one borderless topmost window per monitor, a web view in each where the runtime
// allows, the still picture where it does not, and the end of the process on the first input
// after the 900 ms arming timer. Also the window class, window procedure and message loop that
// preview mode shares.
//
// Nothing is torn down at the end: the process terminates itself and Windows reclaims the
// windows, the web views, the asset server and the log with it.
#include "saver/saver.h"

#include <cstdlib>
#include <string>
#include <thread>

#include "base/log.h"
#include "saver/watch.h"
#include "server/serve.h"
#include "webview/host.h"

std::vector<screen> screens;
bool stillMode = false;
std::atomic<int32_t> armed{0};

namespace {

const wchar_t* const className = L"OrvalenViewsSaver";
const wchar_t* const windowTitle = L"Orvalen Divoz";
const COLORREF paperColour = 0x00E4EEF3;  // #F3EEE4, as the web view's background
const uintptr_t saverExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;             // 0x88
const uintptr_t saverStyle = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;        // 0x92000000
const UINT_PTR armingTimer = 2;
const UINT armingDelay = 900;  // milliseconds

// Filled by the monitor enumeration, used only while the saver windows are made.
std::vector<rect> monitors;

// The web view of the window, or null (always null in preview mode).
webView* webOf(HWND hwnd) {
  for (const screen& s : screens)
    if (s.hwnd == hwnd) return s.web;
  return nullptr;
}

bool paintsStill(HWND hwnd) { return stillMode && !webOf(hwnd); }

LRESULT byDefault(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return sys::DefWindowProcW(hwnd, message, wParam, lParam);
}

// Destroying a saver window does not end the saver; the preview window's destruction (with the
// Settings dialog) ends preview mode.
LRESULT onDestroy() {
  if (screens.empty()) sys::PostQuitMessage(0);
  return 0;
}

LRESULT onSize(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (webView* web = webOf(hwnd)) resizeWeb(web);
  return byDefault(hwnd, message, wParam, lParam);
}

LRESULT onPaint(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!paintsStill(hwnd)) return byDefault(hwnd, message, wParam, lParam);
  paintStill(hwnd);
  return 0;
}

LRESULT onClose(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!screens.empty()) end("closed: ending");
  return byDefault(hwnd, message, wParam, lParam);
}

// The still picture covers the whole client area, so erasing first would only flicker.
LRESULT onEraseBackground(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (paintsStill(hwnd)) return 1;
  return byDefault(hwnd, message, wParam, lParam);
}

LRESULT onSetCursor(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (screens.empty()) return byDefault(hwnd, message, wParam, lParam);
  sys::SetCursor(nullptr);
  return 1;
}

// Keys, buttons and the wheel: swallowed until armed (so not even Alt+F4 closes a window early),
// then the end of the saver.
LRESULT onInput() {
  if (armed.load()) end("input in the window: ending");
  return 0;
}

// No other screen saver may start over this one.
LRESULT onSysCommand(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if ((wParam & 0xFFF0) == SC_SCREENSAVE) return 0;
  return byDefault(hwnd, message, wParam, lParam);
}

// The window's web view was given up after it was made: the window paints the still picture.
LRESULT onWebDropped(HWND hwnd) {
  for (screen& s : screens)
    if (s.hwnd == hwnd) s.web = nullptr;
  stillMode = true;
  sys::InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

LRESULT onTimer(HWND hwnd, WPARAM id) {
  if (id != armingTimer) return 0;
  sys::KillTimer(hwnd, armingTimer);
  armed.store(1);
  logf("armed");
  return 0;
}

LRESULT CALLBACK wndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY: return onDestroy();
    case WM_SIZE: return onSize(hwnd, message, wParam, lParam);
    case WM_PAINT: return onPaint(hwnd, message, wParam, lParam);
    case WM_CLOSE: return onClose(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND: return onEraseBackground(hwnd, message, wParam, lParam);
    case WM_SETCURSOR: return onSetCursor(hwnd, message, wParam, lParam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL: return onInput();
    case WM_SYSCOMMAND: return onSysCommand(hwnd, message, wParam, lParam);
    case WM_TIMER: return onTimer(hwnd, wParam);
    case webDroppedMessage: return onWebDropped(hwnd);
  }
  return byDefault(hwnd, message, wParam, lParam);
}

BOOL CALLBACK addMonitor(HMONITOR, HDC, RECT* area, LPARAM) {
  monitors.push_back({int32_t(area->left), int32_t(area->top), int32_t(area->right),
                      int32_t(area->bottom)});
  return TRUE;
}

// Starts the asset server and gives every screen a web view showing the page. Whatever fails
// sets still mode; a screen without a web view then paints the still picture.
void showPage() {
  served server = serve();
  logf("serving %s (%v)", server.url, errorValue{server.error});
  if (!server.error.empty()) {
    stillMode = true;
    return;
  }
  for (size_t i = 0; i < screens.size(); i++) {
    screens[i].web = embedWeb(screens[i].hwnd, int(i));
    if (!screens[i].web) {
      stillMode = true;
      continue;
    }
    navigateWeb(screens[i].web, server.url);
  }
}

}  // namespace

void registerClass() {
  wndClassEx windowClass{};
  windowClass.size = sizeof windowClass;
  windowClass.wndProc = wndProc;
  windowClass.instance = sys::GetModuleHandleW(nullptr);
  windowClass.background = sys::CreateSolidBrush(paperColour);  // never deleted
  windowClass.className = className;
  sys::RegisterClassExW(&windowClass);
}

HWND createWindow(uintptr_t exStyle, uintptr_t style, int32_t left, int32_t top, int32_t width,
                  int32_t height, HWND parent) {
  return sys::CreateWindowExW(DWORD(exStyle), className, windowTitle, DWORD(style), left, top,
                              width, height, parent, nullptr, sys::GetModuleHandleW(nullptr),
                              nullptr);
}

void pump() {
  msg message{};
  while (int32_t(sys::GetMessageW(&message, nullptr, 0, 0)) > 0) {
    sys::TranslateMessage(&message);
    sys::DispatchMessageW(&message);
  }
}

void end(const char* message) {
  logf(message);
  sys::TerminateProcess(HANDLE(-1), 0);
  std::_Exit(0);  // only if TerminateProcess could not be reached
}

void runSaver() {
  sys::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // already so since start-up
  registerClass();
  sys::EnumDisplayMonitors(nullptr, nullptr, addMonitor, 0);
  logf("monitors %v", monitors);

  for (const rect& m : monitors) {
    HWND hwnd = createWindow(saverExStyle, saverStyle, m.left, m.top, m.right - m.left,
                             m.bottom - m.top, nullptr);
    screens.push_back({hwnd, nullptr});
  }
  if (screens.empty()) return;
  sys::SetForegroundWindow(screens[0].hwnd);

  // Before any web view exists: once they cover the windows, only the watcher sees input.
  std::thread(watchInput).detach();

  browserVersion runtime = GetAvailableCoreWebView2BrowserVersionString();
  std::string version = runtime.error.empty() ? runtime.version : "";
  logf("WebView2 %q", version);
  stillMode = version.empty();
  if (!version.empty()) showPage();

  if (stillMode)
    for (const screen& s : screens) sys::InvalidateRect(s.hwnd, nullptr, TRUE);

  // The 900 ms count from here, after every web view was made and its navigation started.
  sys::SetTimer(screens[0].hwnd, armingTimer, armingDelay, nullptr);
  pump();
  logf("ended");
}
