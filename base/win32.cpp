// Win32 functions resolved by name on first use (see win32.h).
#include "win32.h"

#include <cstddef>
#include <iterator>

#include "base/text.h"

// Each wrapper passes its arguments through to the Win32 function it names, and our own records
// reach Windows by pointer cast, not by copying. That only works while each mirror matches its
// Win32 structure byte for byte, so these checks stop the build when one drifts. A wrapper looks
// its function up through resolveProc, keeps the address, converts record pointers with win() and
// calls it, or returns a failure value when the lookup gave null. The 80 bytes here hold for
// 64-bit pointers only, so a 32-bit build stops at this line.
static_assert(sizeof(wndClassEx) == sizeof(WNDCLASSEXW) && sizeof(wndClassEx) == 80);
// Equal size would not reveal two pointer fields in the wrong order, so the position of a late
// field is compared as well.
static_assert(offsetof(wndClassEx, className) == offsetof(WNDCLASSEXW, lpszClassName));
// On 64-bit, pt runs from byte 36 to 44 and private_ fills the rest up to 48, a size that 8-byte
// alignment demands anyway.
static_assert(sizeof(msg) == sizeof(MSG) && offsetof(msg, pt) == offsetof(MSG, pt));
static_assert(sizeof(rect) == sizeof(RECT) && sizeof(point) == sizeof(POINT));
static_assert(sizeof(paintStruct) == sizeof(PAINTSTRUCT) &&
              offsetof(paintStruct, reserved) == offsetof(PAINTSTRUCT, rgbReserved));
static_assert(sizeof(bitmapInfoHeader) == sizeof(BITMAPINFOHEADER) && sizeof(bitmapInfoHeader) == 40);
static_assert(sizeof(lastInputInfo) == sizeof(LASTINPUTINFO) && sizeof(lastInputInfo) == 8);

// The module handle is never freed: the reference taken here keeps the DLL loaded, so the
// addresses that the wrappers hold stay valid until the process ends.
void* resolveProc(const wchar_t* dll, const char* name) {
  // Windows 8, and Windows 7 with KB2533623, know this flag; the saver needs Windows 10.
  HMODULE module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(module, name));
}

