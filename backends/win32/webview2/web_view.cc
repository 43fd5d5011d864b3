#include "webview2/web_view.h"

#include <objbase.h>
#include <shlwapi.h>

#include <chrono>
#include <limits>
#include <string>
#include <utility>

#include "assets/asset_handler.h"
#include "system_error.h"
#include "utf.h"
#include "veltrano/config/app_settings.h"
#include "webview2/callback.h"
#include "webview2/loader.h"

namespace veltrano::win32::webview2 {
namespace {

using Microsoft::WRL::ComPtr;

constexpr std::chrono::seconds kCreationDeadline{60};

// A string that WebView2 allocated for the caller: converted, then freed. Called as
// take_string(object->get_X(&text), text): `text` is a reference, so it is read after the call
// whatever order the arguments are evaluated in.
std::optional<std::string> take_string(HRESULT result, LPWSTR& text) {
  std::optional<std::string> value;
  if (SUCCEEDED(result) && text) value = to_utf8(text);
  CoTaskMemFree(text);
  return value;
}

std::optional<std::string> current_source(ICoreWebView2* web_view) {
  LPWSTR source = nullptr;
  return take_string(web_view->get_Source(&source), source);
}

// What the runtime answered to the asynchronous creation, shared with its completion handlers,
// which may run after the wait gave up.
struct Creation {
  bool done = false;
  HRESULT result = E_FAIL;
  const char* step = "create the WebView2 environment";
  ComPtr<ICoreWebView2Environment> environment;
  ComPtr<ICoreWebView2Controller> controller;
};

// Pumps the thread's messages until the runtime has answered the creation, for at most
// `deadline`: a runtime that never answers must not leave an invisible process behind.
Status wait_for(const Creation& creation, std::chrono::milliseconds deadline) {
  const auto give_up = std::chrono::steady_clock::now() + deadline;
  while (!creation.done) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return Error{std::string("cannot ") + creation.step + ": the runtime did not answer within " +
                   std::to_string(std::chrono::ceil<std::chrono::seconds>(deadline).count()) +
                   " s"};
    }
    const DWORD woken = MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left.count()),
                                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woken == WAIT_FAILED) {
      return Error{"the message loop failed: " + describe_error(GetLastError())};
    }
    MSG message;
    while (!creation.done && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));  // for the outer loop
        return Error{"the application ended while the web view was being created"};
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return std::nullopt;
}

// The response for one request of the asset origin, or null when it cannot be built.
ComPtr<ICoreWebView2WebResourceResponse> asset_response(
    ICoreWebView2Environment* environment, ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args->get_Request(&request)) || !request) return nullptr;
  LPWSTR uri = nullptr;
  const std::optional<std::string> url = take_string(request->get_Uri(&uri), uri);
  if (!url) return nullptr;
  const AssetResponse asset = serve_asset_request(*url);
  if (asset.body.size() > std::numeric_limits<UINT>::max()) return nullptr;

  std::wstring headers = L"Content-Type: " + to_utf16(asset.content_type);
  if (asset.content_security_policy) {
    headers += L"\r\nContent-Security-Policy: " + to_utf16(*asset.content_security_policy);
  }
  ComPtr<IStream> content;
  content.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(asset.body.data()),
                                   static_cast<UINT>(asset.body.size())));
  if (!content) return nullptr;
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (FAILED(environment->CreateWebResourceResponse(content.Get(), 200, L"OK", headers.c_str(),
                                                    &response))) {
    return nullptr;
  }
  return response;
}

ComPtr<ICoreWebView2WebResourceResponse> error_response(ICoreWebView2Environment* environment) {
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (FAILED(environment->CreateWebResourceResponse(nullptr, 500, L"Internal Server Error", L"",
                                                    &response))) {
    return nullptr;
  }
  return response;
}

// Every request of the asset origin is answered here, on every failure with an error: one left
// without a response would go out to the network, where the origin's host means whatever a
// resolver makes of it. `fallback`, made at start-up, answers when not even an error response
// can be made.
HRESULT serve_asset(ICoreWebView2Environment* environment,
                    ICoreWebView2WebResourceResponse* fallback,
                    ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceResponse> response;
  try {
    response = asset_response(environment, args);
    if (!response) response = error_response(environment);
  } catch (...) {  // out of memory while building it
  }
  return args->put_Response(response ? response.Get() : fallback);
}

}  // namespace

