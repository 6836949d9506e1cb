#pragma once
// COM helpers of the Windows shell: ComPtr holds every interface pointer, and
// Callback turns a lambda into the one-method handler objects that WebView2
// calls back (ICoreWebView2...Handler). Include after <windows.h>.

#include <unknwn.h>
#include <wrl/client.h>

#include <atomic>
#include <functional>
#include <utility>

namespace korvalo::shell {

using Microsoft::WRL::ComPtr;

// A handler object implementing interface I (identified by iid), whose
// Invoke(Args...) calls fn. Reference counted; starts at one reference,
// which the caller hands over with Make().
template <typename I, const IID& iid, typename... Args>
class Callback final : public I {
 public:
  using Fn = std::function<HRESULT(Args...)>;

  // A new handler for fn, owned by the returned pointer.
  static ComPtr<I> Make(Fn fn) {
    ComPtr<I> out;
    out.Attach(new Callback(std::move(fn)));
    return out;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, iid)) {
      *out = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  // No exception may unwind into the caller's frames.
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    try {
      return fn_(args...);
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  explicit Callback(Fn fn) : fn_(std::move(fn)) {}
  std::atomic<ULONG> refs_{1};
  Fn fn_;
};

}  // namespace korvalo::shell
