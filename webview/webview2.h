// Our own declarations of the WebView2 COM interfaces the saver touches (Windows only).
//
// Each interface carries its IID and every vtable slot in the runtime's order, up to the last
// slot we call: a slot out of place would call the wrong method on a real machine. Slots we
// never call keep their runtime names but take loosely typed arguments; they only hold places.
// Slot numbers count from 0 = QueryInterface; a derived interface continues its parent's slots.
// The numbers in the comments are the slots of the methods we call, for checking by eye.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <unknwn.h>

#include <cstdint>

// Event registration token (8 bytes, returned through a pointer).
struct webToken {
  // The add_ slots fill this in and the remove_ slots take it by value, so it has to stay a single
  // 64-bit field to match the runtime's own type in both directions.
  int64_t value;
};

// Colour passed by value to put_DefaultBackgroundColor: alpha first.
struct webColor {
  // The field order is part of the binary call: {255, 0, 0, 0} is opaque black, while {0, 0, 0, 0}
  // is fully transparent.
  BYTE A, R, G, B;
};

// For put_BoundsMode: the rectangle given to put_Bounds then counts in physical pixels, with no
// scaling by the rasterization scale.
constexpr int32_t boundsModeUseRawPixels = 0;  // COREWEBVIEW2_BOUNDS_MODE_USE_RAW_PIXELS
// For put_State on a permission request: it neither allows nor denies, but leaves the outcome to
// the runtime's default behaviour.
constexpr int32_t permissionStateDefault = 0;  // COREWEBVIEW2_PERMISSION_STATE_DEFAULT

// Declared ahead because the handlers come first and take pointers to these types, while the
// interfaces below take pointers to the handlers in turn.
struct ICoreWebView2;
struct ICoreWebView2Controller;
struct ICoreWebView2Environment;
struct ICoreWebView2WebMessageReceivedEventArgs;
struct ICoreWebView2PermissionRequestedEventArgs;
struct ICoreWebView2WebResourceRequestedEventArgs;
struct ICoreWebView2NavigationCompletedEventArgs;
struct ICoreWebView2ProcessFailedEventArgs;
struct ICoreWebView2AcceleratorKeyPressedEventArgs;

// Each use adds one vtable slot in the order of declaration, so inserting, removing or moving a
// line shifts every slot after it, including those of derived interfaces. The compiler cannot
// notice that.
#define WEB_SLOT virtual HRESULT STDMETHODCALLTYPE

// ---- handlers: IUnknown, then Invoke (3) ---------------------------------------------------

struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : IUnknown {
  // QueryInterface compares this value, and it stands for exactly the slots declared here. A wrong
  // digit still compiles and shows only at run time, as a refused query.
  static constexpr IID iid = {0x4e8a3389, 0xc9d8, 0x4bd2, {0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d}};
  // The environment is lent for the length of the call, as COM does with incoming pointers: to
  // keep it, the handler needs its own AddRef. The result has to be checked before the pointer is
  // used.
  WEB_SLOT Invoke(HRESULT result, ICoreWebView2Environment* environment) = 0;
};

struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : IUnknown {
  static constexpr IID iid = {0x6c4819f3, 0xc9b7, 0x4260, {0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c}};
  // The same rule holds for the controller: without an AddRef inside Invoke, it may be gone once
  // the call returns.
  WEB_SLOT Invoke(HRESULT result, ICoreWebView2Controller* controller) = 0;
};

struct ICoreWebView2WebMessageReceivedEventHandler : IUnknown {
  static constexpr IID iid = {0x57213f19, 0x00e6, 0x49fa, {0x8e, 0x07, 0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2}};
  // The message is read from args during the call; sender is the web view whose page posted it.
  WEB_SLOT Invoke(ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) = 0;
};

struct ICoreWebView2PermissionRequestedEventHandler : IUnknown {
  static constexpr IID iid = {0x15e1c6a3, 0xc72a, 0x4df3, {0x91, 0xd7, 0xd0, 0x97, 0xfb, 0xec, 0x6b, 0xfd}};
  // The answer has to be set before Invoke returns. Putting it off would take a deferral, and
  // GetDeferral is only a placeholder in the arguments below.
  WEB_SLOT Invoke(ICoreWebView2* sender, ICoreWebView2PermissionRequestedEventArgs* args) = 0;
};

