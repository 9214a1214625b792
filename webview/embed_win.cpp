// One WebView2 control per saver window: creation, the scripts added to every document, the
// events, resizing and navigation. Everything here runs on the UI thread; the runtime's
// completions and events arrive only while that thread dispatches messages.
//
// Errors the runtime reports end the process with exit status 1 after "web view %d: %v". Two
// outcomes end creation without a web view instead, so that the window paints the still
// picture: an environment that could not be made, and a fault we catch ourselves (no
// ICoreWebView2Controller2, no memory, the message loop ending while we wait). A web view, and
// whatever a failed creation made, is never closed or released: it lives as long as the process.
#include <cstdlib>
#include <new>

#include "base/log.h"
#include "base/text.h"
#include "webview/com_win.h"
#include "webview/host.h"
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
};

namespace {

const webColor paper = {255, 243, 238, 228};  // alpha, red, green, blue: the window's brush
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

// Every call on the runtime returns an HRESULT; anything but S_OK ends the process.
void check(webView* web, HRESULT result) {
  if (result != S_OK) failWeb(web, systemMessage(DWORD(result)));
}

// Ends creation without a web view; embedWeb logs the fault once the wait is over.
void catchFault(webView* web, const std::string& fault) {
  web->fault = fault;
  web->over = true;
}

const char* const outOfMemory = "not enough memory";

// A callback object of the runtime's: Invoke hands the web view and both arguments to react.
template <class Interface, class A, class B, HRESULT (*react)(webView*, A, B)>
struct handler final : comObject<Interface, handler<Interface, A, B, react>> {
  webView* web = nullptr;
  HRESULT STDMETHODCALLTYPE Invoke(A a, B b) override { return react(web, a, b); }
};

template <class Handler>
Handler* newHandler(webView* web) {
  Handler* made = new (std::nothrow) Handler;
  if (made) made->web = web;
  return made;
}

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
  check(web, args->QueryInterface(ICoreWebView2WebMessageReceivedEventArgs2::iid,
                                  reinterpret_cast<void**>(&args2)));
  IUnknown* objects = nullptr;
  check(web, args2->get_AdditionalObjects(&objects));
  if (objects) objects->Release();
  args2->Release();
}

// A web message: logged, then posted back unchanged. One that is not text ends the process.
HRESULT onWebMessage(webView* web, ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
  LPWSTR received = nullptr;
  check(web, args->TryGetWebMessageAsString(&received));
  std::wstring text = takeString(received);
  if (offersAdditionalObjects(web)) dropAdditionalObjects(web, args);
  logf("page %d: %s", web->index, utf8FromWide(text.c_str()));
  HRESULT posted = web->core->PostWebMessageAsString(text.c_str());
  if (posted != postingPending) check(web, posted);
  return S_OK;
}

// Answered with the default state: the runtime decides as it would by itself.
HRESULT onPermission(webView* web, ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
  int32_t kind = 0;
  check(web, args->get_PermissionKind(&kind));
  check(web, args->put_State(permissionStateDefault));
  return S_OK;
}

HRESULT onNavigationCompleted(webView* web, ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*) {
  logf("page %d: navigation completed", web->index);
  return S_OK;
}

// No filter is ever added, so no request is expected; one that came passes untouched.
HRESULT onWebResource(webView*, ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs*) {
  return S_OK;
}

// The control stays as the runtime leaves it: no line, no reload, no still picture.
HRESULT onProcessFailed(webView*, ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*) {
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
  check(web, result);
  return true;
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

HRESULT onControllerCreated(webView* web, HRESULT result, ICoreWebView2Controller* controller) {
  if (result < 0) {
    failWeb(web, formatMessage("error creating controller with %08x: %s",
                               {uint64_t(uint32_t(result)), systemMessage(DWORD(result))}));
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

using controllerCompleted = handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                    HRESULT, ICoreWebView2Controller*, onControllerCreated>;

HRESULT onEnvironmentCreated(webView* web, HRESULT result, ICoreWebView2Environment* environment) {
  if (!environment) {
    // Not fatal: this screen gets the still picture, and no further line is written.
    reportError(web, "failed to create WebView2 environment: " + systemMessage(DWORD(result)));
    web->over = true;
    return S_OK;
  }
  environment->AddRef();
  web->environment = environment;
  controllerCompleted* completed = newHandler<controllerCompleted>(web);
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
    handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
            ICoreWebView2Environment*, onEnvironmentCreated>;

// Pumps the UI thread's messages until the web view is ready or its creation is over; the
// completions arrive through them. A quit message ends the wait as a fault.
void waitUntilReady(webView* web) {
  msg message{};
  while (!web->ready && !web->over) {
    if (int32_t(sys::GetMessageW(&message, nullptr, 0, 0)) <= 0) {
      catchFault(web, "the message loop ended before the web view was ready");
      return;
    }
    sys::TranslateMessage(&message);
    sys::DispatchMessageW(&message);
  }
}

void addScript(webView* web, std::string_view script) {
  check(web, web->core->AddScriptToExecuteOnDocumentCreated(wideFromUtf8(script).c_str(), nullptr));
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

// Requests the environment; true once it is on its way.
bool requestEnvironment(webView* web) {
  environmentCompleted* completed = newHandler<environmentCompleted>(web);
  if (!completed) {
    catchFault(web, outOfMemory);
    return false;
  }
  neutraliseOverrides();
  std::string error =
      startEnvironment(findInstalledRuntime().folder, web->userDataFolder, completed);
  completed->Release();
  if (!error.empty()) failWeb(web, "error calling Webview2Loader: " + error);
  return true;
}

webView* givenUp(webView* web) {
  if (!web->fault.empty()) logf("web view %d failed: %v", web->index, errorValue{web->fault});
  return nullptr;  // the record stays: handlers the runtime holds may still point at it
}

}  // namespace

webView* embedWeb(HWND hwnd, int screenIndex) {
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

  waitUntilReady(web);
  if (web->over) return givenUp(web);

  addScript(web, externalShimScript);
  setBackground(web);
  if (web->over) return givenUp(web);
  resizeWeb(web);
  addScript(web, frameLimiterScript);
  if (logOpen()) addScript(web, diagnosticReporterScript);
  logf("web view %d ready", screenIndex);
  return web;
}

void navigateWeb(webView* web, const std::string& url) {
  check(web, web->core->Navigate(wideFromUtf8(url).c_str()));
}

void resizeWeb(webView* web) {
  if (!web->parent) return;
  rect area{};
  if (!sys::GetClientRect(web->parent, &area)) failWeb(web, systemMessage(GetLastError()));
  if (!web->controller) return;
  check(web, web->controller->put_Bounds(RECT{area.left, area.top, area.right, area.bottom}));
}
