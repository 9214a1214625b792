// One WebView2 control per saver window: creation, the scripts added to every document, the
// events, resizing and navigation. Everything here runs on the UI thread; the runtime's
// completions and events arrive only while that thread dispatches messages.
//
// Errors the runtime reports end the process with exit status 1 after "web view %d: %v". Some
// outcomes end creation without a web view instead, so that the window paints the still
// picture: an environment that could not be made (after one more try, as the runtime's own
// loader does), a runtime that does not answer within the bound, and a fault we catch ourselves
// (no ICoreWebView2Controller2, no memory, the message loop ending while we wait). A control
// made before creation gave up is closed, so that it does not cover the still picture.
//
// Once made, a web view can still be given up ("dropped"): its browser process exited, its
// page's process failed again after one reload, its page reported no WebGL 2, its navigation
// never completed, or it never reported a first frame. The control is closed and its window
// told to paint the still picture; calls on a closed control never end the saver. Records are
// never freed: handlers the runtime still holds may point at them.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "base/log.h"
#include "base/text.h"
#include "webview/com_win.h"
#include "webview/host.h"
#include "webview/messages.h"
#include "webview/scripts.h"

struct webView {
  HWND parent = nullptr;
  int index = 0;  // the screen index written in every line about this web view
  std::wstring userDataFolder;
  std::string runtimeVersion;
  ICoreWebView2Environment* environment = nullptr;
  ICoreWebView2Controller* controller = nullptr;
  ICoreWebView2* core = nullptr;
  bool ready = false;  // the controller exists and every handler is registered
  bool over = false;   // creation ended without a web view
  std::string fault;   // the caught fault that ended it, if one did
  int attempt = 0;     // environments requested; completions of an earlier one are stale
  bool retrying = false;      // the first environment failed: request another
  bool abandoned = false;     // creation gave up: answers that come later are ignored
  int scriptsPending = 0;     // scripts added whose completion has not come yet
  bool made = false;          // embedWeb returned it
  bool dropped = false;       // given up after it was made; its control is closed
  bool drawn = false;         // the current document reported its first frame
  bool loaded = false;        // the current navigation completed
  bool reloaded = false;      // its page's process failed once and it was reloaded
};