// Declares fn, the function's address in dll with the type of the Win32 declaration, looked up
// once on the first call (a function-local static is initialised once, even across threads).
#define RESOLVE(dll, name) \
  static const auto fn = reinterpret_cast<decltype(&::name)>(resolveProc(dll, #name))

namespace {
// Bare file names without a path, so the search flag in resolveProc alone decides which directory
// they come from.
const wchar_t* const user32 = L"user32.dll";
const wchar_t* const gdi32 = L"gdi32.dll";
const wchar_t* const kernel32 = L"kernel32.dll";
const wchar_t* const ole32 = L"ole32.dll";
const wchar_t* const advapi32 = L"advapi32.dll";

// Our mirrors are layout-identical to the Win32 records (checked above).
const WNDCLASSEXW* win(const wndClassEx* c) { return reinterpret_cast<const WNDCLASSEXW*>(c); }
// Only the pointer type changes, so what Windows writes lands directly in the caller's record.
MSG* win(msg* m) { return reinterpret_cast<MSG*>(m); }
const MSG* win(const msg* m) { return reinterpret_cast<const MSG*>(m); }
RECT* win(rect* r) { return reinterpret_cast<RECT*>(r); }
POINT* win(point* p) { return reinterpret_cast<POINT*>(p); }
PAINTSTRUCT* win(paintStruct* p) { return reinterpret_cast<PAINTSTRUCT*>(p); }
const PAINTSTRUCT* win(const paintStruct* p) { return reinterpret_cast<const PAINTSTRUCT*>(p); }
// BITMAPINFO is larger than the 40-byte header behind this pointer, so nothing may read its colour
// entries through it.
const BITMAPINFO* win(const bitmapInfoHeader* h) { return reinterpret_cast<const BITMAPINFO*>(h); }
LASTINPUTINFO* win(lastInputInfo* i) { return reinterpret_cast<LASTINPUTINFO*>(i); }
// A null pointer stays null, which InvalidateRect callers use to mean the whole client area.
const RECT* win(const rect* r) { return reinterpret_cast<const RECT*>(r); }
}  // namespace

// Fetches the text into a fixed buffer and trims its line ending: "Access is denied." arrives with
// CR LF as 19 characters and leaves as 17.
std::string systemMessage(DWORD code) {
  wchar_t text[512];
  // Inserts are ignored because no arguments are passed; a placeholder such as %1 stays in the
  // text as it is.
  DWORD length = sys::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, code, 0, text, DWORD(std::size(text)), nullptr);
  while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n')) length--;
  // Reached for an unknown code and also when FormatMessageW itself cannot be found. The code
  // prints as unsigned decimal, so 0x80004005 gives "winapi error #2147500037".
  if (length == 0) return "winapi error #" + std::to_string(code);
  // Trimming only lowered length and left the CR in the buffer; the copy puts a terminator where
  // utf8FromWide must stop.
  return utf8FromWide(std::wstring(text, length).c_str());
}

namespace sys {

ATOM RegisterClassExW(const wndClassEx* windowClass) {
  // The leading :: in the macro picks the Win32 declaration, not the wrapper of the same name. A
  // failed lookup is kept too: fn stays null and is not tried again.
  RESOLVE(user32, RegisterClassExW);
  return fn ? fn(win(windowClass)) : 0;
}

HWND CreateWindowExW(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* param) {
  RESOLVE(user32, CreateWindowExW);
  return fn ? fn(exStyle, className, title, style, x, y, width, height, parent, menu, instance,
                 param)
            : nullptr;
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  RESOLVE(user32, DefWindowProcW);
  return fn ? fn(hwnd, message, wParam, lParam) : 0;
}

BOOL GetMessageW(msg* message, HWND hwnd, UINT filterMin, UINT filterMax) {
  RESOLVE(user32, GetMessageW);
  // -1 is GetMessageW's own error value. It is not zero, so a loop must test for > 0, as pump
  // does, or it would spin here.
  return fn ? fn(win(message), hwnd, filterMin, filterMax) : -1;
}

BOOL TranslateMessage(const msg* message) {
  RESOLVE(user32, TranslateMessage);
  return fn ? fn(win(message)) : FALSE;
}

LRESULT DispatchMessageW(const msg* message) {
  RESOLVE(user32, DispatchMessageW);
  return fn ? fn(win(message)) : 0;
}

void PostQuitMessage(int exitCode) {
  RESOLVE(user32, PostQuitMessage);
  if (fn) fn(exitCode);
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  RESOLVE(user32, PostMessageW);
  return fn ? fn(hwnd, message, wParam, lParam) : FALSE;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT milliseconds, TIMERPROC callback) {
  RESOLVE(user32, SetTimer);
  // With a null callback the timer arrives as WM_TIMER in the window procedure, which is how the
  // arming timer reaches onTimer.
  return fn ? fn(hwnd, id, milliseconds, callback) : 0;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  RESOLVE(user32, KillTimer);
  return fn ? fn(hwnd, id) : FALSE;
}

BOOL InvalidateRect(HWND hwnd, const rect* area, BOOL erase) {
  RESOLVE(user32, InvalidateRect);
  return fn ? fn(hwnd, win(area), erase) : FALSE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  RESOLVE(user32, SetCursor);
  return fn ? fn(cursor) : nullptr;
}

BOOL EnumDisplayMonitors(HDC dc, const rect* clip, MONITORENUMPROC callback, LPARAM data) {
  RESOLVE(user32, EnumDisplayMonitors);
  // The callback runs for each monitor before this returns, so runSaver can read the collected
  // list straight afterwards.
  return fn ? fn(dc, win(clip), callback, data) : FALSE;
}

BOOL GetClientRect(HWND hwnd, rect* area) {
  RESOLVE(user32, GetClientRect);
  // On failure area is left untouched, so the caller should initialise it; runPreview starts from
  // an empty rect.
  return fn ? fn(hwnd, win(area)) : FALSE;
}

int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  RESOLVE(user32, MessageBoxW);
  return fn ? fn(owner, text, caption, type) : 0;
}

HDC BeginPaint(HWND hwnd, paintStruct* paint) {
  RESOLVE(user32, BeginPaint);
  return fn ? fn(hwnd, win(paint)) : nullptr;
}

BOOL EndPaint(HWND hwnd, const paintStruct* paint) {
  RESOLVE(user32, EndPaint);
  return fn ? fn(hwnd, win(paint)) : FALSE;
}

BOOL SetForegroundWindow(HWND hwnd) {
  RESOLVE(user32, SetForegroundWindow);
  return fn ? fn(hwnd) : FALSE;
}

BOOL SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT context) {
  RESOLVE(user32, SetProcessDpiAwarenessContext);
  // FALSE on a Windows without this function makes becomeDpiAware fall back to SetProcessDPIAware.
  return fn ? fn(context) : FALSE;
}

BOOL SetProcessDPIAware() {
  RESOLVE(user32, SetProcessDPIAware);
  return fn ? fn() : FALSE;
}

BOOL GetLastInputInfo(lastInputInfo* info) {
  RESOLVE(user32, GetLastInputInfo);
  return fn ? fn(win(info)) : FALSE;
}

BOOL GetCursorPos(point* position) {
  RESOLVE(user32, GetCursorPos);
  return fn ? fn(win(position)) : FALSE;
}

