// One web view per saver window.
//
// The web view host itself (the runtime's environment and controller, the scripts, the events)
// is not built yet. Until it is, no window gets a web view: embedWeb logs that and returns
// none, so saver mode falls back to the still picture for every screen, exactly as it does
// when a real creation fails. navigateWeb and resizeWeb are then never reached.
#include "saver/log.h"
#include "webview/host.h"

webView* embedWeb(HWND, int screenIndex) {
  logf("web view %d failed: %v", screenIndex, errorValue{"the web view host is not built yet"});
  return nullptr;
}

void navigateWeb(webView*, const std::string&) {}

void resizeWeb(webView*) {}
