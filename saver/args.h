// The screen-saver command line: /s runs the saver, /p HWND draws the preview into a window of
// the Screen Saver Settings dialog, /c [HWND] (or nothing at all) opens the settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct parsedArgs {
  char mode;      // 'c' settings, 'p' preview, 's' saver
  uint64_t hwnd;  // the parent or owner window; 0 when absent or unreadable
};

// Takes the arguments without the program's own path.
parsedArgs parseArgs(const std::vector<std::string>& args);