struct ICoreWebView2WebResourceRequestedEventHandler : IUnknown {
  static constexpr IID iid = {0xab00b74c, 0x15f1, 0x4646, {0x80, 0xe8, 0xe7, 0x63, 0x41, 0xd2, 0x5d, 0x71}};
  WEB_SLOT Invoke(ICoreWebView2* sender, ICoreWebView2WebResourceRequestedEventArgs* args) = 0;
};

struct ICoreWebView2NavigationCompletedEventHandler : IUnknown {
  static constexpr IID iid = {0xd33a35bf, 0x1c49, 0x4f98, {0x93, 0xab, 0x00, 0x6e, 0x05, 0x33, 0xfe, 0x1c}};
  WEB_SLOT Invoke(ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs* args) = 0;
};

struct ICoreWebView2ProcessFailedEventHandler : IUnknown {
  static constexpr IID iid = {0x79e0aea4, 0x990b, 0x42d9, {0xaa, 0x1d, 0x0f, 0xcc, 0x2e, 0x5b, 0xc7, 0xf1}};
  WEB_SLOT Invoke(ICoreWebView2* sender, ICoreWebView2ProcessFailedEventArgs* args) = 0;
};

struct ICoreWebView2ContainsFullScreenElementChangedEventHandler : IUnknown {
  static constexpr IID iid = {0xe45d98b1, 0xafef, 0x45be, {0x8b, 0xaf, 0x6c, 0x77, 0x28, 0x86, 0x7f, 0x73}};
  // This event has no arguments of its own, hence the bare IUnknown. A handler that needs the new
  // state has to ask the sender for it.
  WEB_SLOT Invoke(ICoreWebView2* sender, IUnknown* args) = 0;
};

struct ICoreWebView2AcceleratorKeyPressedEventHandler : IUnknown {
  static constexpr IID iid = {0xb29c7e28, 0xfa79, 0x41a8, {0x8e, 0x44, 0x65, 0x81, 0x1c, 0x76, 0xdc, 0xb2}};
  // The sender is the controller, not the web view as in the other events, because the event is
  // registered on the controller (slot 19).
  WEB_SLOT Invoke(ICoreWebView2Controller* sender, ICoreWebView2AcceleratorKeyPressedEventArgs* args) = 0;
};

// Passed to AddScriptToExecuteOnDocumentCreated; we pass none.
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : IUnknown {
  static constexpr IID iid = {0xb99369f3, 0x9b11, 0x47b5, {0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17}};
  // The id names the added script and is what RemoveScriptToExecuteOnDocumentCreated takes to
  // remove it again.
  WEB_SLOT Invoke(HRESULT result, LPCWSTR id) = 0;
};

// ---- environment and its options ----------------------------------------------------------

struct ICoreWebView2EnvironmentOptions : IUnknown {
  static constexpr IID iid = {0x2fde08a8, 0x1e9a, 0x4766, {0x8c, 0x05, 0x95, 0xa9, 0xce, 0xb9, 0xd1, 0xc5}};
  // Here the runtime calls us: startEnvironment passes in an object of ours with this vtable.
  // Every slot from 3 to 10 therefore has to be present with its true signature, as there are no
  // loosely typed placeholders to fall back on. The strings handed out pass to the runtime, which
  // frees them.
  WEB_SLOT get_AdditionalBrowserArguments(LPWSTR* value) = 0;             // 3
  WEB_SLOT put_AdditionalBrowserArguments(LPCWSTR value) = 0;             // 4
  WEB_SLOT get_Language(LPWSTR* value) = 0;                               // 5
  WEB_SLOT put_Language(LPCWSTR value) = 0;                               // 6
  WEB_SLOT get_TargetCompatibleBrowserVersion(LPWSTR* value) = 0;         // 7
  WEB_SLOT put_TargetCompatibleBrowserVersion(LPCWSTR value) = 0;         // 8
  WEB_SLOT get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) = 0;   // 9
  WEB_SLOT put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) = 0;    // 10
};