// The three below are read only for the log, which shows their error: one that cannot be found
// says so rather than leave an older error behind.
HDESK GetThreadDesktop(DWORD threadId) {
  RESOLVE(user32, GetThreadDesktop);
  // The lookup happens only on the first call, so later calls must set the error themselves.
  if (!fn) SetLastError(ERROR_PROC_NOT_FOUND);
  return fn ? fn(threadId) : nullptr;
}

BOOL GetUserObjectInformationW(HANDLE object, int index, void* info, DWORD size, DWORD* needed) {
  RESOLVE(user32, GetUserObjectInformationW);
  if (!fn) SetLastError(ERROR_PROC_NOT_FOUND);
  // size and needed count bytes, not characters. When the function is missing, needed is not
  // written, and the error set above ends desktopPart's retry loop.
  return fn ? fn(object, index, info, size, needed) : FALSE;
}

BOOL SystemParametersInfoW(UINT action, UINT param, void* value, UINT winIni) {
  RESOLVE(user32, SystemParametersInfoW);
  if (!fn) SetLastError(ERROR_PROC_NOT_FOUND);
  return fn ? fn(action, param, value, winIni) : FALSE;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  RESOLVE(gdi32, CreateSolidBrush);
  return fn ? fn(colour) : nullptr;
}

int SetStretchBltMode(HDC dc, int mode) {
  RESOLVE(gdi32, SetStretchBltMode);
  return fn ? fn(dc, mode) : 0;
}

BOOL SetBrushOrgEx(HDC dc, int x, int y, point* previous) {
  RESOLVE(gdi32, SetBrushOrgEx);
  return fn ? fn(dc, x, y, win(previous)) : FALSE;
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits,
                  const bitmapInfoHeader* info, UINT usage, DWORD rop) {
  RESOLVE(gdi32, StretchDIBits);
  return fn ? fn(dc, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, bits,
                 win(info), usage, rop)
            : 0;
}

HMODULE GetModuleHandleW(const wchar_t* name) {
  RESOLVE(kernel32, GetModuleHandleW);
  return fn ? fn(name) : nullptr;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  RESOLVE(kernel32, TerminateProcess);
  // Ending the current process does not return on success; FALSE lets end() go on to std::_Exit.
  return fn ? fn(process, exitCode) : FALSE;
}

DWORD GetModuleFileNameW(HMODULE module, wchar_t* path, DWORD size) {
  RESOLVE(kernel32, GetModuleFileNameW);
  return fn ? fn(module, path, size) : 0;
}

DWORD GetFileAttributesW(const wchar_t* path) {
  RESOLVE(kernel32, GetFileAttributesW);
  // Zero would read as an existing file with no attributes set, so the fallback is the documented
  // failure value.
  return fn ? fn(path) : INVALID_FILE_ATTRIBUTES;
}

BOOL SetEnvironmentVariableW(const wchar_t* name, const wchar_t* value) {
  RESOLVE(kernel32, SetEnvironmentVariableW);
  return fn ? fn(name, value) : FALSE;
}

ULONGLONG GetTickCount64() {
  RESOLVE(kernel32, GetTickCount64);
  return fn ? fn() : 0;
}

DWORD FormatMessageW(DWORD flags, const void* source, DWORD id, DWORD language, wchar_t* buffer,
                     DWORD size, va_list* arguments) {
  RESOLVE(kernel32, FormatMessageW);
  return fn ? fn(flags, source, id, language, buffer, size, arguments) : 0;
}

HRESULT CoInitializeEx(void* reserved, DWORD flags) {
  RESOLVE(ole32, CoInitializeEx);
  // Must be a failing HRESULT, since 0 is S_OK.
  return fn ? fn(reserved, flags) : E_NOTIMPL;
}

LSTATUS RegOpenKeyExW(HKEY root, const wchar_t* path, DWORD options, REGSAM access, HKEY* key) {
  RESOLVE(advapi32, RegOpenKeyExW);
  // Registry functions return their error code directly, and 0 would mean success with key never
  // filled in.
  return fn ? fn(root, path, options, access, key) : LSTATUS(ERROR_PROC_NOT_FOUND);
}

LSTATUS RegQueryValueExW(HKEY key, const wchar_t* name, DWORD* reserved, DWORD* type, BYTE* data,
                         DWORD* size) {
  RESOLVE(advapi32, RegQueryValueExW);
  return fn ? fn(key, name, reserved, type, data, size) : LSTATUS(ERROR_PROC_NOT_FOUND);
}

LSTATUS RegCloseKey(HKEY key) {
  RESOLVE(advapi32, RegCloseKey);
  return fn ? fn(key) : LSTATUS(ERROR_PROC_NOT_FOUND);
}

}  // namespace sys
