// The web view host as the saver host sees it (Windows only): the start-up preparation, the
// runtime's version, and one web view per saver window.
#pragma once

#include <string>

#include "base/win32.h"
#include "webview/runtime.h"

// Done first thing in every mode: COM on this thread as a single-threaded apartment (the UI
// thread from then on), and the WebView2 environment overrides neutralised.
void prepareWebHost();

// Sets or removes the WEBVIEW2_ variables that would let the user's environment steer the
// runtime (another browser folder, extra arguments, a debugger pipe or a wait for a debugger,
// a channel, a data folder).
void neutraliseOverrides();

// The installed runtime found through the registry, with its folder (for creating web views).
foundRuntime findInstalledRuntime();

struct browserVersion {
  std::string version;  // empty when no usable runtime is installed
  std::string error;    // a registry failure that stopped the search
};

// Our own version of the loader's query of that name: the version text of the runtime the
// saver would use, e.g. "120.0.2210.91" or "121.0.2277.4 beta".
browserVersion GetAvailableCoreWebView2BrowserVersionString();

struct webView;

// Makes a web view filling the window's client area, or returns null when it cannot (logged
// with the screen index). Pumps the UI thread's messages while it waits for the runtime, for
// at most 10 s, and less for a later screen once the first has waited long: from the first
// call on, screen i waits no later than 10 s + i seconds.
webView* embedWeb(HWND hwnd, int screenIndex);

// Posted to a saver window whose web view was given up after it was made (its browser process
// exited, its page cannot draw or never drew): the window forgets it and paints the still
// picture. The control is already closed by then.
constexpr UINT webDroppedMessage = WM_APP + 1;

// Starts loading url in the web view and returns at once. A navigation that has not completed
// 10 s later, or a page that has not reported its first frame 30 s later, is given up
// (webDroppedMessage).
void navigateWeb(webView* web, const std::string& url);

// Fits the web view to its window's current client area.
void resizeWeb(webView* web);
