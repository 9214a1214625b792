// The program's entry: prepare COM and the WebView2 environment, open the log, read the
// command line, say where the saver runs, become per-monitor DPI aware and run one of the three
// modes: saver (/s), preview (/p HWND) or settings (/c, or nothing).
#include <string>
#include <vector>

#include "saver/args.h"
#include "base/log.h"
#include "saver/saver.h"
#include "base/text.h"
#include "webview/host.h"

namespace {

const wchar_t* const caption = L"Orvalen Divoz";
const UINT informationBox = MB_OK | MB_ICONINFORMATION;  // 0x40
const uintptr_t previewStyle = WS_CHILD | WS_VISIBLE;   // 0x50000000

std::string settingsText(const std::string& version) {
  std::string text = "Orvalen Divoz has no settings.\n\n";
  if (!version.empty()) return text + "It will run using Microsoft Edge WebView2 " + version + ".";
  return text +
         "Microsoft Edge WebView2 was not found on this PC, so the saver will show a still "
         "picture. WebView2 comes with Windows 11 and can be installed on Windows 10 from "
         "Microsoft (search for \"WebView2 Runtime\").";
}

// Settings: there is nothing to set, so say so and name the runtime the saver will use.
void runSettings(uint64_t owner) {
  browserVersion runtime = GetAvailableCoreWebView2BrowserVersionString();
  std::string version = runtime.error.empty() ? runtime.version : "";
  std::wstring text = wideFromUtf8(settingsText(version));
  // An owner that is no window makes the box fail without showing anything (0 from Windows,
  // -1 from Wine); show it unowned then, so that the user still gets the answer.
  int answer = sys::MessageBoxW(HWND(owner), text.c_str(), caption, informationBox);
  if (answer <= 0 && owner != 0) sys::MessageBoxW(nullptr, text.c_str(), caption, informationBox);
}

// Preview: the still picture in a child of the Settings dialog's little screen, until the
// dialog destroys it.
void runPreview(uint64_t parent) {
  if (parent == 0) return;
  rect client{};
  sys::GetClientRect(HWND(parent), &client);
  registerClass();
  stillMode = true;  // before the window exists, so its first paint is the picture
  HWND preview =
      createWindow(0, previewStyle, 0, 0, client.right, client.bottom, HWND(parent));
  // A handle that names no window gives no preview; waiting for a destruction that can never
  // come would leave an invisible process behind.
  if (!preview) return;
  pump();
}

// The name of the desktop this thread's windows go to, or why it cannot be read.
std::string desktopPart() {
  HDESK desktop = sys::GetThreadDesktop(GetCurrentThreadId());  // not to be closed
  if (!desktop) return "desktop unknown (" + systemMessage(GetLastError()) + ")";
  std::vector<wchar_t> name(64);
  DWORD needed = 0;
  while (!sys::GetUserObjectInformationW(desktop, UOI_NAME, name.data(),
                                         DWORD(name.size() * sizeof(wchar_t)), &needed)) {
    DWORD error = GetLastError();
    if (error != ERROR_INSUFFICIENT_BUFFER || needed <= name.size() * sizeof(wchar_t))
      return "desktop unknown (" + systemMessage(error) + ")";
    name.resize(needed / sizeof(wchar_t) + 1);
  }
  name.back() = L'\0';
  return formatMessage("desktop %q", {utf8FromWide(name.data())});
}

// Whether the user asked for the logon screen on resume, or why that cannot be read.
std::string securePart() {
  BOOL secure = FALSE;
  if (!sys::SystemParametersInfoW(SPI_GETSCREENSAVESECURE, 0, &secure, 0))
    return "secure unknown (" + systemMessage(GetLastError()) + ")";
  return formatMessage("secure %d", {int64_t(secure != FALSE)});
}

// Where Windows runs the saver: a secure saver ("On resume, display logon screen") runs on its
// window station's screen-saver desktop, any other on Default, and a web view that works when
// the saver is started by hand can stay blank on a desktop other than Default. So the log says
// which desktop it was, e.g. desktop "Default", secure 0. Neither read stops the saver.
void logWhereRun() {
  if (logOpen()) logf("%s, %s", desktopPart(), securePart());
}

void becomeDpiAware() {
  if (!sys::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
    sys::SetProcessDPIAware();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // COM on this thread, the UI thread from here on, and the WebView2 overrides neutralised.
  prepareWebHost();

  openLog();
  std::vector<std::string> args;
  for (int i = 1; i < argc; i++) args.push_back(utf8FromWide(argv[i]));
  parsedArgs parsed = parseArgs(args);
  logf("args %q -> mode %c, hwnd %#x", args, parsed.mode, parsed.hwnd);
  logWhereRun();

  becomeDpiAware();
  switch (parsed.mode) {
    case 'p': runPreview(parsed.hwnd); break;
    case 's': runSaver(); break;
    default: runSettings(parsed.hwnd); break;
  }
  return 0;
}
