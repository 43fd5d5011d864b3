// COM handler objects that run a C++ closure: WebView2 keeps a counted reference to each
// handler for as long as it may call it, so the closure lives exactly that long.
#pragma once

#include <windows.h>

#include <functional>
#include <type_traits>
#include <utility>

#include <wrl/client.h>

#include "webview2/com_object.h"
#include "webview2/interfaces.h"

namespace veltrano::win32::webview2 {

template <typename Interface, typename... Args>
class Callback final : public ComObject<Interface> {
 public:
  explicit Callback(std::function<HRESULT(Args...)> body) : body_(std::move(body)) {}

  // No exception crosses into the runtime, which would not know what to do with it.
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    try {
      return body_(args...);
    } catch (...) {
      return E_UNEXPECTED;
    }
  }

 private:
  std::function<HRESULT(Args...)> body_;
};

// A new handler of `Interface` (whose Invoke takes Args...) owning `body`, counted once for
// the caller.
template <typename Interface, typename... Args>
Microsoft::WRL::ComPtr<Interface> make_callback_impl(
    Handler<Args...>*, std::type_identity_t<std::function<HRESULT(Args...)>> body) {
  return adopt<Interface>(new Callback<Interface, Args...>(std::move(body)));
}
template <typename Interface, typename Body>
Microsoft::WRL::ComPtr<Interface> make_callback(Body body) {
  return make_callback_impl<Interface>(static_cast<Interface*>(nullptr), std::move(body));
}

// `object`'s interface T, or null when it does not offer it.
template <typename T>
Microsoft::WRL::ComPtr<T> query(IUnknown* object) {
  Microsoft::WRL::ComPtr<T> result;
  if (object) object->QueryInterface(T::iid, reinterpret_cast<void**>(result.GetAddressOf()));
  return result;
}

}  // namespace veltrano::win32::webview2
