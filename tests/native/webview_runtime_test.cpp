// Finding the WebView2 runtime: version names, and the search over registry and file situations.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "webview/runtime.h"

namespace {

// Checks the version functions, the runtime search and the user data path through tables of inputs
// and expected results. The search never touches the real machine: each situation holds a map for
// the registry and a set for the files, and two lambdas answer findRuntime from them. Its version,
// folder and error are then compared with the row. The key constants must equal, character for
// character, the keys that findRuntime asks for, because a key missing from the map reads as
// absent and not as a mistake.
const std::string stableKey =
    "Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
const std::string betaKey =
    "Software\\Microsoft\\EdgeUpdate\\ClientState\\{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}";
const std::string devKey =
    "Software\\Microsoft\\EdgeUpdate\\ClientState\\{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}";
const std::string canaryKey =
    "Software\\Microsoft\\EdgeUpdate\\ClientState\\{65C35B14-6C1D-4122-AC46-7148CC9D6497}";
// Starts with a backslash so that it can be appended to a folder without one. The row whose folder
// already ends in a backslash uses dll.substr(1), since a doubled separator would be a different
// string in the set of files.
const std::string dll = "\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";

TEST(RuntimeVersion, ReadsFolderNames) {
  struct versionCase {
    std::string name;
    bool readable;
    std::string text;
  };
  const versionCase cases[] = {
      {"120.0.2210.91", true, "120.0.2210.91"},
      {"120.0.99", true, "120.0.99.0"},      // missing parts count as 0
      {"120", true, "120.0.0.0"},
      {"120.0.99 beta", true, "120.0.99.0"},  // the label is dropped
      {"120.0.1.2 x y", true, "120.0.1.2"},
      {"00120.0.1.2", true, "120.0.1.2"},
      {"2147483647.0.0.0", true, "2147483647.0.0.0"},
      {" 120.0.1.2", false, ""},              // a leading space is no label
      {"120.0.1.2.3", false, ""},             // more than four parts
      {"2147483648.0.0.0", false, ""},        // beyond 32 bits
      {"120..1.2", false, ""},
      {"120.0.1.", false, ""},
      {"120.0.1.x", false, ""},
      {"Application", false, ""},
      {"", false, ""},
  };
  for (const versionCase& c : cases) {
    // A fresh value for each row, so no part of an earlier version can leak into this one. After a
    // refused name its content is not checked.
    runtimeVersion v{};
    ASSERT_EQ(parseRuntimeVersion(c.name, v), c.readable) << c.name;
    if (c.readable) {
      EXPECT_EQ(runtimeVersionText(v), c.text) << c.name;
    }
  }
}

TEST(RuntimeVersion, ComparesPartByPartNumerically) {
  runtimeVersion a{}, b{};
  // Only the sign of the result matters to the callers. Both names are parsed into the same a and
  // b on every call, so the parser has to overwrite all four parts.
  auto compare = [&](const char* x, const char* y) {
    EXPECT_TRUE(parseRuntimeVersion(x, a) && parseRuntimeVersion(y, b));
    return compareRuntimeVersions(a, b);
  };
  EXPECT_LT(compare("85.0.564.70", "86.0.616.0"), 0);
  EXPECT_EQ(compare("86.0.616", "86.0.616.0"), 0);
  EXPECT_GT(compare("86.0.1000.0", "86.0.616.0"), 0);  // numbers, not text
  EXPECT_LT(compare("86.0.616.0", "86.0.616.1"), 0);
  EXPECT_GT(compare("120.0.0.0", "86.9999.9999.9999"), 0);
}

// A registry and a file system made of a few entries.
struct situation {
  const char* name;
  // (hive, key) -> value; an entry with failed status stands for an error.
  std::map<std::pair<registryHive, std::string>, registryFolder> registry;
  // Full paths of the DLLs that exist. A registered folder whose DLL is not listed here counts as
  // missing.
  std::set<std::string> files;
  std::string version;  // expected
  std::string folder;   // expected
  // Tells a search stopped by an error from one that found nothing, as version and folder are
  // empty in both.
  bool stopsWithError;
};

const auto hklm = registryHive::localMachine;
const auto hkcu = registryHive::currentUser;

// The status is found even for an empty folder, which is passed over, whereas a failed status ends
// the search.
registryFolder at(const std::string& folder) { return {registryFolder::found, folder}; }

TEST(FindRuntime, SearchesChannelsAndHivesInOrder) {
  const situation cases[] = {
      {"nothing registered", {}, {}, "", "", false},
      {"stable in HKLM",
       {{{hklm, stableKey}, at("C:\\EV\\120.0.2210.91")}},
       {"C:\\EV\\120.0.2210.91" + dll},
       "120.0.2210.91", "C:\\EV\\120.0.2210.91", false},
      {"HKCU only",
       {{{hkcu, stableKey}, at("C:\\Users\\u\\EV\\121.0.1.0")}},
       {"C:\\Users\\u\\EV\\121.0.1.0" + dll},
       "121.0.1.0", "C:\\Users\\u\\EV\\121.0.1.0", false},
      {"HKLM before HKCU",
       {{{hklm, stableKey}, at("C:\\m\\120.0.1.0")}, {{hkcu, stableKey}, at("C:\\u\\130.0.1.0")}},
       {"C:\\m\\120.0.1.0" + dll, "C:\\u\\130.0.1.0" + dll},
       "120.0.1.0", "C:\\m\\120.0.1.0", false},
      {"stable in HKCU beats beta in HKLM",
       {{{hklm, betaKey}, at("C:\\b\\130.0.1.0")}, {{hkcu, stableKey}, at("C:\\s\\120.0.1.0")}},
       {"C:\\b\\130.0.1.0" + dll, "C:\\s\\120.0.1.0" + dll},
       "120.0.1.0", "C:\\s\\120.0.1.0", false},
      {"beta only: the channel's name is added",
       {{{hklm, betaKey}, at("C:\\b\\121.0.2277.4")}},
       {"C:\\b\\121.0.2277.4" + dll},
       "121.0.2277.4 beta", "C:\\b\\121.0.2277.4", false},
      {"dev and canary names, a label in the folder replaced by the channel's",
       {{{hkcu, canaryKey}, at("C:\\c\\122.0.1.0 canary-x")}},
       {"C:\\c\\122.0.1.0 canary-x" + dll},
       "122.0.1.0 canary", "C:\\c\\122.0.1.0 canary-x", false},
      {"dev with a three-part folder name and a trailing backslash",
       {{{hklm, devKey}, at("C:\\d\\120.0.99\\")}},
       {"C:\\d\\120.0.99\\" + dll.substr(1)},
       "120.0.99.0 dev", "C:\\d\\120.0.99\\", false},
      {"85.0.564.70 passed over for beta",
       {{{hklm, stableKey}, at("C:\\s\\85.0.564.70")}, {{hklm, betaKey}, at("C:\\b\\86.0.616.0")}},
       {"C:\\s\\85.0.564.70" + dll, "C:\\b\\86.0.616.0" + dll},
       "86.0.616.0 beta", "C:\\b\\86.0.616.0", false},
      {"86.0.615.99, a build below 616, passed over too",
       {{{hklm, stableKey}, at("C:\\s\\86.0.615.99")}, {{hklm, betaKey}, at("C:\\b\\86.0.616.0")}},
       {"C:\\s\\86.0.615.99" + dll, "C:\\b\\86.0.616.0" + dll},
       "86.0.616.0 beta", "C:\\b\\86.0.616.0", false},
      {"missing DLL passed over",
       {{{hklm, stableKey}, at("C:\\s\\120.0.1.0")}, {{hkcu, stableKey}, at("C:\\u\\119.0.1.0")}},
       {"C:\\u\\119.0.1.0" + dll},
       "119.0.1.0", "C:\\u\\119.0.1.0", false},
      {"unreadable and empty values passed over",
       {{{hklm, stableKey}, at("C:\\s\\Application")},
        {{hkcu, stableKey}, at("")},
        {{hklm, betaKey}, at("C:\\b\\120.0.1.0")}},
       {"C:\\s\\Application" + dll, "C:\\b\\120.0.1.0" + dll},
       "120.0.1.0 beta", "C:\\b\\120.0.1.0", false},
      {"a relative folder counts from the program's folder",
       {{{hklm, stableKey}, at("rt\\120.0.1.0")}},
       {"C:\\Windows\\System32\\rt\\120.0.1.0" + dll},
       "120.0.1.0", "C:\\Windows\\System32\\rt\\120.0.1.0", false},
      {"a value of another type stops the search",
       {{{hklm, stableKey}, {registryFolder::failed, "unexpected key value type"}},
        {{hkcu, stableKey}, at("C:\\u\\120.0.1.0")}},
       {"C:\\u\\120.0.1.0" + dll},
       "", "", true},
      {"access denied on a later channel stops it too",
       {{{hklm, stableKey}, at("C:\\s\\80.0.1.0")},
        {{hkcu, betaKey}, {registryFolder::failed, "Access is denied."}},
        {{hklm, devKey}, at("C:\\d\\120.0.1.0")}},
       {"C:\\s\\80.0.1.0" + dll, "C:\\d\\120.0.1.0" + dll},
       "", "", true},
  };
  for (const situation& s : cases) {
    runtimeLookups lookups;
    // Captures the current row by reference, so the lookups are valid only within this pass of the
    // loop.
    lookups.readFolder = [&](registryHive hive, const std::string& key) {
      auto found = s.registry.find({hive, key});
      return found == s.registry.end() ? registryFolder{registryFolder::absent, ""} : found->second;
    };
    // An exact, case-sensitive match, unlike Windows file names, so the search must build
    // precisely the path listed in the row.
    lookups.fileExists = [&](const std::string& path) { return s.files.count(path) > 0; };
    lookups.programFolder = "C:\\Windows\\System32";

    foundRuntime found = findRuntime(lookups);
    EXPECT_EQ(found.version, s.version) << s.name;
    EXPECT_EQ(found.folder, s.folder) << s.name;
    // Only the presence of an error is compared here; its wording is checked in
    // ReturnsTheRegistryErrorText.
    EXPECT_EQ(!found.error.empty(), s.stopsWithError) << s.name;
  }
}

TEST(FindRuntime, ReturnsTheRegistryErrorText) {
  runtimeLookups lookups;
  // HKLM answers absent, so the search has to move on to HKCU before it meets the error, whose
  // text must come back unchanged.
  lookups.readFolder = [](registryHive hive, const std::string&) {
    if (hive == registryHive::currentUser) return registryFolder{registryFolder::failed, "Access is denied."};
    return registryFolder{registryFolder::absent, ""};
  };
  lookups.fileExists = [](const std::string&) { return true; };
  EXPECT_EQ(findRuntime(lookups).error, "Access is denied.");
}

}  // namespace

