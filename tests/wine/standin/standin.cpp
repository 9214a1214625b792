// A stand-in for the WebView2 runtime's browser DLL (EmbeddedBrowserWebView.dll), for the Wine
// tests only; it is never shipped.
//
// It exports the creation function, answers the calls the saver makes, and writes every call it
// receives as one line of a trace file ("N call ..." with N the creation it belongs to, counted
// from 0). Completions and events travel as messages posted to a message-only window of the
// calling thread, so, as with the real runtime, they arrive only while that thread pumps.
//
// Its vtables are built here by slot number, independently of the saver's declarations: every
// slot that the saver should never call traces "slot N: not expected".
//
// Steered by the environment:
//   STANDIN_TRACE     the trace file (appended); the scripts go beside it as TRACE.N-K.js
//   STANDIN_CLOCK     a second copy of the trace (appended), each line led by the time it was
//                     written on the machine's monotonic clock in ms (GetTickCount64), for
//                     timing the saver's bounds from the very calls they count from
//   STANDIN_FAIL      loader | version | environment | quit | create-controller | controller |
//                     no-controller3 | no-controller2 | script | bounds | bounds-closed (the
//                     control answers as closed) | navigate | post |
//                     post-pending: the step that fails ("quit" posts WM_QUIT to the caller
//                     instead of completing) ("version" spoils the runtime's registry value just
//                     before the saver reads it again; the test restores it)
//                     environment-late | controller-late: that completion comes only after
//                     STANDIN_LATE_MS (default 12000), past the saver's bound
//   STANDIN_FAIL_AT   only on this creation (counted from 0); every creation without it. A
//                     creation is one environment: a saver that tries again makes another
//   STANDIN_EVENTS    after each navigation, in order: message, object, permission,
//                     process-failed (the GPU process), full-screen, page-exited (the page's
//                     process), page-hung (the page's process stops answering), wait-MS (the
//                     events after it come MS ms later), browser-exited (the control closes,
//                     the failure is raised, then the window gets a WM_SIZE as on a display
//                     change), closed (the control closes unannounced, then the WM_SIZE)
//                     (comma-separated)
//   STANDIN_MESSAGE   the text of "message" (default: hello from the page)
//   STANDIN_PAGE      what the page posts once navigated (and reloaded): "first frame" by
//                     default, as the print page does; silent: nothing; once: "first frame"
//                     after the navigation, nothing after a reload; no-webgl2: "This print
//                     needs WebGL 2."; never-loads: its navigation never completes, and it posts
//                     nothing, as a web view on a desktop it cannot draw on has been seen to do
//   STANDIN_SCRIPT_MS how long each script's completion takes (default 0: at once)
//
// It also traces whether WEBVIEW2_WAIT_FOR_SCRIPT_DEBUGGER reached it, as each environment is
// made; if it did, that environment's pages wait for a debugger, as the runtime's do, and post
// nothing. The other variables by which a user's environment steers the runtime are traced
// when they reach it with a value.
#include <windows.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---- the trace --------------------------------------------------------------------------------

std::string variable(const char* name) {
  char value[4096];
  DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  return length && length < sizeof value ? std::string(value, length) : std::string();
}

FILE* openAppend(const char* variableName) {
  std::string path = variable(variableName);
  return path.empty() ? nullptr : std::fopen(path.c_str(), "ab");
}