namespace {

const webColor paper = {255, 243, 238, 228};  // alpha, red, green, blue: the window's brush
// How long creation waits for the runtime: 10 s for a screen, and from the first creation on
// never more than 10 s plus 1 s for every further screen, so that a runtime that never answers
// still lets the saver arm.
const ULONGLONG answerBound = 10000;
const ULONGLONG furtherScreenBound = 1000;
const char* const noAnswer = "the runtime did not answer within 10 s";
// A page that has not reported its first frame this long after its navigation began is given up.
const UINT firstFrameBound = 30000;
const UINT_PTR firstFrameTimer = 3;  // on the parent window; 2 is the saver's arming timer
// A navigation that has not completed this long after it began is given up sooner: the runtime
// is known to leave a web view blank that way on a desktop other than Default (a secure saver's).
const UINT loadBound = 10000;
const UINT_PTR loadTimer = 4;  // on the parent window
// What a control answers once it is closed (its browser process exited, or we closed it).
const HRESULT closedControl = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
// COREWEBVIEW2_PROCESS_FAILED_KIND values we act on or name; the others are logged by number.
const int32_t browserProcessExited = 0;
const int32_t renderProcessExited = 1;
const int32_t renderProcessUnresponsive = 2;
const int32_t frameProcessExited = 3;
const int32_t gpuProcessExited = 6;
// From this runtime on, a web message may carry additional objects that we must ask for.
constexpr runtimeVersion additionalObjectsRuntime = {{113, 0, 1774, 30}};
const HRESULT postingPending = HRESULT_FROM_WIN32(ERROR_IO_PENDING);  // 997: not a failure

// The error handler: an error the runtime reported for this web view.
void reportError(webView* web, const std::string& text) {
  logf("web view %d: %v", web->index, errorValue{text});
}

// Reports the error and ends the process with exit status 1, leaving everything in place.
[[noreturn]] void failWeb(webView* web, const std::string& text) {
  reportError(web, text);
  sys::TerminateProcess(HANDLE(-1), 1);
  std::_Exit(1);  // only if TerminateProcess could not be reached
}

// Every web view made so far, for the first-frame timer, which knows only the window.
std::vector<webView*> webViews;

webView* webOfWindow(HWND parent) {
  for (webView* web : webViews)
    if (web->parent == parent) return web;
  return nullptr;
}

// Gives up a web view that was made: closes its control (which may refuse, closed already) and
// tells its window to paint the still picture. One line says why.
void dropWeb(webView* web, const std::string& why) {
  if (web->dropped) return;
  web->dropped = true;
  logf("web view %d dropped: %s", web->index, why);
  sys::KillTimer(web->parent, firstFrameTimer);
  sys::KillTimer(web->parent, loadTimer);
  web->controller->Close();
  sys::PostMessageW(web->parent, webDroppedMessage, 0, 0);
}

// Ends creation without a web view; embedWeb logs the fault once the wait is over.
void catchFault(webView* web, const std::string& fault) {
  web->fault = fault;
  web->over = true;
}

// Every call on the runtime returns an HRESULT; true for S_OK. A control that answers that it is
// closed (its browser process exited) is given up, never the saver: creation ends without a web
// view, or a web view already made is dropped. Any other failure ends the process.
bool check(webView* web, HRESULT result) {
  if (result == S_OK) return true;
  if (result != closedControl) failWeb(web, systemMessage(DWORD(result)));
  if (web->made)
    dropWeb(web, "its control is closed");
  else
    catchFault(web, "its control is closed");
  return false;
}

const char* const outOfMemory = "not enough memory";

// A callback object of the runtime's: Invoke hands the web view and both arguments to react.
template <class Interface, class A, class B, HRESULT (*react)(webView*, A, B)>
struct handler final : comObject<Interface, handler<Interface, A, B, react>> {
  webView* web = nullptr;
  HRESULT STDMETHODCALLTYPE Invoke(A a, B b) override { return react(web, a, b); }
};

// A completion of creation: it also knows which environment request it belongs to, so that an
// answer to an earlier request, or one that comes after creation gave up, is told apart.
template <class Interface, class A, class B, HRESULT (*react)(webView*, int, A, B)>
struct completion final : comObject<Interface, completion<Interface, A, B, react>> {
  webView* web = nullptr;
  int attempt = 0;
  HRESULT STDMETHODCALLTYPE Invoke(A a, B b) override { return react(web, attempt, a, b); }
};

template <class Handler>
Handler* newHandler(webView* web) {
  Handler* handler = new (std::nothrow) Handler;
  if (handler) handler->web = web;
  return handler;
}

template <class Completion>
Completion* newCompletion(webView* web) {
  Completion* completed = newHandler<Completion>(web);
  if (completed) completed->attempt = web->attempt;
  return completed;
}

// An answer that belongs to no current request: too late, or for an environment replaced.
bool stale(const webView* web, int attempt) { return web->abandoned || attempt != web->attempt; }

// Takes a string the runtime handed out, freeing it.
std::wstring takeString(LPWSTR text) {
  std::wstring taken = text ? text : L"";
  coTaskMemFree(text);
  return taken;
}

// ---- events ---------------------------------------------------------------------------------

bool offersAdditionalObjects(const webView* web) {
  runtimeVersion version;
  return parseRuntimeVersion(web->runtimeVersion, version) &&
         compareRuntimeVersions(version, additionalObjectsRuntime) >= 0;
}

// Asked for and let go: the page sends none that we use.
void dropAdditionalObjects(webView* web, ICoreWebView2WebMessageReceivedEventArgs* args) {
  ICoreWebView2WebMessageReceivedEventArgs2* args2 = nullptr;
  if (!check(web, args->QueryInterface(ICoreWebView2WebMessageReceivedEventArgs2::iid,
                                       reinterpret_cast<void**>(&args2))))
    return;
  IUnknown* objects = nullptr;
  check(web, args2->get_AdditionalObjects(&objects));
  if (objects) objects->Release();
  args2->Release();
}

// The page's first frame came: the first-frame timer has nothing left to watch.
void sawFirstFrame(webView* web) {
  web->drawn = true;
  sys::KillTimer(web->parent, firstFrameTimer);
}

// A web message: logged, then posted back unchanged. One that is not text ends the process.
// The page's report of its first frame stops the first-frame timer; its report that it has no
// WebGL 2 gives the screen the still picture instead of a page that can only show paper.
HRESULT onWebMessage(webView* web, ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
  if (web->dropped) return S_OK;
  LPWSTR received = nullptr;
  if (!check(web, args->TryGetWebMessageAsString(&received))) return S_OK;
  std::wstring text = takeString(received);
  if (offersAdditionalObjects(web)) dropAdditionalObjects(web, args);
  logf("page %d: %s", web->index, utf8FromWide(text.c_str()));
  HRESULT posted = web->core->PostWebMessageAsString(text.c_str());
  if (posted != postingPending && !check(web, posted)) return S_OK;
  if (text == firstFrameMessage) sawFirstFrame(web);
  if (text == noWebGl2Message) dropWeb(web, "the page has no WebGL 2");
  return S_OK;
}

// Answered with the default state: the runtime decides as it would by itself.
HRESULT onPermission(webView* web, ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
  if (web->dropped) return S_OK;
  int32_t kind = 0;
  check(web, args->get_PermissionKind(&kind));
  check(web, args->put_State(permissionStateDefault));
  return S_OK;
}

// Whether or not it succeeded, the navigation is over: the load timer has nothing left to watch
// (a page that failed to load cannot draw, and the first-frame timer gives it up).
HRESULT onNavigationCompleted(webView* web, ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*) {
  logf("page %d: navigation completed", web->index);
  web->loaded = true;
  sys::KillTimer(web->parent, loadTimer);
  return S_OK;
}

// No filter is ever added, so no request is expected; one that came passes untouched.
HRESULT onWebResource(webView*, ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs*) {
  return S_OK;
}

const char* processFailedKind(int32_t kind) {
  switch (kind) {
    case browserProcessExited: return "the browser process exited";
    case renderProcessExited: return "the page's process exited";
    case renderProcessUnresponsive: return "the page's process stopped answering";
    case frameProcessExited: return "a frame's process exited";
    case gpuProcessExited: return "the GPU process exited";
    default: return "a process failed";
  }
}

void CALLBACK firstFrameLate(HWND parent, UINT, UINT_PTR, DWORD) {
  sys::KillTimer(parent, firstFrameTimer);
  webView* web = webOfWindow(parent);
  if (web && !web->drawn) dropWeb(web, "no first frame within 30 s");
}

void CALLBACK loadLate(HWND parent, UINT, UINT_PTR, DWORD) {
  sys::KillTimer(parent, loadTimer);
  webView* web = webOfWindow(parent);
  if (web && !web->loaded) dropWeb(web, "the page did not load within 10 s");
}

// Starts (again) the waits for the document being loaded: its navigation's completion and its
// first frame.
void watchLoad(webView* web) {
  web->loaded = false;
  web->drawn = false;
  sys::SetTimer(web->parent, loadTimer, loadBound, loadLate);
  sys::SetTimer(web->parent, firstFrameTimer, firstFrameBound, firstFrameLate);
}

// The browser process exited: the control is closed for good, so the screen gets the still
// picture. The page's own process exited or hangs: one reload, and the screen gets the still
// picture if it fails again. Other processes the runtime brings back by itself (a lost GPU
// process costs the page its WebGL context, which the page rebuilds).
HRESULT onProcessFailed(webView* web, ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
  if (web->dropped) return S_OK;
  int32_t kind = -1;
  if (args->get_ProcessFailedKind(&kind) != S_OK) kind = -1;
  const char* what = processFailedKind(kind);
  if (kind == browserProcessExited) {
    dropWeb(web, what);
  } else if (kind == renderProcessExited || kind == renderProcessUnresponsive) {
    if (web->reloaded) {
      dropWeb(web, std::string(what) + " again after a reload");
      return S_OK;
    }
    web->reloaded = true;
    logf("web view %d reloading: %s", web->index, what);
    if (check(web, web->core->Reload())) watchLoad(web);
  } else {
    logf("web view %d process failed: %s (kind %d)", web->index, what, kind);
  }
  return S_OK;
}

HRESULT onFullScreenChanged(webView*, ICoreWebView2*, IUnknown*) { return S_OK; }

// No key is marked handled: the runtime's own handling applies.
HRESULT onAcceleratorKey(webView*, ICoreWebView2Controller*, ICoreWebView2AcceleratorKeyPressedEventArgs*) {
  return S_OK;
}

using webMessageHandler = handler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                                  ICoreWebView2WebMessageReceivedEventArgs*, onWebMessage>;
using permissionHandler = handler<ICoreWebView2PermissionRequestedEventHandler, ICoreWebView2*,
                                  ICoreWebView2PermissionRequestedEventArgs*, onPermission>;
using webResourceHandler = handler<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                                   ICoreWebView2WebResourceRequestedEventArgs*, onWebResource>;
using navigationHandler = handler<ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*,
                                  ICoreWebView2NavigationCompletedEventArgs*, onNavigationCompleted>;
using processFailedHandler = handler<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*,
                                     ICoreWebView2ProcessFailedEventArgs*, onProcessFailed>;
using fullScreenHandler = handler<ICoreWebView2ContainsFullScreenElementChangedEventHandler,
                                  ICoreWebView2*, IUnknown*, onFullScreenChanged>;
using acceleratorKeyHandler =
    handler<ICoreWebView2AcceleratorKeyPressedEventHandler, ICoreWebView2Controller*,
            ICoreWebView2AcceleratorKeyPressedEventArgs*, onAcceleratorKey>;

// Makes the handler and registers it with add (the runtime keeps its own reference).
template <class Handler, class Target, class Interface>
bool registerHandler(webView* web, Target* target,
                     HRESULT (STDMETHODCALLTYPE Target::*add)(Interface*, webToken*)) {
  Handler* made = newHandler<Handler>(web);
  if (!made) {
    catchFault(web, outOfMemory);
    return false;
  }
  webToken token{};
  HRESULT result = (target->*add)(made, &token);
  made->Release();
  return check(web, result);
}

// The seven handlers, in this order; false after a caught fault.
bool registerHandlers(webView* web) {
  ICoreWebView2* core = web->core;
  return registerHandler<webMessageHandler>(web, core, &ICoreWebView2::add_WebMessageReceived) &&
         registerHandler<permissionHandler>(web, core, &ICoreWebView2::add_PermissionRequested) &&
         registerHandler<webResourceHandler>(web, core, &ICoreWebView2::add_WebResourceRequested) &&
         registerHandler<navigationHandler>(web, core, &ICoreWebView2::add_NavigationCompleted) &&
         registerHandler<processFailedHandler>(web, core, &ICoreWebView2::add_ProcessFailed) &&
         registerHandler<fullScreenHandler>(web, core,
                                            &ICoreWebView2::add_ContainsFullScreenElementChanged) &&
         registerHandler<acceleratorKeyHandler>(web, web->controller,
                                                &ICoreWebView2Controller::add_AcceleratorKeyPressed);
}

// ---- creation -------------------------------------------------------------------------------

// Bounds in physical pixels, and no rescaling when the monitor's scale changes; runtimes
// without ICoreWebView2Controller3 do neither and are left as they are.
void useRawPixels(webView* web) {
  ICoreWebView2Controller3* controller3 = nullptr;
  if (web->controller->QueryInterface(ICoreWebView2Controller3::iid,
                                      reinterpret_cast<void**>(&controller3)) != S_OK ||
      !controller3)
    return;
  check(web, controller3->put_BoundsMode(boundsModeUseRawPixels));
  check(web, controller3->put_ShouldDetectMonitorScaleChanges(FALSE));
  controller3->Release();
}

// The first failure of an environment or a controller is taken as passing, as the runtime's
// own loader takes it: logged, and creation starts again from a new environment. True when that
// is what happens; the second failure takes its own path.
bool retryOnce(webView* web, const std::string& failure) {
  if (web->attempt > 1) return false;
  logf("web view %d retrying: %s", web->index, failure);
  web->retrying = true;
  return true;
}

HRESULT onControllerCreated(webView* web, int attempt, HRESULT result,
                            ICoreWebView2Controller* controller) {
  if (stale(web, attempt)) {
    // Never used: closed, so that it does not cover the still picture, and let go.
    if (controller) controller->Close();
    logf("web view %d answered late: its controller closed", web->index);
    return S_OK;
  }
  if (result < 0) {
    std::string failure = formatMessage("error creating controller with %08x: %s",
                                        {uint64_t(uint32_t(result)), systemMessage(DWORD(result))});
    // A running instance with other options answers this; another try would answer the same.
    if (result != closedControl && retryOnce(web, failure)) return S_OK;
    failWeb(web, failure);
  }
  if (!controller) {
    catchFault(web, "the runtime gave no controller");
    return S_OK;
  }
  controller->AddRef();
  web->controller = controller;
  useRawPixels(web);
  check(web, controller->get_CoreWebView2(&web->core));
  if (!web->core) {
    catchFault(web, "the runtime gave no core web view");
    return S_OK;
  }
  if (registerHandlers(web)) web->ready = true;
  return S_OK;
}

using controllerCompleted = completion<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                       HRESULT, ICoreWebView2Controller*, onControllerCreated>;

HRESULT onEnvironmentCreated(webView* web, int attempt, HRESULT result,
                             ICoreWebView2Environment* environment) {
  if (stale(web, attempt)) {
    logf("web view %d answered late: its environment ignored", web->index);
    return S_OK;  // not held: the runtime's own reference goes with the call
  }
  if (!environment) {
    std::string failure = "failed to create WebView2 environment: " + systemMessage(DWORD(result));
    if (retryOnce(web, failure)) return S_OK;
    // Not fatal: this screen gets the still picture, and no further line is written.
    reportError(web, failure);
    web->over = true;
    return S_OK;
  }
  environment->AddRef();
  web->environment = environment;
  controllerCompleted* completed = newCompletion<controllerCompleted>(web);
  if (!completed) {
    catchFault(web, outOfMemory);
    return S_OK;
  }
  HRESULT created = environment->CreateCoreWebView2Controller(web->parent, completed);
  completed->Release();
  check(web, created);
  return S_OK;
}

using environmentCompleted =
    completion<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
               ICoreWebView2Environment*, onEnvironmentCreated>;

// Requests an environment; true once it is on its way. The first failure to start one is
// retried at once; the second ends the process.
bool requestEnvironment(webView* web) {
  while (true) {
    web->attempt++;
    web->retrying = false;
    environmentCompleted* completed = newCompletion<environmentCompleted>(web);
    if (!completed) {
      catchFault(web, outOfMemory);
      return false;
    }
    neutraliseOverrides();
    std::string error =
        startEnvironment(findInstalledRuntime().folder, web->userDataFolder, completed);
    completed->Release();
    if (error.empty()) return true;
    std::string failure = "error calling Webview2Loader: " + error;
    if (!retryOnce(web, failure)) failWeb(web, failure);
  }
}

// When creation of this screen's web view must give up waiting: 10 s from now, but no later
// than 10 s after the first screen began plus 1 s for each screen before this one.
ULONGLONG creationDeadline(int screenIndex) {
  static ULONGLONG firstBegan = 0;
  ULONGLONG now = sys::GetTickCount64();
  if (firstBegan == 0) firstBegan = now;
  ULONGLONG whole = firstBegan + answerBound + furtherScreenBound * ULONGLONG(screenIndex);
  return std::min(now + answerBound, whole);
}

// Pumps the UI thread's messages until done(web) holds, creation is over, or the deadline
// passes (a fault: the runtime did not answer). A thread timer wakes the wait at the deadline;
// a quit message ends it as a fault. A failed first environment is requested again from here.
template <class Done>
void pumpUntil(webView* web, ULONGLONG deadline, Done done) {
  ULONGLONG now = sys::GetTickCount64();
  UINT_PTR timer = sys::SetTimer(nullptr, 0, UINT(deadline > now ? deadline - now : 0) + 1, nullptr);
  msg message{};
  while (!done(web) && !web->over) {
    if (web->retrying && !requestEnvironment(web)) break;
    if (sys::GetTickCount64() >= deadline) {
      catchFault(web, noAnswer);
      break;
    }
    if (int32_t(sys::GetMessageW(&message, nullptr, 0, 0)) <= 0) {
      catchFault(web, "the message loop ended before the web view was ready");
      break;
    }
    sys::TranslateMessage(&message);
    sys::DispatchMessageW(&message);
  }
  sys::KillTimer(nullptr, timer);
}

HRESULT onScriptAdded(webView* web, HRESULT result, LPCWSTR) {
  if (web->abandoned) return S_OK;
  check(web, result);
  web->scriptsPending--;
  return S_OK;
}

using scriptCompleted =
    handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR,
            onScriptAdded>;

// Adds the script to every document from the next on. The runtime applies it asynchronously:
// its completion says when the script is sure to run, and creation waits for them all.
void addScript(webView* web, std::string_view script) {
  scriptCompleted* completed = newHandler<scriptCompleted>(web);
  if (!completed) {
    catchFault(web, outOfMemory);
    return;
  }
  web->scriptsPending++;
  HRESULT added = web->core->AddScriptToExecuteOnDocumentCreated(wideFromUtf8(script).c_str(), completed);
  completed->Release();
  check(web, added);
}

void setBackground(webView* web) {
  ICoreWebView2Controller2* controller2 = nullptr;
  if (web->controller->QueryInterface(ICoreWebView2Controller2::iid,
                                      reinterpret_cast<void**>(&controller2)) != S_OK ||
      !controller2) {
    catchFault(web, "the controller lacks ICoreWebView2Controller2");
    return;
  }
  check(web, controller2->put_DefaultBackgroundColor(paper));
  controller2->Release();
}

// Ends creation without a web view: the fault is logged, answers that come later are ignored,
// and a control already made is closed so that the window can paint the still picture.
webView* givenUp(webView* web) {
  web->abandoned = true;
  if (!web->fault.empty()) logf("web view %d failed: %v", web->index, errorValue{web->fault});
  if (web->controller) web->controller->Close();
  return nullptr;  // the record stays: handlers the runtime holds may still point at it
}

bool isReady(const webView* web) { return web->ready; }
bool scriptsAdded(const webView* web) { return web->scriptsPending == 0; }

}  // namespace

