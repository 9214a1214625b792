// Our own loader of the WebView2 runtime, in place of Microsoft's loader DLL.
//
// The runtime found through the registry holds EBWebView\x64\EmbeddedBrowserWebView.dll; its
// undocumented export CreateWebViewEnvironmentWithOptionsInternal makes an environment. The
// DLL is loaded by its full path only, never by a bare name that the search path could answer.
// Every way of failing here (no DLL, a file that is not a DLL, no export, a refused call)
// comes back as a text for "error calling Webview2Loader: %s", never as a crash.
#include <new>

#include "base/text.h"
#include "base/win32.h"
#include "webview/com_win.h"
#include "webview/runtime.h"

namespace {

const char* const creationExport = "CreateWebViewEnvironmentWithOptionsInternal";
const int32_t installedRuntime = 0;  // the runtime type of a runtime installed on the machine

// A string handed out through a get_ call: the caller frees it with CoTaskMemFree.
HRESULT handOut(const std::wstring& text, LPWSTR* value) {
  if (!value) return E_POINTER;
  *value = static_cast<LPWSTR>(coTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (!*value) return E_OUTOFMEMORY;
  std::memcpy(*value, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  return S_OK;
}

// The options the runtime reads while it creates the environment: no extra browser arguments,
// no language, our minimum version as the target, no single sign-on. Empty texts rather than
// null ones, so that a runtime that copies them never meets a null pointer.
struct environmentOptions final : comObject<ICoreWebView2EnvironmentOptions, environmentOptions> {
  std::wstring arguments;
  std::wstring language;
  std::wstring targetVersion = wideFromUtf8(minimumRuntimeText);
  BOOL singleSignOn = FALSE;

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return handOut(arguments, value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
    arguments = value ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override { return handOut(language, value); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override {
    language = value ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return handOut(targetVersion, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
    targetVersion = value ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    if (!allow) return E_POINTER;
    *allow = singleSignOn;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override {
    singleSignOn = allow;
    return S_OK;
  }
};

}  // namespace

void* coTaskMemAlloc(size_t size) {
  static const auto fn = reinterpret_cast<decltype(&::CoTaskMemAlloc)>(
      resolveProc(L"ole32.dll", "CoTaskMemAlloc"));
  return fn ? fn(size) : nullptr;
}

void coTaskMemFree(void* memory) {
  static const auto fn = reinterpret_cast<decltype(&::CoTaskMemFree)>(
      resolveProc(L"ole32.dll", "CoTaskMemFree"));
  if (fn && memory) fn(memory);
}

std::string startEnvironment(const std::string& runtimeFolder, const std::wstring& userDataFolder,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* completed) {
  if (runtimeFolder.empty()) return "no WebView2 runtime is installed";
  std::wstring dll = wideFromUtf8(browserDllPath(runtimeFolder));
  // The full path, and the DLL's own folder first for what it loads in turn.
  HMODULE module = LoadLibraryExW(dll.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return systemMessage(GetLastError());
  auto create = reinterpret_cast<createWebViewEnvironment>(
      reinterpret_cast<void*>(GetProcAddress(module, creationExport)));
  if (!create) return systemMessage(GetLastError());

  environmentOptions* options = new (std::nothrow) environmentOptions;
  if (!options) return systemMessage(ERROR_OUTOFMEMORY);
  HRESULT result = create(TRUE, installedRuntime, userDataFolder.c_str(),
                          static_cast<ICoreWebView2EnvironmentOptions*>(options), completed);
  options->Release();
  if (result != S_OK) return systemMessage(DWORD(result));
  return "";
}