struct ICoreWebView2Environment : IUnknown {
  static constexpr IID iid = {0xb96d755e, 0x0319, 0x4e92, {0xa2, 0x96, 0x23, 0x43, 0x6f, 0x46, 0xa1, 0xfc}};
  // Success here means only that creation has begun. The controller or the failure arrives later
  // through the handler, on the same thread, so that thread has to keep pumping messages.
  WEB_SLOT CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;  // 3
  // Slot 4, a placeholder: the untyped pointers stand for a stream, two strings and the response,
  // and need their real types before any call.
  WEB_SLOT CreateWebResourceResponse(void*, int32_t, void*, void*, void**) = 0;
  // Slot 5. The returned string would belong to the caller, to be freed with coTaskMemFree.
  WEB_SLOT get_BrowserVersionString(LPWSTR* version) = 0;
  WEB_SLOT add_NewBrowserVersionAvailable(void*, webToken*) = 0;
  WEB_SLOT remove_NewBrowserVersionAvailable(webToken) = 0;
};

// ---- controller, 2 and 3 ------------------------------------------------------------------

struct ICoreWebView2Controller : IUnknown {
  static constexpr IID iid = {0x4d00c0d1, 0x9434, 0x4eb6, {0x80, 0x78, 0x86, 0x97, 0xa5, 0x60, 0x33, 0x4f}};
  // Slot 3, the first after IUnknown's three methods (0 to 2).
  WEB_SLOT get_IsVisible(BOOL*) = 0;
  WEB_SLOT put_IsVisible(BOOL) = 0;
  WEB_SLOT get_Bounds(RECT*) = 0;
  // The rectangle goes by value and is relative to the parent window's client area, so a window
  // filled completely has its left and top at 0.
  WEB_SLOT put_Bounds(RECT bounds) = 0;  // 6
  WEB_SLOT get_ZoomFactor(double*) = 0;
  WEB_SLOT put_ZoomFactor(double) = 0;
  WEB_SLOT add_ZoomFactorChanged(void*, webToken*) = 0;
  WEB_SLOT remove_ZoomFactorChanged(webToken) = 0;
  // Slot 11. It sets both values in one call, which is why it stands apart from the get_ and put_
  // pairs above.
  WEB_SLOT SetBoundsAndZoomFactor(RECT, double) = 0;
  WEB_SLOT MoveFocus(int32_t) = 0;
  WEB_SLOT add_MoveFocusRequested(void*, webToken*) = 0;
  WEB_SLOT remove_MoveFocusRequested(webToken) = 0;
  WEB_SLOT add_GotFocus(void*, webToken*) = 0;
  WEB_SLOT remove_GotFocus(webToken) = 0;
  WEB_SLOT add_LostFocus(void*, webToken*) = 0;
  WEB_SLOT remove_LostFocus(webToken) = 0;
  WEB_SLOT add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                                     webToken* token) = 0;  // 19
  WEB_SLOT remove_AcceleratorKeyPressed(webToken) = 0;
  WEB_SLOT get_ParentWindow(HWND*) = 0;
  WEB_SLOT put_ParentWindow(HWND) = 0;
  WEB_SLOT NotifyParentWindowPositionChanged() = 0;
  // Slot 24. It takes no arguments, so unlike the loosely typed placeholders it can be called just
  // as declared.
  WEB_SLOT Close() = 0;
  // Hands out a reference that the caller has to release. The controller handles window matters
  // such as bounds, focus and keys, while the page itself is reached through this object.
  WEB_SLOT get_CoreWebView2(ICoreWebView2** coreWebView) = 0;  // 25
};

