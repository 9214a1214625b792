// The start-up preparation and the version query, on the real registry and file system.
#include "webview/host.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "base/text.h"
#include "webview/com_win.h"

namespace {

// Keeps the user's environment from steering the WebView2 runtime and gives the portable runtime
// search its real Windows lookups. findInstalledRuntime passes readFolder, fileExists and the
// program's folder to findRuntime, and the version query keeps two fields of the answer.
// readFolder opens a key and leaves the value to readValue; both turn failures into text through
// systemMessage. Nothing is cached, so each call searches the registry again. prepareWebHost has
// to run before an environment is created, or the variables are still in force.
struct environmentOverride {
  const wchar_t* name;
  const wchar_t* value;  // null: the variable is removed
};

const environmentOverride overrides[] = {
    {L"WEBVIEW2_PIPE_FOR_SCRIPT_DEBUGGER", L""},
    {L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", L""},
    {L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", L"0"},
    {L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", L""},
    {L"WEBVIEW2_USER_DATA_FOLDER", L""},
    // Set to anything, it makes every page wait for a script debugger that never comes.
    {L"WEBVIEW2_WAIT_FOR_SCRIPT_DEBUGGER", nullptr},
};

// These two codes let the search go on to the next hive or channel; any other failure ends it with
// an error.
bool missing(LSTATUS status) {
  return status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND;
}

// Reads the string value "EBWebView" of the key; the caller closes the key.
registryFolder readValue(HKEY key) {
  std::vector<BYTE> data(520);
  DWORD type = 0;
  LSTATUS status;
  while (true) {
    // Goes in as the buffer's capacity and comes back as the byte count, so it is set afresh on
    // every pass.
    DWORD size = DWORD(data.size());
    status = sys::RegQueryValueExW(key, L"EBWebView", nullptr, &type, data.data(), &size);
    if (status == ERROR_MORE_DATA) {
      data.resize(size + sizeof(wchar_t));
      continue;
    }
    data.resize(size);
    break;
  }
  if (missing(status)) return {registryFolder::absent, ""};
  if (status != ERROR_SUCCESS) return {registryFolder::failed, systemMessage(DWORD(status))};
  if (type != REG_SZ && type != REG_EXPAND_SZ)
    return {registryFolder::failed, "unexpected key value type"};
  // A registry string may lack its terminator or carry several, so the length comes from the byte
  // count. An odd last byte is dropped: 27 bytes give 13 units.
  std::u16string text(data.size() / 2, u'\0');
  std::copy(data.begin(), data.begin() + text.size() * 2, reinterpret_cast<BYTE*>(text.data()));
  while (!text.empty() && text.back() == u'\0') text.pop_back();
  if (text.empty()) return {registryFolder::absent, ""};
  return {registryFolder::found, utf8FromUtf16(text)};
}

registryFolder readFolder(registryHive hive, const std::string& keyPath) {
  HKEY root = hive == registryHive::localMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  HKEY key = nullptr;
  LSTATUS status = sys::RegOpenKeyExW(root, wideFromUtf8(keyPath).c_str(), 0,
                                      KEY_READ | KEY_WOW64_32KEY, &key);
  if (missing(status)) return {registryFolder::absent, ""};
  if (status != ERROR_SUCCESS) return {registryFolder::failed, systemMessage(DWORD(status))};
  registryFolder folder = readValue(key);
  sys::RegCloseKey(key);
  return folder;
}

bool fileExists(const std::string& path) {
  DWORD attributes = sys::GetFileAttributesW(wideFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string programFolder() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    DWORD length = sys::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (length == 0) return "";
    // A truncated path returns the full buffer size, so only a strictly smaller length proves that
    // the whole path fitted.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // truncated: try again with room to spare
  }
  // The separator goes too: "C:\Saver\a.scr" gives "C:\Saver", and joinFolder puts one back.
  size_t slash = path.find_last_of(L"\\/");
  return utf8FromWide(path.substr(0, slash == std::wstring::npos ? 0 : slash).c_str());
}

}  // namespace

void neutraliseOverrides() {
  for (const environmentOverride& o : overrides) sys::SetEnvironmentVariableW(o.name, o.value);
}

void prepareWebHost() {
  // Not fatal if it fails, and nothing is logged: the log is not open yet.
  sys::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  neutraliseOverrides();
}

foundRuntime findInstalledRuntime() {
  return findRuntime({readFolder, fileExists, programFolder()});
}

browserVersion GetAvailableCoreWebView2BrowserVersionString() {
  foundRuntime runtime = findInstalledRuntime();
  return {runtime.version, runtime.error};
}
