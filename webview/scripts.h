// The three scripts the web view host adds to every document it loads, in this order, before any
// script of the page runs. Their text is built into the program from webview/scripts/*.js (UTF-8,
// the files' exact bytes), the same files the page tests run in Chromium.
#pragma once
#include <string_view>

// window.external.invoke(message) posts the message to the host.
extern const std::string_view externalShimScript;
// Holds the page's animation frames to about 30 a second, dropping no callback.
extern const std::string_view frameLimiterScript;
// Every 3000 ms posts "frames N, title "...", WxH at Rx, body.classes"; added only with a log open.
extern const std::string_view diagnosticReporterScript;