std::variant<std::unique_ptr<WebView>, Error> WebView::create(HWND host,
                                                              const WindowSettings& settings,
                                                              WebViewHandlers handlers,
                                                              Window& window) {
  auto factory = load_environment_factory();
  if (const Error* error = std::get_if<Error>(&factory)) return *error;

  auto creation = std::make_shared<Creation>();
  auto on_environment = make_callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [creation, host](HRESULT result, ICoreWebView2Environment* environment) -> HRESULT {
        if (FAILED(result) || !environment) {
          creation->result = FAILED(result) ? result : E_POINTER;
          creation->done = true;
          return S_OK;
        }
        creation->environment = environment;
        creation->step = "create the WebView2 controller";
        auto on_controller =
            make_callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
                [creation](HRESULT outcome, ICoreWebView2Controller* controller) -> HRESULT {
                  creation->result = FAILED(outcome) ? outcome : controller ? S_OK : E_POINTER;
                  creation->controller = controller;
                  creation->done = true;
                  return S_OK;
                });
        const HRESULT started =
            environment->CreateCoreWebView2Controller(host, on_controller.Get());
        if (FAILED(started)) {
          creation->result = started;
          creation->done = true;
        }
        return S_OK;
      });
  const std::wstring data_folder = settings.data_folder.native();
  const HRESULT started =
      std::get<EnvironmentFactory>(factory).create(data_folder.c_str(), on_environment.Get());
  if (FAILED(started)) {
    return Error{"cannot start the WebView2 runtime: " + describe_hresult(started)};
  }
  if (Status error = wait_for(*creation, kCreationDeadline)) return *error;
  if (FAILED(creation->result)) {
    return Error{std::string("cannot ") + creation->step + ": " +
                 describe_hresult(creation->result)};
  }

  ComPtr<ICoreWebView2> core;
  const HRESULT got_core = creation->controller->get_CoreWebView2(&core);
  if (FAILED(got_core) || !core) {
    creation->controller->Close();
    return Error{"the WebView2 controller has no web view: " + describe_hresult(got_core)};
  }
  std::unique_ptr<WebView> web_view(
      new WebView(std::move(creation->environment), std::move(creation->controller), core));
  if (Status error = web_view->configure(settings, std::move(handlers), window)) return *error;
  return web_view;
}

WebView::WebView(ComPtr<ICoreWebView2Environment> environment,
                 ComPtr<ICoreWebView2Controller> controller, ComPtr<ICoreWebView2> web_view)
    : environment_(std::move(environment)),
      controller_(std::move(controller)),
      web_view_(std::move(web_view)) {}

WebView::~WebView() { controller_->Close(); }

