// What the saver host's modes share: the window class, window creation, the window procedure
// and message loop, the process-wide flags and the screens list, and ending the process.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "base/win32.h"

struct webView;  // made by the web view host

// One saver window, in monitor order. web stays null until the web view host gives it one.
struct screen {
  HWND hwnd;
  webView* web;
};

// Empty outside saver mode: the window procedure tells saver from preview mode by it.
extern std::vector<screen> screens;

// Set once, never cleared: windows without a web view paint the still picture.
extern bool stillMode;

// 0 until the arming timer fires, then 1. Read by the input watcher's thread too.
extern std::atomic<int32_t> armed;

void registerClass();
HWND createWindow(uintptr_t exStyle, uintptr_t style, int32_t left, int32_t top, int32_t width,
                  int32_t height, HWND parent);
void pump();

// Logs message as one line and terminates the process with exit code 0, tearing nothing down.
[[noreturn]] void end(const char* message);

void runSaver();

// Paints the still picture into the whole client area, inside its own BeginPaint and EndPaint.
void paintStill(HWND hwnd);
