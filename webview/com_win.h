// What the web view host needs of COM without the WebView2 SDK (Windows only): the one small
// base of our callback objects, the task allocator that owns the runtime's strings, the system's
// texts for error codes, and our own loader of the runtime.
#pragma once

#include <atomic>
#include <cstring>
#include <string>

#include "webview/webview2.h"

// The identity every COM object answers.
constexpr IID unknownIid = {0x00000000, 0x0000, 0x0000, {0xc0, 0, 0, 0, 0, 0, 0, 0x46}};

inline bool sameIid(REFIID a, const IID& b) { return std::memcmp(&a, &b, sizeof(IID)) == 0; }

// The base of our COM objects: an interlocked count, and a QueryInterface that answers IUnknown
// and the interface's own IID, nothing else. Self is the finished object, deleted at count 0.
template <class Interface, class Self>
struct comObject : Interface {
  std::atomic<ULONG> references{1};

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (!sameIid(iid, unknownIid) && !sameIid(iid, Interface::iid)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    this->AddRef();
    *object = static_cast<Interface*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --references;
    if (left == 0) delete static_cast<Self*>(this);
    return left;
  }
};

// ole32's task allocator, reached by name; the runtime's strings are freed with it.
void* coTaskMemAlloc(size_t size);
void coTaskMemFree(void* memory);

// Loads the runtime's browser DLL from runtimeFolder by its full path and asks it for an
// environment on userDataFolder, with our options; completed is called later, while the UI
// thread pumps. Returns why that could not be started, or "" once the request is made.
std::string startEnvironment(const std::string& runtimeFolder, const std::wstring& userDataFolder,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* completed);