// Reached by QueryInterface on the controller; a runtime too old to know it refuses, so the caller
// needs a way to go on without it. Inheriting repeats slots 0 to 25, and the new ones start at 26.
struct ICoreWebView2Controller2 : ICoreWebView2Controller {
  static constexpr IID iid = {0xc979903e, 0xd4ca, 0x4228, {0x92, 0xeb, 0x47, 0xee, 0x3f, 0xa9, 0x6e, 0xab}};
  WEB_SLOT get_DefaultBackgroundColor(webColor*) = 0;
  // The four bytes travel by value in one register on x64, so webColor must not grow or become a
  // pointer.
  WEB_SLOT put_DefaultBackgroundColor(webColor colour) = 0;  // 27
};

// Its own slots start at 28, after the two colour slots. It needs a query and a fallback of its
// own, since a runtime may know the second interface but not this one.
struct ICoreWebView2Controller3 : ICoreWebView2Controller2 {
  static constexpr IID iid = {0xf9614724, 0x5d2b, 0x41dc, {0xae, 0xf7, 0x73, 0xd6, 0x2b, 0x51, 0x54, 0x3b}};
  WEB_SLOT get_RasterizationScale(double*) = 0;
  WEB_SLOT put_RasterizationScale(double) = 0;
  WEB_SLOT get_ShouldDetectMonitorScaleChanges(BOOL*) = 0;
  // With FALSE the rasterization scale no longer follows the monitor the window is on and stays as
  // it was set.
  WEB_SLOT put_ShouldDetectMonitorScaleChanges(BOOL detect) = 0;  // 31
  WEB_SLOT add_RasterizationScaleChanged(void*, webToken*) = 0;
  WEB_SLOT remove_RasterizationScaleChanged(webToken) = 0;
  WEB_SLOT get_BoundsMode(int32_t*) = 0;
  // Slot 35 = 28 + 7: seven slots of this interface stand before it, so all of them have to be
  // kept although only two methods here are called.
  WEB_SLOT put_BoundsMode(int32_t mode) = 0;  // 35
};

// ---- the core web view --------------------------------------------------------------------