Status WebView::configure(const WindowSettings& settings, WebViewHandlers handlers,
                          Window& window) {
  // Every setting is written, defaults included, so that the web view behaves the same on
  // every runtime version.
  ComPtr<ICoreWebView2Settings> options;
  if (FAILED(web_view_->get_Settings(&options)) || !options) {
    return Error{"cannot read the web view's settings"};
  }
  // With the developer tools anyone at the keyboard reads and changes the service's pages and
  // storage: a runtime that does not take the setting is not used. The setting is read back.
  BOOL developer_tools = !settings.developer_tools;
  if (FAILED(options->put_AreDevToolsEnabled(settings.developer_tools)) ||
      FAILED(options->get_AreDevToolsEnabled(&developer_tools)) ||
      (developer_tools != FALSE) != settings.developer_tools) {
    return Error{std::string("cannot switch the web view's developer tools ") +
                 (settings.developer_tools ? "on" : "off")};
  }
  options->put_IsZoomControlEnabled(settings.zoom_keys);
  options->put_AreDefaultScriptDialogsEnabled(TRUE);
  if (auto pinch = query<ICoreWebView2Settings5>(options.Get())) {
    pinch->put_IsPinchZoomEnabled(settings.zoom_keys);
  }
  if (auto drops = query<ICoreWebView2Controller4>(controller_.Get())) {
    drops->put_AllowExternalDrop(!settings.file_drop_handling);
  }

  auto shared = std::make_shared<WebViewHandlers>(std::move(handlers));
  EventRegistrationToken token{};
  HRESULT result = web_view_->add_NavigationStarting(
      make_callback<ICoreWebView2NavigationStartingEventHandler>(
          [shared](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) -> HRESULT {
            LPWSTR uri = nullptr;
            const std::optional<std::string> url = take_string(args->get_Uri(&uri), uri);
            if (url && shared->navigation && !shared->navigation(*url)) args->put_Cancel(TRUE);
            return S_OK;
          })
          .Get(),
      &token);
  if (SUCCEEDED(result)) {
    result = web_view_->add_NewWindowRequested(
        make_callback<ICoreWebView2NewWindowRequestedEventHandler>(
            [shared](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) -> HRESULT {
              LPWSTR uri = nullptr;
              const std::optional<std::string> url = take_string(args->get_Uri(&uri), uri);
              const NewWindowResponse response =
                  url && shared->new_window ? shared->new_window(*url) : NewWindowResponse::Deny;
              // Only Allow leaves the request to the engine, which then opens its own window.
              if (response != NewWindowResponse::Allow) args->put_Handled(TRUE);
              return S_OK;
            })
            .Get(),
        &token);
  }
  const auto report_page_load = [shared, &window](PageLoadEvent event) {
    return [shared, &window, event](ICoreWebView2* sender, IUnknown*) -> HRESULT {
      if (const std::optional<std::string> url = current_source(sender); url && shared->page_load) {
        shared->page_load(window, *url, event);
      }
      return S_OK;
    };
  };
  if (SUCCEEDED(result)) {
    result = web_view_->add_ContentLoading(
        make_callback<ICoreWebView2ContentLoadingEventHandler>(
            [started = report_page_load(PageLoadEvent::Started)](
                ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs* args) {
              return started(sender, args);
            })
            .Get(),
        &token);
  }
  if (SUCCEEDED(result)) {
    result = web_view_->add_NavigationCompleted(
        make_callback<ICoreWebView2NavigationCompletedEventHandler>(
            [finished = report_page_load(PageLoadEvent::Finished)](
                ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs* args) {
              return finished(sender, args);
            })
            .Get(),
        &token);
  }
  if (SUCCEEDED(result)) {
    const std::wstring filter = to_utf16(std::string(config::kAssetOrigin) + "/*");
    result = web_view_->AddWebResourceRequestedFilter(filter.c_str(),
                                                      COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  }
  if (SUCCEEDED(result)) {
    ComPtr<ICoreWebView2WebResourceResponse> fallback = error_response(environment_.Get());
    result = fallback ? S_OK : E_FAIL;
    if (SUCCEEDED(result)) {
      result = web_view_->add_WebResourceRequested(
          make_callback<ICoreWebView2WebResourceRequestedEventHandler>(
              [environment = environment_, fallback](
                  ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
                return serve_asset(environment.Get(), fallback.Get(), args);
              })
              .Get(),
          &token);
    }
  }
  if (FAILED(result)) {
    return Error{"cannot attach the web view's event handlers: " + describe_hresult(result)};
  }
  if (!navigate(settings.first_page)) {
    return Error{"cannot load the first page " + settings.first_page};
  }
  return std::nullopt;
}

void WebView::set_bounds(const RECT& bounds) { controller_->put_Bounds(bounds); }

bool WebView::navigate(std::string_view url) {
  return SUCCEEDED(web_view_->Navigate(to_utf16(url).c_str()));
}

bool WebView::reload() { return SUCCEEDED(web_view_->Reload()); }

bool WebView::execute_script(std::string_view script) {
  auto ignore_result = make_callback<ICoreWebView2ExecuteScriptCompletedHandler>(
      [](HRESULT, LPCWSTR) -> HRESULT { return S_OK; });
  return SUCCEEDED(web_view_->ExecuteScript(to_utf16(script).c_str(), ignore_result.Get()));
}

std::optional<std::string> WebView::source() const { return current_source(web_view_.Get()); }

}  // namespace veltrano::win32::webview2