TEST(UserDataFolder, JoinsAndCleansLocalAppData) {
  // Repeated and trailing separators and "." parts disappear, and forward slashes become
  // backslashes, but the two leading backslashes of a network path stay. "C:/Users/ada/./Local//"
  // becomes "C:\Users\ada\Local" before the program's own folders are added.
  struct {
    const char* localAppData;
    const char* folder;
  } cases[] = {
      {"C:\\Users\\ada\\AppData\\Local", "C:\\Users\\ada\\AppData\\Local\\Orvalen Divoz\\WebView2"},
      {"C:\\Users\\ada\\AppData\\Local\\", "C:\\Users\\ada\\AppData\\Local\\Orvalen Divoz\\WebView2"},
      {"C:\\Users\\\\ada\\.\\Local", "C:\\Users\\ada\\Local\\Orvalen Divoz\\WebView2"},
      {"C:/Users/ada/./Local//", "C:\\Users\\ada\\Local\\Orvalen Divoz\\WebView2"},
      {"\\\\server\\share\\ada", "\\\\server\\share\\ada\\Orvalen Divoz\\WebView2"},
      {"", "Orvalen Divoz\\WebView2"},  // unset: relative to the working folder
      {".", "Orvalen Divoz\\WebView2"},
  };
  for (const auto& c : cases) EXPECT_EQ(userDataFolder(c.localAppData), c.folder) << c.localAppData;
}