struct ICoreWebView2 : IUnknown {
  static constexpr IID iid = {0x76eceacb, 0x0462, 0x4d94, {0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e}};
  WEB_SLOT get_Settings(void**) = 0;
  WEB_SLOT get_Source(LPWSTR*) = 0;
  // Returns once the navigation has started. Whether the page loaded is told later through
  // NavigationCompleted, so handlers have to be added before this call to miss nothing.
  WEB_SLOT Navigate(LPCWSTR uri) = 0;  // 5
  WEB_SLOT NavigateToString(LPCWSTR) = 0;
  WEB_SLOT add_NavigationStarting(void*, webToken*) = 0;
  WEB_SLOT remove_NavigationStarting(webToken) = 0;
  WEB_SLOT add_ContentLoading(void*, webToken*) = 0;
  WEB_SLOT remove_ContentLoading(webToken) = 0;
  WEB_SLOT add_SourceChanged(void*, webToken*) = 0;
  WEB_SLOT remove_SourceChanged(webToken) = 0;
  WEB_SLOT add_HistoryChanged(void*, webToken*) = 0;
  WEB_SLOT remove_HistoryChanged(webToken) = 0;
  // Slot 15: two getters and two navigation calls fill 3 to 6, then four add_ and remove_ pairs
  // fill 7 to 14.
  WEB_SLOT add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                                   webToken* token) = 0;  // 15
  WEB_SLOT remove_NavigationCompleted(webToken) = 0;
  WEB_SLOT add_FrameNavigationStarting(void*, webToken*) = 0;
  WEB_SLOT remove_FrameNavigationStarting(webToken) = 0;
  WEB_SLOT add_FrameNavigationCompleted(void*, webToken*) = 0;
  WEB_SLOT remove_FrameNavigationCompleted(webToken) = 0;
  WEB_SLOT add_ScriptDialogOpening(void*, webToken*) = 0;
  WEB_SLOT remove_ScriptDialogOpening(webToken) = 0;
  WEB_SLOT add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* handler,
                                   webToken* token) = 0;  // 23
  WEB_SLOT remove_PermissionRequested(webToken) = 0;
  // Tells of the runtime's processes failing, which no return value of another call would report
  // in time.
  WEB_SLOT add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                             webToken* token) = 0;  // 25
  WEB_SLOT remove_ProcessFailed(webToken) = 0;
  // Works only for documents created after the script was added, so the scripts have to go in
  // before Navigate. They run in the order they were added.
  WEB_SLOT AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) = 0;  // 27
  WEB_SLOT RemoveScriptToExecuteOnDocumentCreated(LPCWSTR) = 0;
  WEB_SLOT ExecuteScript(LPCWSTR, void*) = 0;
  WEB_SLOT CapturePreview(int32_t, void*, void*) = 0;
  WEB_SLOT Reload() = 0;
  // Slot 32 has the same signature as the next one, so swapping the two would compile. This one
  // parses its text as JSON, while the next delivers it to the page as a plain string.
  WEB_SLOT PostWebMessageAsJson(LPCWSTR) = 0;
  WEB_SLOT PostWebMessageAsString(LPCWSTR message) = 0;  // 33
  // Has to be registered before the page loads, or messages posted early by its scripts are lost.
  WEB_SLOT add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                  webToken* token) = 0;  // 34
  WEB_SLOT remove_WebMessageReceived(webToken) = 0;
  WEB_SLOT CallDevToolsProtocolMethod(LPCWSTR, LPCWSTR, void*) = 0;
  WEB_SLOT get_BrowserProcessId(UINT32*) = 0;
  WEB_SLOT get_CanGoBack(BOOL*) = 0;
  WEB_SLOT get_CanGoForward(BOOL*) = 0;
  WEB_SLOT GoBack() = 0;
  WEB_SLOT GoForward() = 0;
  WEB_SLOT GetDevToolsProtocolEventReceiver(LPCWSTR, void**) = 0;
  WEB_SLOT Stop() = 0;
  WEB_SLOT add_NewWindowRequested(void*, webToken*) = 0;
  WEB_SLOT remove_NewWindowRequested(webToken) = 0;
  WEB_SLOT add_DocumentTitleChanged(void*, webToken*) = 0;
  WEB_SLOT remove_DocumentTitleChanged(webToken) = 0;
  WEB_SLOT get_DocumentTitle(LPWSTR*) = 0;
  WEB_SLOT AddHostObjectToScript(LPCWSTR, void*) = 0;
  WEB_SLOT RemoveHostObjectFromScript(LPCWSTR) = 0;
  WEB_SLOT OpenDevToolsWindow() = 0;
  // Slot 52. The many unused slots since 34 are there only to bring the count to this point.
  WEB_SLOT add_ContainsFullScreenElementChanged(
      ICoreWebView2ContainsFullScreenElementChangedEventHandler* handler,
      webToken* token) = 0;  // 52
  WEB_SLOT remove_ContainsFullScreenElementChanged(webToken) = 0;
  WEB_SLOT get_ContainsFullScreenElement(BOOL*) = 0;
  // The last slot declared. The runtime's interface goes on after it, which does no harm because
  // we only call this object and never implement it; a further method needs every slot up to its
  // own.
  WEB_SLOT add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                                    webToken* token) = 0;  // 55
};

// ---- event arguments ----------------------------------------------------------------------

struct ICoreWebView2WebMessageReceivedEventArgs : IUnknown {
  static constexpr IID iid = {0x0f99a40c, 0xe962, 0x4207, {0x9e, 0x92, 0xe3, 0xd5, 0x42, 0xef, 0xf8, 0x49}};
  WEB_SLOT get_Source(LPWSTR*) = 0;
  WEB_SLOT get_WebMessageAsJson(LPWSTR*) = 0;
  // Fails when the page posted something other than a string, so the result has to be checked
  // before the pointer is read. On success the caller frees the string with coTaskMemFree.
  WEB_SLOT TryGetWebMessageAsString(LPWSTR* message) = 0;  // 5
};