webView* embedWeb(HWND hwnd, int screenIndex) {
  ULONGLONG deadline = creationDeadline(screenIndex);
  webView* web = new (std::nothrow) webView;
  if (!web) {
    logf("web view %d failed: %v", screenIndex, errorValue{outOfMemory});
    return nullptr;
  }
  web->parent = hwnd;
  web->index = screenIndex;
  const wchar_t* localAppData = _wgetenv(L"LOCALAPPDATA");
  web->userDataFolder = wideFromUtf8(userDataFolder(localAppData ? utf8FromWide(localAppData) : ""));

  if (!requestEnvironment(web)) return givenUp(web);
  browserVersion version = GetAvailableCoreWebView2BrowserVersionString();
  if (!version.error.empty()) failWeb(web, "error getting Webview2 runtime version: " + version.error);
  web->runtimeVersion = version.version;

  pumpUntil(web, deadline, isReady);
  if (web->over) return givenUp(web);

  addScript(web, externalShimScript);
  setBackground(web);
  if (web->over) return givenUp(web);
  resizeWeb(web);
  addScript(web, frameLimiterScript);
  if (logOpen()) addScript(web, diagnosticReporterScript);
  // The first document must find the shim and the limiter in place.
  pumpUntil(web, deadline, scriptsAdded);
  if (web->over) return givenUp(web);
  web->made = true;
  webViews.push_back(web);
  logf("web view %d ready", screenIndex);
  return web;
}

void navigateWeb(webView* web, const std::string& url) {
  if (web->dropped) return;
  if (check(web, web->core->Navigate(wideFromUtf8(url).c_str()))) watchLoad(web);
}

void resizeWeb(webView* web) {
  if (!web->parent || web->dropped) return;
  rect area{};
  if (!sys::GetClientRect(web->parent, &area)) failWeb(web, systemMessage(GetLastError()));
  if (!web->controller) return;
  check(web, web->controller->put_Bounds(RECT{area.left, area.top, area.right, area.bottom}));
}
