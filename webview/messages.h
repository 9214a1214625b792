// What the print page tells the web view host (chrome.webview.postMessage) that the host acts
// on: its first frame drawn, and a browser that gives it no WebGL 2. The page sends these very
// strings (its HOST_MESSAGES); a page test reads them from here and fails where the page sends
// another, so that neither side can change one alone.
#pragma once
#include <string>

inline const std::wstring firstFrameMessage = L"first frame";
inline const std::wstring noWebGl2Message = L"This print needs WebGL 2.";
