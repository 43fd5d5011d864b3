// The COM handlers that run the backend's closures: no exception reaches the runtime.
#include "webview2/callback.h"

#include <gtest/gtest.h>

#include <new>

namespace veltrano::win32::webview2 {
namespace {

TEST(Callback, RunsItsBodyAndAnswersAnErrorForAnException) {
  int calls = 0;
  auto answering = make_callback<ICoreWebView2ExecuteScriptCompletedHandler>(
      [&](HRESULT, LPCWSTR) -> HRESULT { return ++calls, S_FALSE; });
  EXPECT_EQ(answering->Invoke(S_OK, L"null"), S_FALSE);
  EXPECT_EQ(calls, 1);

  auto throwing = make_callback<ICoreWebView2ExecuteScriptCompletedHandler>(
      [](HRESULT, LPCWSTR) -> HRESULT { throw std::bad_alloc(); });
  EXPECT_EQ(throwing->Invoke(S_OK, L"null"), E_UNEXPECTED);
}

}  // namespace
}  // namespace veltrano::win32::webview2