void note(int index, const char* format, ...) {
  static FILE* trace = openAppend("STANDIN_TRACE");
  static FILE* clock = openAppend("STANDIN_CLOCK");
  if (!trace) return;
  char line[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::fprintf(trace, "%d %s\n", index, line);
  std::fflush(trace);
  if (!clock) return;
  std::fprintf(clock, "%llu %d %s\n", static_cast<unsigned long long>(GetTickCount64()), index, line);
  std::fflush(clock);
}

std::string utf8(const wchar_t* text) {
  if (!text) return "(null)";
  int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

wchar_t* handOut(const std::wstring& text) {
  auto* out = static_cast<wchar_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  return out;
}

// ---- steering -------------------------------------------------------------------------------

bool fails(const char* step, int index) {
  if (variable("STANDIN_FAIL") != step) return false;
  std::string at = variable("STANDIN_FAIL_AT");
  return at.empty() || std::atoi(at.c_str()) == index;
}

std::vector<std::string> events() {
  std::vector<std::string> list;
  std::string all = variable("STANDIN_EVENTS");
  size_t start = 0;
  while (start < all.size()) {
    size_t comma = all.find(',', start);
    if (comma == std::string::npos) comma = all.size();
    list.push_back(all.substr(start, comma - start));
    start = comma + 1;
  }
  return list;
}

// ---- delivery through the calling thread's messages -----------------------------------------

const UINT deliver = WM_APP + 1;

LRESULT CALLBACK deliveryProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != deliver) return DefWindowProcW(hwnd, message, wParam, lParam);
  auto* task = reinterpret_cast<std::function<void()>*>(lParam);
  (*task)();
  delete task;
  return 0;
}

void later(std::function<void()> task) {
  static HWND window = nullptr;
  if (!window) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = deliveryProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"StandInDelivery";
    RegisterClassW(&windowClass);
    window = CreateWindowExW(0, L"StandInDelivery", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  }
  PostMessageW(window, deliver, 0, reinterpret_cast<LPARAM>(new std::function<void()>(task)));
}

// Runs the task on the calling thread once ms have passed (and it pumps).
void after(UINT ms, std::function<void()> task) {
  static std::vector<std::pair<UINT_PTR, std::function<void()>>> waiting;
  UINT_PTR id = SetTimer(nullptr, 0, ms, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    for (auto it = waiting.begin(); it != waiting.end(); ++it) {
      if (it->first != id) continue;
      std::function<void()> due = std::move(it->second);
      waiting.erase(it);
      due();
      return;
    }
  });
  waiting.emplace_back(id, std::move(task));
}

UINT lateMs() {
  std::string ms = variable("STANDIN_LATE_MS");
  return ms.empty() ? 12000 : UINT(std::atoi(ms.c_str()));
}

// ---- objects with vtables built by slot number ----------------------------------------------

