// Finding the installed WebView2 runtime, without Microsoft's loader.
//
// The runtime's installer records each release channel's folder under
// Software\Microsoft\EdgeUpdate\ClientState\{channel GUID}, value "EBWebView", in the 32-bit
// registry view, for the machine (HKLM) or the user (HKCU). The folder's last element is the
// runtime's version. We take the first channel, in the order stable, beta, dev, canary, whose
// folder is readable, new enough and really holds the browser DLL.
//
// The registry and the file system are reached through runtimeLookups, so the search itself
// is portable and tested without Windows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// A runtime's version: major, minor, patch, build.
struct runtimeVersion {
  int32_t parts[4];
};

// The oldest runtime we accept; also the target version we ask the runtime for.
constexpr runtimeVersion minimumRuntime = {{86, 0, 616, 0}};
constexpr const char* minimumRuntimeText = "86.0.616.0";

// Reads a folder name such as "120.0.2210.91" or "120.0.99 beta" (the label is dropped).
// At most four parts, each a decimal 32-bit signed integer; missing parts count as 0.
bool parseRuntimeVersion(std::string_view name, runtimeVersion& version);

// Negative, zero or positive as a is older than, equal to or newer than b.
int compareRuntimeVersions(const runtimeVersion& a, const runtimeVersion& b);

std::string runtimeVersionText(const runtimeVersion& version);

enum class registryHive { localMachine, currentUser };

// What reading one channel's "EBWebView" value gave.
struct registryFolder {
  enum { found, absent, failed } status;
  std::string text;  // the folder when found, the error's text when failed
};

struct runtimeLookups {
  // Opens hive\keyPath for reading (32-bit view) and reads its string value "EBWebView".
  // A missing key or value, or an empty string, is absent; any other failure is failed.
  std::function<registryFolder(registryHive hive, const std::string& keyPath)> readFolder;
  std::function<bool(const std::string& path)> fileExists;
  // The folder of the program's own executable: relative runtime folders count from there.
  std::string programFolder;
};

struct foundRuntime {
  std::string version;  // "120.0.2210.91", or "120.0.2210.91 beta"; empty when none was found
  std::string folder;   // the runtime's folder, made absolute
  std::string error;    // why the search stopped; empty when it did not
};

foundRuntime findRuntime(const runtimeLookups& lookups);

// The full path of the browser DLL inside a runtime's folder.
std::string browserDllPath(const std::string& runtimeFolder);

// The WebView2 user data folder: localAppData\Orvalen Divoz\WebView2 with doubled separators
// and "." elements removed; the relative Orvalen Divoz\WebView2 when localAppData is empty.
std::string userDataFolder(std::string_view localAppData);
