// The IUnknown part of the COM objects we implement (WebView2's event handlers, and the test
// runtime's objects): reference counting and the interfaces an object answers for.
#pragma once

#include <unknwn.h>
#include <windows.h>

#include <atomic>

#include <wrl/client.h>

namespace veltrano::win32::webview2 {

template <typename Interface, typename... AlsoOffered>
class ComObject : public Interface {
 public:
  virtual ~ComObject() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID requested, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(requested, IID_IUnknown) || IsEqualIID(requested, Interface::iid) ||
        (IsEqualIID(requested, AlsoOffered::iid) || ...)) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<ULONG> references_{1};  // the creator's reference
};

// Owns `created` with the one count it was made with. (ComPtr::Attach would do that with
// Microsoft's header, but mingw-w64's counts it once more, and the object would never go.)
template <typename T>
Microsoft::WRL::ComPtr<T> adopt(T* created) {
  Microsoft::WRL::ComPtr<T> owner(created);
  if (created) created->Release();
  return owner;
}

}  // namespace veltrano::win32::webview2