const IID unknownIid = {0x00000000, 0x0000, 0x0000, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID optionsIid = {0x2fde08a8, 0x1e9a, 0x4766, {0x8c, 0x05, 0x95, 0xa9, 0xce, 0xb9, 0xd1, 0xc5}};
const IID environmentIid = {0xb96d755e, 0x0319, 0x4e92, {0xa2, 0x96, 0x23, 0x43, 0x6f, 0x46, 0xa1, 0xfc}};
const IID controllerIid = {0x4d00c0d1, 0x9434, 0x4eb6, {0x80, 0x78, 0x86, 0x97, 0xa5, 0x60, 0x33, 0x4f}};
const IID controller2Iid = {0xc979903e, 0xd4ca, 0x4228, {0x92, 0xeb, 0x47, 0xee, 0x3f, 0xa9, 0x6e, 0xab}};
const IID controller3Iid = {0xf9614724, 0x5d2b, 0x41dc, {0xae, 0xf7, 0x73, 0xd6, 0x2b, 0x51, 0x54, 0x3b}};
const IID coreIid = {0x76eceacb, 0x0462, 0x4d94, {0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e}};
const IID messageArgsIid = {0x0f99a40c, 0xe962, 0x4207, {0x9e, 0x92, 0xe3, 0xd5, 0x42, 0xef, 0xf8, 0x49}};
const IID messageArgs2Iid = {0x06fc7ab7, 0xc90c, 0x4297, {0x93, 0x89, 0x33, 0xca, 0x01, 0xcf, 0x6d, 0x5e}};
const IID permissionArgsIid = {0x973ae2ef, 0xff18, 0x4894, {0x8f, 0xb2, 0x3c, 0x75, 0x8f, 0x04, 0x68, 0x10}};

struct iidName {
  const IID* iid;
  const char* name;
};
const iidName iidNames[] = {
    {&unknownIid, "IUnknown"},
    {&optionsIid, "ICoreWebView2EnvironmentOptions"},
    {&environmentIid, "ICoreWebView2Environment"},
    {&controllerIid, "ICoreWebView2Controller"},
    {&controller2Iid, "ICoreWebView2Controller2"},
    {&controller3Iid, "ICoreWebView2Controller3"},
    {&coreIid, "ICoreWebView2"},
    {&messageArgsIid, "ICoreWebView2WebMessageReceivedEventArgs"},
    {&messageArgs2Iid, "ICoreWebView2WebMessageReceivedEventArgs2"},
    {&permissionArgsIid, "ICoreWebView2PermissionRequestedEventArgs"},
};

bool same(const IID& a, const IID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string nameOf(const IID& iid) {
  for (const iidName& known : iidNames)
    if (same(*known.iid, iid)) return known.name;
  char text[40];
  std::snprintf(text, sizeof text, "{%08lx-...}", iid.Data1);
  return text;
}

struct object {
  void** slots;
  const char* name;
  int index;
  LONG references;
  std::vector<const IID*> answers;  // the interfaces QueryInterface says yes to
  bool traceRelease;
  std::string text;  // a web message's text; a process failure's kind
};

const int maxSlots = 64;

template <int N>
HRESULT STDMETHODCALLTYPE unexpected(object* self) {
  note(self->index, "%s slot %d: not expected", self->name, N);
  return E_NOTIMPL;
}

template <size_t... N>
std::array<void*, maxSlots> unexpectedSlots(std::index_sequence<N...>) {
  return {reinterpret_cast<void*>(&unexpected<int(N)>)...};
}

HRESULT STDMETHODCALLTYPE queryInterface(object* self, REFIID iid, void** out) {
  for (const IID* answer : self->answers) {
    if (same(*answer, iid)) {
      if (answer != &unknownIid) note(self->index, "%s QueryInterface %s: yes", self->name, nameOf(iid).c_str());
      InterlockedIncrement(&self->references);
      *out = self;
      return S_OK;
    }
  }
  if (self->name != std::string("additional objects"))  // asked of everything; not worth a line
    note(self->index, "%s QueryInterface %s: no", self->name, nameOf(iid).c_str());
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE addRef(object* self) { return InterlockedIncrement(&self->references); }

ULONG STDMETHODCALLTYPE release(object* self) {
  LONG left = InterlockedDecrement(&self->references);
  if (left == 0 && self->traceRelease) note(self->index, "%s released", self->name);
  return left;  // objects of the stand-in live as long as the process
}

using slotList = std::initializer_list<std::pair<int, void*>>;

object* make(const char* name, int index, std::vector<const IID*> answers, slotList own) {
  static const std::array<void*, maxSlots> fallback =
      unexpectedSlots(std::make_index_sequence<maxSlots>());
  void** slots = new void*[maxSlots];
  std::memcpy(slots, fallback.data(), sizeof(void*) * maxSlots);
  slots[0] = reinterpret_cast<void*>(&queryInterface);
  slots[1] = reinterpret_cast<void*>(&addRef);
  slots[2] = reinterpret_cast<void*>(&release);
  for (const auto& [slot, function] : own) slots[slot] = function;
  answers.push_back(&unknownIid);
  return new object{slots, name, index, 1, answers, false, {}};
}

template <class F>
void* slot(F function) {
  return reinterpret_cast<void*>(function);
}

// Calls a handler's Invoke (slot 3).
template <class A, class B>
HRESULT invoke(IUnknown* handler, A a, B b) {
  using invokeSlot = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, A, B);
  return reinterpret_cast<invokeSlot*>(*reinterpret_cast<void***>(handler))[3](handler, a, b);
}

// ---- one web view's objects -----------------------------------------------------------------

struct webView {
  int index;
  object* environment;
  object* controller;
  object* core;
  IUnknown* acceleratorKey = nullptr;
  IUnknown* webMessage = nullptr;
  IUnknown* permission = nullptr;
  IUnknown* webResource = nullptr;
  IUnknown* navigation = nullptr;
  IUnknown* processFailed = nullptr;
  IUnknown* fullScreen = nullptr;
  int scripts = 0;
  HWND parent = nullptr;
  bool closed = false;  // Close was called, or the browser process exited
  bool waitsForDebugger = false;  // its pages wait for a script debugger that never comes
};

std::vector<webView*> webViews;  // by creation

webView* of(object* self) { return webViews[self->index]; }

struct eventToken {
  int64_t value;
};

struct colour {
  BYTE A, R, G, B;
};

HRESULT keep(object* self, const char* event, IUnknown* handler, eventToken* token,
             IUnknown*& into) {
  note(self->index, "add_%s", event);
  if (!handler || !token) return E_POINTER;
  handler->AddRef();
  into = handler;
  token->value = 1;
  return S_OK;
}

// Event arguments.
HRESULT STDMETHODCALLTYPE tryGetWebMessageAsString(object* self, LPWSTR* message) {
  note(self->index, "TryGetWebMessageAsString");
  if (std::string(self->name) == "object message") {
    *message = nullptr;
    return E_INVALIDARG;  // what the runtime answers for a message that is not a string
  }
  std::string text = self->text.empty() ? variable("STANDIN_MESSAGE") : self->text;
  if (text.empty()) text = "hello from the page";
  int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(size - 1, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), size);
  *message = handOut(wide);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE getAdditionalObjects(object* self, IUnknown** objects) {
  note(self->index, "get_AdditionalObjects");
  object* list = make("additional objects", self->index, {}, {});
  list->traceRelease = true;
  *objects = reinterpret_cast<IUnknown*>(list);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE getPermissionKind(object* self, int32_t* kind) {
  note(self->index, "get_PermissionKind");
  *kind = 1;  // the microphone
  return S_OK;
}

HRESULT STDMETHODCALLTYPE putState(object* self, int32_t state) {
  note(self->index, "put_State %d", state);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE getProcessFailedKind(object* self, int32_t* kind) {
  note(self->index, "get_ProcessFailedKind");
  *kind = std::atoi(self->text.c_str());
  return S_OK;
}

const HRESULT closedControl = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

// A display change, as the window sees it.
void resizeParent(webView* web) {
  RECT area{};
  GetClientRect(web->parent, &area);
  note(web->index, "sending WM_SIZE %ld %ld", area.right, area.bottom);
  SendMessageW(web->parent, WM_SIZE, SIZE_RESTORED, MAKELPARAM(area.right, area.bottom));
}

void raise(webView* web, const std::string& event, const std::string& text = "") {
  IUnknown* core = reinterpret_cast<IUnknown*>(web->core);
  if (web->closed) {
    note(web->index, "not raising %s: closed", event.c_str());
    return;  // a closed control has let go of its handlers
  }
  if (event == "browser-exited" || event == "closed") {
    // The control moves to its closed state; only a browser process exit says so.
    if (event == "browser-exited") raise(web, "process-failed", "0");
    note(web->index, "closed");
    web->closed = true;
    resizeParent(web);
    return;
  }
  note(web->index, "raising %s%s%s", event.c_str(), text.empty() ? "" : " ", text.c_str());
  object* args = nullptr;
  IUnknown* handler = nullptr;
  if (event == "message" || event == "object") {
    args = make(event == "message" ? "string message" : "object message", web->index,
                {&messageArgsIid, &messageArgs2Iid},
                {{5, slot(&tryGetWebMessageAsString)}, {6, slot(&getAdditionalObjects)}});
    args->text = text;
    handler = web->webMessage;
  } else if (event == "page-exited") {
    raise(web, "process-failed", "1");
    return;
  } else if (event == "page-hung") {
    raise(web, "process-failed", "2");
    return;
  } else if (event == "permission") {
    args = make("permission", web->index, {&permissionArgsIid},
                {{4, slot(&getPermissionKind)}, {7, slot(&putState)}});
    handler = web->permission;
  } else if (event == "process-failed") {
    args = make("process failure", web->index, {}, {{3, slot(&getProcessFailedKind)}});
    args->text = text.empty() ? "6" : text;  // the GPU process, unless told
    handler = web->processFailed;
  } else if (event == "full-screen") {
    args = make("full screen", web->index, {}, {});
    handler = web->fullScreen;
  }
  if (!handler) {
    note(web->index, "no handler for %s", event.c_str());
    return;
  }
  HRESULT result = invoke(handler, core, reinterpret_cast<IUnknown*>(args));
  note(web->index, "%s handled: %#lx", event.c_str(), result);
}

// A document loads: its navigation completes, then the page posts what STANDIN_PAGE says.
void load(webView* web, bool reload) {
  std::string page = variable("STANDIN_PAGE");
  if (page == "never-loads") return;
  later([web] {
    if (web->closed) return;
    object* args = make("navigation", web->index, {}, {});
    if (web->navigation)
      invoke(web->navigation, reinterpret_cast<IUnknown*>(web->core), reinterpret_cast<IUnknown*>(args));
  });
  if (page == "silent" || (page == "once" && reload) || web->waitsForDebugger) return;
  later([web, page] {
    raise(web, "message", page == "no-webgl2" ? "This print needs WebGL 2." : "first frame");
  });
}

// The core web view.
HRESULT STDMETHODCALLTYPE navigate(object* self, LPCWSTR uri) {
  note(self->index, "Navigate %s", utf8(uri).c_str());
  webView* web = of(self);
  if (web->closed) return closedControl;
  if (fails("navigate", self->index)) return E_FAIL;
  load(web, false);
  UINT delay = 0;  // from wait-MS on
  for (const std::string& event : events()) {
    if (event.rfind("wait-", 0) == 0) {
      delay += UINT(std::atoi(event.c_str() + 5));
    } else if (delay) {
      after(delay, [web, event] { raise(web, event); });
    } else {
      later([web, event] { raise(web, event); });
    }
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE reload(object* self) {
  note(self->index, "Reload");
  webView* web = of(self);
  if (web->closed) return closedControl;
  load(web, true);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE addScript(object* self, LPCWSTR script, IUnknown* handler) {
  webView* web = of(self);
  int number = ++web->scripts;
  std::string trace = variable("STANDIN_TRACE");
  std::string file = trace + "." + std::to_string(self->index) + "-" + std::to_string(number) + ".js";
  if (FILE* out = trace.empty() ? nullptr : std::fopen(file.c_str(), "wb")) {
    std::string text = utf8(script);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
  }
  note(self->index, "AddScriptToExecuteOnDocumentCreated %d%s", number,
       handler ? " with a handler" : "");
  if (fails("script", self->index)) return E_INVALIDARG;
  if (handler) {
    handler->AddRef();
    std::string ms = variable("STANDIN_SCRIPT_MS");
    after(ms.empty() ? 0 : UINT(std::atoi(ms.c_str())), [self, handler, number] {
      note(self->index, "script %d completed", number);
      invoke(handler, S_OK, L"script");
      handler->Release();
    });
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE postWebMessageAsString(object* self, LPCWSTR message) {
  note(self->index, "PostWebMessageAsString %s", utf8(message).c_str());
  if (of(self)->closed) return closedControl;
  if (fails("post", self->index)) return E_FAIL;
  if (fails("post-pending", self->index)) return HRESULT_FROM_WIN32(ERROR_IO_PENDING);
  return S_OK;
}

#define KEEP(name, field)                                                                \
  slot(+[](object* self, IUnknown* handler, eventToken* token) -> HRESULT { \
    return keep(self, name, handler, token, of(self)->field);                           \
  })

object* makeCore(int index) {
  return make("core web view", index, {&coreIid},
              {{5, slot(&navigate)},
               {15, KEEP("NavigationCompleted", navigation)},
               {23, KEEP("PermissionRequested", permission)},
               {25, KEEP("ProcessFailed", processFailed)},
               {27, slot(&addScript)},
               {31, slot(&reload)},
               {33, slot(&postWebMessageAsString)},
               {34, KEEP("WebMessageReceived", webMessage)},
               {52, KEEP("ContainsFullScreenElementChanged", fullScreen)},
               {55, KEEP("WebResourceRequested", webResource)}});
}

// The controller, 2 and 3 in one object.
HRESULT STDMETHODCALLTYPE putBounds(object* self, RECT bounds) {
  note(self->index, "put_Bounds %ld %ld %ld %ld", bounds.left, bounds.top, bounds.right,
       bounds.bottom);
  if (of(self)->closed || fails("bounds-closed", self->index)) return closedControl;
  return fails("bounds", self->index) ? E_ACCESSDENIED : S_OK;
}

HRESULT STDMETHODCALLTYPE close(object* self) {
  note(self->index, "Close");
  of(self)->closed = true;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE getCoreWebView2(object* self, IUnknown** core) {
  note(self->index, "get_CoreWebView2");
  object* made = of(self)->core;
  addRef(made);
  *core = reinterpret_cast<IUnknown*>(made);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE putDefaultBackgroundColor(object* self, colour c) {
  note(self->index, "put_DefaultBackgroundColor %d %d %d %d", c.R, c.G, c.B, c.A);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE putShouldDetectMonitorScaleChanges(object* self, BOOL detect) {
  note(self->index, "put_ShouldDetectMonitorScaleChanges %d", detect);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE putBoundsMode(object* self, int32_t mode) {
  note(self->index, "put_BoundsMode %d", mode);
  return S_OK;
}

object* makeController(int index) {
  std::vector<const IID*> answers = {&controllerIid};
  if (!fails("no-controller2", index)) {
    answers.push_back(&controller2Iid);
    if (!fails("no-controller3", index)) answers.push_back(&controller3Iid);
  }
  return make("controller", index, answers,
              {{6, slot(&putBounds)},
               {19, KEEP("AcceleratorKeyPressed", acceleratorKey)},
               {24, slot(&close)},
               {25, slot(&getCoreWebView2)},
               {27, slot(&putDefaultBackgroundColor)},
               {31, slot(&putShouldDetectMonitorScaleChanges)},
               {35, slot(&putBoundsMode)}});
}

// The environment.
HRESULT STDMETHODCALLTYPE createController(object* self, HWND parent, IUnknown* completed) {
  note(self->index, "CreateCoreWebView2Controller parent %s", IsWindow(parent) ? "a window" : "no window");
  if (fails("create-controller", self->index)) return E_FAIL;
  webView* web = of(self);
  web->parent = parent;
  completed->AddRef();
  auto complete = [web, completed] {
    HRESULT result;
    if (fails("controller", web->index))
      result = invoke(completed, E_FAIL, static_cast<IUnknown*>(nullptr));
    else
      result = invoke(completed, S_OK, reinterpret_cast<IUnknown*>(web->controller));
    if (fails("controller-late", web->index)) note(web->index, "controller completed late: %#lx", result);
    completed->Release();
  };
  if (fails("controller-late", web->index))
    after(lateMs(), complete);
  else
    later(complete);
  return S_OK;
}

// Makes the stable channel's machine value a number: the version query that follows fails.
void spoilRegistration() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}",
                    0, KEY_SET_VALUE | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS)
    return;
  DWORD number = 1;
  RegSetValueExW(key, L"EBWebView", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  RegCloseKey(key);
}

// Reads one of the options' strings (slot 3, 5 or 7) and frees it as the caller must.
std::string optionText(IUnknown* options, int slotNumber, bool& present) {
  using getSlot = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, LPWSTR*);
  LPWSTR value = nullptr;
  HRESULT result = reinterpret_cast<getSlot*>(*reinterpret_cast<void***>(options))[slotNumber](options, &value);
  present = result == S_OK && value;
  std::string text = utf8(value);
  CoTaskMemFree(value);
  return text;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    BOOL first, int32_t runtimeType, LPCWSTR userDataFolder, IUnknown* given, IUnknown* completed) {
  int index = int(webViews.size());
  note(index, "CreateWebViewEnvironmentWithOptionsInternal %d %d %s", first, runtimeType,
       utf8(userDataFolder).c_str());
  IUnknown* options = nullptr;
  if (!given || given->QueryInterface(optionsIid, reinterpret_cast<void**>(&options)) != S_OK) {
    note(index, "options: not ICoreWebView2EnvironmentOptions");
    return E_NOINTERFACE;
  }
  bool target, arguments, language;
  std::string targetText = optionText(options, 7, target);
  std::string argumentsText = optionText(options, 3, arguments);
  std::string languageText = optionText(options, 5, language);
  using boolSlot = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, BOOL*);
  BOOL singleSignOn = -1;
  reinterpret_cast<boolSlot*>(*reinterpret_cast<void***>(options))[9](options, &singleSignOn);
  options->Release();
  note(index, "options: target %s, arguments \"%s\", language \"%s\", single sign-on %d",
       targetText.c_str(), argumentsText.c_str(), languageText.c_str(), singleSignOn);
  char waits[64];
  DWORD length = GetEnvironmentVariableA("WEBVIEW2_WAIT_FOR_SCRIPT_DEBUGGER", waits, sizeof waits);
  bool waitsForDebugger = true;
  if (length > 0 && length < sizeof waits)
    note(index, "WEBVIEW2_WAIT_FOR_SCRIPT_DEBUGGER %s", waits);
  else if (length == 0 && GetLastError() != ERROR_ENVVAR_NOT_FOUND)
    note(index, "WEBVIEW2_WAIT_FOR_SCRIPT_DEBUGGER set, empty");
  else
    waitsForDebugger = false;
  for (const char* steering : {"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER",
                               "WEBVIEW2_USER_DATA_FOLDER", "WEBVIEW2_PIPE_FOR_SCRIPT_DEBUGGER"}) {
    std::string value = variable(steering);
    if (!value.empty()) note(index, "%s %s", steering, value.c_str());
  }
  if (!target) return E_INVALIDARG;  // as the runtime refuses a missing target version
  if (fails("loader", index)) return E_ACCESSDENIED;
  if (fails("version", index)) spoilRegistration();

  auto* web = new webView{index, nullptr, nullptr, nullptr};
  web->waitsForDebugger = waitsForDebugger;
  web->environment = make("environment", index, {&environmentIid}, {{3, slot(&createController)}});
  web->controller = makeController(index);
  web->core = makeCore(index);
  webViews.push_back(web);

  if (fails("quit", index)) {
    PostQuitMessage(0);
    return S_OK;
  }
  completed->AddRef();
  auto complete = [web, completed] {
    HRESULT result;
    if (fails("environment", web->index))
      result = invoke(completed, HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), static_cast<IUnknown*>(nullptr));
    else
      result = invoke(completed, S_OK, reinterpret_cast<IUnknown*>(web->environment));
    if (fails("environment-late", web->index)) note(web->index, "environment completed late: %#lx", result);
    completed->Release();
  };
  if (fails("environment-late", index))
    after(lateMs(), complete);
  else
    later(complete);
  return S_OK;
}
