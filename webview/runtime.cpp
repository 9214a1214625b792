// The runtime search (see runtime.h).
#include "runtime.h"

#include <cstddef>

namespace {

// Picks the WebView2 runtime to use and builds the paths that depend on it. findRuntime walks the
// channels and hives in a fixed order, reads a folder through the lookups, takes the version from
// the folder's last element and accepts the first candidate that passes the version and file
// checks. It joins the DLL path from the same constant as browserDllPath, so the file checked is
// the file loaded later. The functions share no changing state.
struct releaseChannel {
  const char* name;  // added to the version text; empty for stable
  const char* guid;
};

const releaseChannel channels[] = {
    {"", "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"},
    {"beta", "{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}"},
    {"dev", "{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}"},
    {"canary", "{65C35B14-6C1D-4122-AC46-7148CC9D6497}"},
};

const char* const clientStateKey = "Software\\Microsoft\\EdgeUpdate\\ClientState\\";
const char* const browserDll = "EBWebView\\x64\\EmbeddedBrowserWebView.dll";

bool separator(char c) { return c == '\\' || c == '/'; }

bool parseInt32(std::string_view text, int32_t& value) {
  if (text.empty()) return false;
  bool negative = text[0] == '-';
  if (text[0] == '-' || text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  int64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    // Checked after every digit, so the 64-bit value cannot overflow however long the text is. One
    // above INT32_MAX is let through because -2147483648 needs it.
    if (magnitude > int64_t(INT32_MAX) + 1) return false;
  }
  int64_t result = negative ? -magnitude : magnitude;
  // Refuses +2147483648, which the loop let pass for the negative case.
  if (result > INT32_MAX) return false;
  value = int32_t(result);
  return true;
}

std::string lastElement(std::string_view folder) {
  while (!folder.empty() && separator(folder.back())) folder.remove_suffix(1);
  // Walks back to a separator or a drive's colon: "C:\Edge\120.0.2210.91\" and "C:120.0.2210.91"
  // both give "120.0.2210.91".
  size_t start = folder.size();
  while (start > 0 && !separator(folder[start - 1]) && folder[start - 1] != ':') start--;
  return std::string(folder.substr(start));
}

// A folder that names a drive or a share stands alone; anything else is relative.
bool absoluteFolder(std::string_view folder) {
  return (folder.size() >= 2 && folder[1] == ':') || (!folder.empty() && separator(folder[0]));
}

std::string joinFolder(std::string folder, std::string_view name) {
  if (!folder.empty() && !separator(folder.back())) folder += '\\';
  return folder + std::string(name);
}

}  // namespace

bool parseRuntimeVersion(std::string_view name, runtimeVersion& version) {
  size_t space = name.find(' ');
  if (space != std::string_view::npos && space != 0) name = name.substr(0, space);
  runtimeVersion parsed = {{0, 0, 0, 0}};
  size_t count = 0;
  while (true) {
    size_t dot = name.find('.');
    // The count is tested first, so a fifth part is refused before it could be written past the
    // array. A trailing dot fails too, as an empty part.
    if (count == 4 || !parseInt32(name.substr(0, dot), parsed.parts[count])) return false;
    count++;
    if (dot == std::string_view::npos) break;
    name.remove_prefix(dot + 1);
  }
  // Written only on full success: a refused name leaves the caller's version untouched.
  version = parsed;
  return true;
}

int compareRuntimeVersions(const runtimeVersion& a, const runtimeVersion& b) {
  for (int i = 0; i < 4; i++)
    if (a.parts[i] != b.parts[i]) return a.parts[i] < b.parts[i] ? -1 : 1;
  return 0;
}

std::string runtimeVersionText(const runtimeVersion& version) {
  return std::to_string(version.parts[0]) + "." + std::to_string(version.parts[1]) + "." +
         std::to_string(version.parts[2]) + "." + std::to_string(version.parts[3]);
}

foundRuntime findRuntime(const runtimeLookups& lookups) {
  for (const releaseChannel& channel : channels) {
    // The machine's copy comes before the user's within one channel, but a user's stable runtime
    // still comes before a machine-wide beta, even a newer one.
    for (registryHive hive : {registryHive::localMachine, registryHive::currentUser}) {
      registryFolder value = lookups.readFolder(hive, std::string(clientStateKey) + channel.guid);
      // A failed read ends the whole search, although a later channel might have answered; an
      // absent or unsuitable folder only moves it on.
      if (value.status == registryFolder::failed) return {"", "", value.text};
      if (value.status == registryFolder::absent || value.text.empty()) continue;

      runtimeVersion version;
      if (!parseRuntimeVersion(lastElement(value.text), version)) continue;
      if (compareRuntimeVersions(version, minimumRuntime) < 0) continue;

      std::string folder = absoluteFolder(value.text)
                               ? value.text
                               : joinFolder(lookups.programFolder, value.text);
      if (!lookups.fileExists(joinFolder(folder, browserDll))) continue;

      std::string text = runtimeVersionText(version);
      if (*channel.name) text += std::string(" ") + channel.name;
      return {text, folder, ""};
    }
  }
  return {"", "", ""};
}

std::string browserDllPath(const std::string& runtimeFolder) {
  return joinFolder(runtimeFolder, browserDll);
}

std::string userDataFolder(std::string_view localAppData) {
  std::string path = localAppData.empty() ? std::string() : std::string(localAppData) + "\\";
  path += "Orvalen Divoz\\WebView2";
  // A leading separator (or two, for a share) is kept; elsewhere doubled ones go.
  std::string clean;
  size_t start = 0;
  while (start < 2 && separator(path[start])) clean += '\\', start++;
  std::string_view rest = std::string_view(path).substr(start);
  while (!rest.empty()) {
    size_t end = 0;
    while (end < rest.size() && !separator(rest[end])) end++;
    std::string_view element = rest.substr(0, end);
    // Doubled separators show up as empty elements, so "C:\a\\.\b" becomes "C:\a\b". An element
    // ".." is kept as it stands.
    if (!element.empty() && element != ".") {
      if (!clean.empty() && !separator(clean.back())) clean += '\\';
      clean += element;
    }
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
  }
  return clean;
}