// From runtime 113.0.1774.30.
struct ICoreWebView2WebMessageReceivedEventArgs2 : ICoreWebView2WebMessageReceivedEventArgs {
  static constexpr IID iid = {0x06fc7ab7, 0xc90c, 0x4297, {0x93, 0x89, 0x33, 0xca, 0x01, 0xcf, 0x6d, 0x5e}};
  // Slot 6 follows on from the parent's last, 5. Older runtimes refuse the query for this
  // interface, so plain string messages should not depend on it.
  WEB_SLOT get_AdditionalObjects(IUnknown** objects) = 0;  // 6
};

struct ICoreWebView2PermissionRequestedEventArgs : IUnknown {
  static constexpr IID iid = {0x973ae2ef, 0xff18, 0x4894, {0x8f, 0xb2, 0x3c, 0x75, 0x8f, 0x04, 0x68, 0x10}};
  WEB_SLOT get_Uri(LPWSTR*) = 0;
  // The kind is an enumeration in the runtime; int32_t has the same size, so the value arrives
  // whole.
  WEB_SLOT get_PermissionKind(int32_t* kind) = 0;  // 4
  WEB_SLOT get_IsUserInitiated(BOOL*) = 0;
  WEB_SLOT get_State(int32_t*) = 0;
  // Slot 7. The unused getters at 5 and 6 have to stay, or this call would land on
  // get_IsUserInitiated with a number in place of a pointer.
  WEB_SLOT put_State(int32_t state) = 0;  // 7
  WEB_SLOT GetDeferral(void**) = 0;
};

// The arguments below are received and passed over: no slot of theirs is called.
struct ICoreWebView2NavigationCompletedEventArgs : IUnknown {
  static constexpr IID iid = {0x30d68b7d, 0x20d9, 0x4752, {0xa9, 0xca, 0xec, 0x84, 0x48, 0xfb, 0xb5, 0xc1}};
  WEB_SLOT get_IsSuccess(BOOL*) = 0;
  WEB_SLOT get_WebErrorStatus(int32_t*) = 0;
  WEB_SLOT get_NavigationId(UINT64*) = 0;
};

struct ICoreWebView2ProcessFailedEventArgs : IUnknown {
  static constexpr IID iid = {0x8155a9a4, 0x1474, 0x4a86, {0x8c, 0xae, 0x15, 0x1b, 0x0f, 0xa6, 0xb8, 0xca}};
  WEB_SLOT get_ProcessFailedKind(int32_t*) = 0;
};

struct ICoreWebView2AcceleratorKeyPressedEventArgs : IUnknown {
  static constexpr IID iid = {0x9f760f8a, 0xfb79, 0x42be, {0x99, 0x90, 0x7b, 0x56, 0x90, 0x0f, 0xa9, 0xc7}};
  WEB_SLOT get_KeyEventKind(int32_t*) = 0;
  WEB_SLOT get_VirtualKey(UINT*) = 0;
  WEB_SLOT get_KeyEventLParam(INT*) = 0;
  // Slot 6: the void pointer stands for a structure the runtime fills in, so its real layout is
  // needed before this is called.
  WEB_SLOT get_PhysicalKeyStatus(void*) = 0;
  WEB_SLOT get_Handled(BOOL*) = 0;
  WEB_SLOT put_Handled(BOOL) = 0;
};

struct ICoreWebView2WebResourceRequestedEventArgs : IUnknown {
  static constexpr IID iid = {0x453e667f, 0x12c7, 0x49d4, {0xbe, 0x6d, 0xdd, 0xbe, 0x79, 0x56, 0xf5, 0x7a}};
  WEB_SLOT get_Request(void**) = 0;
  WEB_SLOT get_Response(void**) = 0;
  WEB_SLOT put_Response(void*) = 0;
  WEB_SLOT GetDeferral(void**) = 0;
  WEB_SLOT get_ResourceContext(int32_t*) = 0;
};

#undef WEB_SLOT

// The runtime DLL's creation export (undocumented; its shape as the public reimplementations of
// the loader agree on it): always TRUE first, 0 for an installed runtime, the user data folder,
// the options (as IUnknown) and the completion.
using createWebViewEnvironment = HRESULT(STDMETHODCALLTYPE*)(
    BOOL, int32_t runtimeType, LPCWSTR userDataFolder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* completed);
