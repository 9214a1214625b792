// The Win32 functions the saver host calls, each reached by name on its first call.
//
// No user32, gdi32, ole32 or advapi32 import is linked into the program: every function below
// is looked up with GetProcAddress the first time it is called, from a DLL loaded out of the
// Windows system directory only (never the program's folder or the search path, where a
// planted DLL could wait). If a function cannot be found, its wrapper returns the failure
// value given beside it instead of calling through a null pointer.
//
// The wrappers keep the Win32 names and signatures, inside namespace sys, so that a call reads
// as the documented function does; the records that mirror Win32 structures are ours.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <objbase.h>  // CoInitializeEx and COINIT_APARTMENTTHREADED

#include <cstdint>
#include <string>

#include "base/log.h"  // rect, point

// Mirrors WNDCLASSEXW.
struct wndClassEx {
  uint32_t size;
  uint32_t style;
  WNDPROC wndProc;
  int32_t clsExtra;
  int32_t wndExtra;
  HINSTANCE instance;
  HICON icon;
  HCURSOR cursor;
  HBRUSH background;
  const wchar_t* menuName;
  const wchar_t* className;
  HICON iconSm;
};

// Mirrors MSG.
struct msg {
  HWND hwnd;
  uint32_t message;
  WPARAM wParam;
  LPARAM lParam;
  uint32_t time;
  point pt;
  uint32_t private_;  // "private" in the Win32 header; a keyword here
};

// Mirrors PAINTSTRUCT.
struct paintStruct {
  HDC hdc;
  BOOL erase;
  rect rcPaint;
  BOOL restore;
  BOOL incUpdate;
  uint8_t reserved[32];
};

// Mirrors BITMAPINFOHEADER; passed alone as the whole BITMAPINFO of a 32-bit BI_RGB bitmap,
// which has no colour table.
struct bitmapInfoHeader {
  uint32_t size;
  int32_t width;
  int32_t height;
  uint16_t planes;
  uint16_t bits;
  uint32_t compression;
  uint32_t sizeImage;
  int32_t xppm;
  int32_t yppm;
  uint32_t used;
  uint32_t needed;
};

// Mirrors LASTINPUTINFO; size must be 8.
struct lastInputInfo {
  uint32_t size;
  uint32_t time;
};

// Looks up name in dll (loaded from the system directory); null when either is missing.
void* resolveProc(const wchar_t* dll, const char* name);

// The system's text for a Win32 error or an HRESULT, e.g. "Access is denied.".
std::string systemMessage(DWORD code);

namespace sys {

// user32.dll
ATOM RegisterClassExW(const wndClassEx* windowClass);
HWND CreateWindowExW(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* param);
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL GetMessageW(msg* message, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const msg* message);
LRESULT DispatchMessageW(const msg* message);
void PostQuitMessage(int exitCode);
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT milliseconds, TIMERPROC callback);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
BOOL InvalidateRect(HWND hwnd, const rect* area, BOOL erase);
HCURSOR SetCursor(HCURSOR cursor);
BOOL EnumDisplayMonitors(HDC dc, const rect* clip, MONITORENUMPROC callback, LPARAM data);
BOOL GetClientRect(HWND hwnd, rect* area);
int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
HDC BeginPaint(HWND hwnd, paintStruct* paint);
BOOL EndPaint(HWND hwnd, const paintStruct* paint);
BOOL SetForegroundWindow(HWND hwnd);
BOOL SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT context);  // Windows 10 1703
BOOL SetProcessDPIAware();                                          // Windows Vista
BOOL GetLastInputInfo(lastInputInfo* info);
BOOL GetCursorPos(point* position);
HDESK GetThreadDesktop(DWORD threadId);
BOOL GetUserObjectInformationW(HANDLE object, int index, void* info, DWORD size, DWORD* needed);
BOOL SystemParametersInfoW(UINT action, UINT param, void* value, UINT winIni);

// gdi32.dll
HBRUSH CreateSolidBrush(COLORREF colour);
int SetStretchBltMode(HDC dc, int mode);
BOOL SetBrushOrgEx(HDC dc, int x, int y, point* previous);
int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits,
                  const bitmapInfoHeader* info, UINT usage, DWORD rop);

// kernel32.dll
HMODULE GetModuleHandleW(const wchar_t* name);
BOOL TerminateProcess(HANDLE process, UINT exitCode);
DWORD GetModuleFileNameW(HMODULE module, wchar_t* path, DWORD size);
DWORD GetFileAttributesW(const wchar_t* path);
BOOL SetEnvironmentVariableW(const wchar_t* name, const wchar_t* value);
ULONGLONG GetTickCount64();
DWORD FormatMessageW(DWORD flags, const void* source, DWORD id, DWORD language,
                     wchar_t* buffer, DWORD size, va_list* arguments);

// ole32.dll
HRESULT CoInitializeEx(void* reserved, DWORD flags);

// advapi32.dll
LSTATUS RegOpenKeyExW(HKEY root, const wchar_t* path, DWORD options, REGSAM access, HKEY* key);
LSTATUS RegQueryValueExW(HKEY key, const wchar_t* name, DWORD* reserved, DWORD* type,
                         BYTE* data, DWORD* size);
LSTATUS RegCloseKey(HKEY key);

}  // namespace sys
