// A stand-in for the WebView2 runtime, so that the Windows client can be run whole under Wine,
// either as WebView2Loader.dll beside it or as an installed runtime's client DLL: it creates the
// environment and controller asynchronously as the real runtime does, raises the navigation events
// for every Navigate (and for the page actions listed in VELTRANO_FAKE_PAGE_ACTIONS, after the
// first service page: "link:URL", "links:URL" (six at once, to URL followed by 1 to 6),
// "window:URL", "key:F<n>" typed to the window, "page-key:KEYS"
// typed in the page, "menu:LABEL", "move-window", "crash:renderer" or "crash:browser",
// "login:URL", "download:URL", "download-navigation:URL", "download-stalled:URL" that never
// ends, "download-then-crash:URL" whose browser process ends before the client answers), asks
// the client for the
// built-in assets, and writes what the client did to the log file named by
// VELTRANO_FAKE_WEBVIEW2_LOG, one line per fact. The faults named in VELTRANO_FAKE_FAULTS make it
// fail as a real runtime may.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "utf.h"
#include "webview2/com_object.h"
#include "webview2/interfaces.h"

namespace {

using namespace veltrano::win32::webview2;

std::string utf8(const wchar_t* text) { return text ? veltrano::win32::to_utf8(text) : ""; }

std::wstring environment_variable(const wchar_t* name) {
  wchar_t value[4096];
  const DWORD length = GetEnvironmentVariableW(name, value, 4096);
  return length > 0 && length < 4096 ? std::wstring(value, length) : L"";
}

// Whether VELTRANO_FAKE_FAULTS, a list separated by ";", names this way of failing.
bool fault(const std::wstring& name) {
  const std::wstring faults = L";" + environment_variable(L"VELTRANO_FAKE_FAULTS") + L";";
  return faults.find(L";" + name + L";") != std::wstring::npos;
}

void log(const char* format, ...) {
  static FILE* file = _wfopen(environment_variable(L"VELTRANO_FAKE_WEBVIEW2_LOG").c_str(), L"ab");
  if (!file) return;
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(file, format, arguments);
  va_end(arguments);
  std::fputc('\n', file);
  std::fflush(file);
}

LPWSTR allocate(const std::wstring& text) {
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (copy) wcscpy(copy, text.c_str());
  return copy;
}

// Work that the runtime does later, on the window thread, through its message loop: events in
// the order they were caused, and the pages' actions each after its own pause.
std::deque<std::function<void()>> later;
void CALLBACK run_later(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  // Only what was deferred before this message: what these tasks defer waits for a later one.
  std::deque<std::function<void()>> due;
  due.swap(later);
  for (auto& task : due) task();
}
void defer(std::function<void()> task) {
  later.push_back(std::move(task));
  SetTimer(nullptr, 0, 1, run_later);
}
std::map<UINT_PTR, std::function<void()>> paused;
void CALLBACK run_paused(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  const auto found = paused.find(timer);
  if (found == paused.end()) return;
  auto task = std::move(found->second);
  paused.erase(found);
  task();
}
void after_pause(UINT milliseconds, std::function<void()> task) {
  paused[SetTimer(nullptr, 0, milliseconds, run_paused)] = std::move(task);
}

template <typename Interface, typename... AlsoOffered>
using Object = ComObject<Interface, AlsoOffered...>;

// An event's handlers, held as long as the object that raises it, as the real runtime does.
template <typename Handler>
struct Handlers {
  Handlers() = default;
  Handlers(const Handlers&) = delete;
  Handlers& operator=(const Handlers&) = delete;
  ~Handlers() {
    for (auto* handler : list) handler->Release();
  }
  std::vector<Handler*> list;
  HRESULT add(Handler* handler, EventRegistrationToken* token) {
    handler->AddRef();
    list.push_back(handler);
    token->value = static_cast<std::int64_t>(list.size());
    return S_OK;
  }
};

class Settings final : public Object<ICoreWebView2Settings5, ICoreWebView2Settings> {
 public:
  HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL value) override {
    log("setting default-script-dialogs %d", value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL value) override {
    log("setting dev-tools %d", value);
    // A runtime whose policy keeps the developer tools on takes the call and ignores it.
    if (!developer_tools_stuck_) developer_tools_ = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* value) override {
    *value = developer_tools_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL value) override {
    log("setting zoom-control %d", value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsPinchZoomEnabled(BOOL value) override {
    log("setting pinch-zoom %d", value);
    return S_OK;
  }

 private:
  const bool developer_tools_stuck_ = fault(L"dev-tools-stuck");
  BOOL developer_tools_ = TRUE;
};

// Arguments and objects that report an address: get_Uri hands out a copy.
template <typename Interface>
class WithUri : public Object<Interface> {
 public:
  explicit WithUri(std::wstring uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = allocate(uri_);
    return S_OK;
  }

 private:
  std::wstring uri_;
};

// Event arguments with an address, whose event the client may cancel.
template <typename Interface>
class CancellableArgs final : public WithUri<Interface> {
 public:
  using WithUri<Interface>::WithUri;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override {
    cancelled = value;
    return S_OK;
  }
  BOOL cancelled = FALSE;
};
using StartingArgs = CancellableArgs<ICoreWebView2NavigationStartingEventArgs>;
using AuthenticationArgs = CancellableArgs<ICoreWebView2BasicAuthenticationRequestedEventArgs>;
using Request = WithUri<ICoreWebView2WebResourceRequest>;

class NewWindowArgs final : public WithUri<ICoreWebView2NewWindowRequestedEventArgs> {
 public:
  using WithUri::WithUri;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override {
    handled = value;
    return S_OK;
  }
  BOOL handled = FALSE;
};

class Response final : public Object<ICoreWebView2WebResourceResponse> {
 public:
  Response(IStream* content, int status, std::wstring headers)
      : content_(content), status_(status), headers_(std::move(headers)) {
    if (content_) content_->AddRef();
  }
  ~Response() override {
    if (content_) content_->Release();
  }
  std::string describe() const {
    STATSTG stat{};
    if (content_) content_->Stat(&stat, STATFLAG_NONAME);
    std::string headers = utf8(headers_.c_str());
    for (char& c : headers) {
      if (c == '\r') c = '|';
    }
    std::erase(headers, '\n');
    return std::to_string(status_) + " " + headers +
           " bytes=" + std::to_string(stat.cbSize.QuadPart);
  }

 private:
  IStream* content_;
  int status_;
  std::wstring headers_;
};

class ResourceArgs final : public Object<ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  explicit ResourceArgs(std::wstring uri) : request_(new Request(std::move(uri))) {}
  ~ResourceArgs() override {
    request_->Release();
    if (response) response->Release();
  }
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
    request_->AddRef();
    *request = request_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* value) override {
    value->AddRef();
    if (response) response->Release();
    response = static_cast<Response*>(value);
    return S_OK;
  }
  Response* response = nullptr;

 private:
  Request* request_;
};

class KeyArgs final : public Object<ICoreWebView2AcceleratorKeyPressedEventArgs> {
 public:
  KeyArgs(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT key, INT lparam)
      : kind_(kind), key_(key), lparam_(lparam) {}
  HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* kind) override {
    *kind = kind_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* key) override {
    *key = key_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* lparam) override {
    *lparam = lparam_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override {
    handled = value;
    return S_OK;
  }
  BOOL handled = FALSE;

 private:
  COREWEBVIEW2_KEY_EVENT_KIND kind_;
  UINT key_;
  INT lparam_;
};

class ProcessFailedArgs final : public Object<ICoreWebView2ProcessFailedEventArgs> {
 public:
  explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind) : kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override {
    *kind = kind_;
    return S_OK;
  }

 private:
  COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

class DownloadOperation final : public WithUri<ICoreWebView2DownloadOperation> {
 public:
  using WithUri::WithUri;
  HRESULT STDMETHODCALLTYPE add_StateChanged(ICoreWebView2StateChangedEventHandler* h,
                                             EventRegistrationToken* token) override {
    return state_changed.add(h, token);
  }
  HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE* value) override {
    *value = state;
    return S_OK;
  }
  COREWEBVIEW2_DOWNLOAD_STATE state = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
  Handlers<ICoreWebView2StateChangedEventHandler> state_changed;
};

// Taken by a handler that answers later: what the engine does next waits for Complete.
class Deferral final : public Object<ICoreWebView2Deferral> {
 public:
  HRESULT STDMETHODCALLTYPE Complete() override {
    if (completed_) return E_UNEXPECTED;
    completed_ = true;
    log("deferral completed");
    if (next_) std::exchange(next_, nullptr)();
    return S_OK;
  }
  // Runs `task` once completed: now, if it already is.
  void then(std::function<void()> task) {
    if (completed_) {
      task();
    } else {
      next_ = std::move(task);
    }
  }

 private:
  bool completed_ = false;
  std::function<void()> next_;
};

class DownloadArgs final : public Object<ICoreWebView2DownloadStartingEventArgs> {
 public:
  DownloadArgs(DownloadOperation* operation, std::wstring engine_path)
      : path(std::move(engine_path)), operation_(operation) {}
  ~DownloadArgs() override {
    if (deferral) deferral->Release();
  }
  HRESULT STDMETHODCALLTYPE get_DownloadOperation(ICoreWebView2DownloadOperation** value) override {
    operation_->AddRef();
    *value = operation_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override {
    cancelled = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* value) override {
    *value = allocate(path);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR value) override {
    path = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override {
    handled = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** value) override {
    if (!deferral) deferral = new Deferral;
    deferral->AddRef();
    *value = deferral;
    return S_OK;
  }
  std::wstring path;  // the engine's choice, then the client's
  BOOL cancelled = FALSE;
  BOOL handled = FALSE;
  Deferral* deferral = nullptr;  // taken by the handler: the download waits for it

 private:
  DownloadOperation* operation_;
};

class LoadingArgs final : public Object<ICoreWebView2ContentLoadingEventArgs> {};
class CompletedArgs final : public Object<ICoreWebView2NavigationCompletedEventArgs> {};

// The pages' actions, for whichever web view is the newest (the client replaces its web view when
// the browser process ends).
std::deque<std::wstring> page_actions = [] {
  std::deque<std::wstring> list;
  const std::wstring actions = environment_variable(L"VELTRANO_FAKE_PAGE_ACTIONS");
  for (size_t start = 0; start < actions.size();) {
    const size_t end = std::min(actions.find(L';', start), actions.size());
    list.push_back(actions.substr(start, end - start));
    start = end + 1;
  }
  return list;
}();
class WebView;
WebView* newest_web_view = nullptr;

// "Alt+Home", "F5", "A": the key and whether Alt, Ctrl and Shift are held.
struct KeyPress {
  UINT key = 0;
  bool alt = false, control = false, shift = false;
};
KeyPress parse_key(std::wstring spec) {
  KeyPress press;
  for (std::size_t plus; (plus = spec.find(L'+')) != std::wstring::npos;) {
    const std::wstring modifier = spec.substr(0, plus);
    press.alt |= modifier == L"Alt";
    press.control |= modifier == L"Ctrl";
    press.shift |= modifier == L"Shift";
    spec.erase(0, plus + 1);
  }
  if (spec == L"Home") press.key = VK_HOME;
  if (spec == L"Left") press.key = VK_LEFT;
  if (spec.size() >= 2 && spec[0] == L'F') press.key = VK_F1 + std::stoi(spec.substr(1)) - 1;
  if (spec.size() == 1) press.key = spec[0];
  return press;
}

// Downloads that never end, kept by the runtime beyond their web view.
std::vector<DownloadOperation*> stalled_downloads;

class WebView final : public Object<ICoreWebView2_10, ICoreWebView2_4, ICoreWebView2> {
 public:
  explicit WebView(HWND host) : host_(host) { newest_web_view = this; }
  // After the browser process has ended, as the real runtime's objects are. Shared with the
  // downloads, which hold no web view: a download's answer, kept by the client, must not keep
  // the web view and the client's handlers on it alive.
  const std::shared_ptr<bool> dead = std::make_shared<bool>(false);
  Handlers<ICoreWebView2AcceleratorKeyPressedEventHandler> keys;
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* h,
                                              EventRegistrationToken* token) override {
    return process_failed_.add(h, token);
  }
  HRESULT STDMETHODCALLTYPE add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* h,
                                                 EventRegistrationToken* token) override {
    return downloads_.add(h, token);
  }
  HRESULT STDMETHODCALLTYPE
  add_BasicAuthenticationRequested(ICoreWebView2BasicAuthenticationRequestedEventHandler* h,
                                   EventRegistrationToken* token) override {
    return authentication_.add(h, token);
  }
  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
    *settings = new Settings;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override {
    *uri = allocate(source_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    log("navigate %s%s", utf8(uri).c_str(), *dead ? " refused: the browser process has ended" : "");
    if (*dead) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    queue_navigation(uri);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* h,
                                                   EventRegistrationToken* token) override {
    return starting_.add(h, token);
  }
  HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* h,
                                               EventRegistrationToken* token) override {
    return loading_.add(h, token);
  }
  HRESULT STDMETHODCALLTYPE add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* h,
                                                    EventRegistrationToken* token) override {
    return completed_.add(h, token);
  }
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script,
                                          ICoreWebView2ExecuteScriptCompletedHandler* h) override {
    log("script %s", utf8(script).c_str());
    if (h) h->Invoke(S_OK, L"null");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reload() override { return Navigate(source_.c_str()); }
  HRESULT STDMETHODCALLTYPE Stop() override {
    log("stop");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* h,
                                                   EventRegistrationToken* token) override {
    return new_window_.add(h, token);
  }
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(
      ICoreWebView2WebResourceRequestedEventHandler* h, EventRegistrationToken* token) override {
    return resources_.add(h, token);
  }
  HRESULT STDMETHODCALLTYPE
  AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override {
    log("filter %s %d", utf8(uri).c_str(), static_cast<int>(context));
    filter_ = uri;
    if (!filter_.empty() && filter_.back() == L'*') filter_.pop_back();
    return S_OK;
  }

 private:
  std::string title() const {
    wchar_t text[256] = {};
    GetWindowTextW(host_, text, 256);
    return utf8(text);
  }

  // One navigation at a time, each to its end, in the order they were asked for.
  void queue_navigation(std::wstring uri) {
    navigations_.push_back(std::move(uri));
    if (navigations_.size() == 1) start_next_navigation();
  }
  void start_next_navigation() {
    AddRef();
    defer([this] {
      run_navigation(navigations_.front());
      Release();
    });
  }
  void end_navigation() {
    navigations_.pop_front();
    if (!navigations_.empty()) start_next_navigation();
  }

  // The runtime raises each event from a message of its own, so what a handler queued for the
  // window thread has run before the next event, and before the log reads the title.
  void run_navigation(std::wstring uri) {
    if (*dead) return;  // a navigation that a crashed browser process had started never ends
    auto* args = new StartingArgs(uri);
    for (auto* h : starting_.list) h->Invoke(this, args);
    const bool cancelled = args->cancelled;
    args->Release();
    AddRef();
    defer([this, uri, cancelled] {
      load(uri, cancelled);
      Release();
    });
  }

  void load(const std::wstring& uri, bool cancelled) {
    log("starting %s %s; title %s", utf8(uri.c_str()).c_str(), cancelled ? "cancelled" : "allowed",
        title().c_str());
    if (cancelled) {
      end_navigation();
      return next_page_action();
    }
    source_ = uri;
    if (!filter_.empty() && uri.rfind(filter_, 0) == 0) {
      auto* request = new ResourceArgs(uri);
      for (auto* h : resources_.list) h->Invoke(this, request);
      log("resource %s %s", utf8(uri.c_str()).c_str(),
          request->response ? request->response->describe().c_str() : "none");
      request->Release();
    }
    auto* loading = new LoadingArgs;
    for (auto* h : loading_.list) h->Invoke(this, loading);
    loading->Release();
    auto* completed = new CompletedArgs;
    for (auto* h : completed_.list) h->Invoke(this, completed);
    completed->Release();
    AddRef();
    defer([this, uri] {
      log("completed %s; title %s", utf8(uri.c_str()).c_str(), title().c_str());
      end_navigation();
      if (uri.rfind(L"https://", 0) == 0) next_page_action();
      Release();
    });
  }

  // What the pages do once the first service page is there, one after the other.
  void next_page_action() {
    if (page_actions.empty()) return;
    const std::wstring action = page_actions.front();
    page_actions.pop_front();
    // A menu command waits long enough for the dialog that the one before it may have opened;
    // after a browser crash the client needs a moment for its new web view.
    const UINT pause = action.rfind(L"menu:", 0) == 0 ? 1500 : 300;
    after_pause(pause, [action] {
      WebView* target = newest_web_view;
      target->AddRef();
      target->run_page_action(action);
      target->Release();
    });
  }

  void press_key(const std::wstring& spec) {
    const KeyPress press = parse_key(spec);
    // What GetKeyState then reports on this thread, as while the user holds the modifiers.
    BYTE held[256] = {};
    GetKeyboardState(held);
    BYTE pressed[256];
    std::copy(std::begin(held), std::end(held), std::begin(pressed));
    pressed[VK_MENU] = press.alt ? 0x80 : 0;
    pressed[VK_CONTROL] = press.control ? 0x80 : 0;
    pressed[VK_SHIFT] = press.shift ? 0x80 : 0;
    SetKeyboardState(pressed);
    // One press, not repeated; with Alt held the context bit is set, as in WM_SYSKEYDOWN.
    auto* args = new KeyArgs(press.alt ? COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN
                                       : COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN,
                             press.key, press.alt ? 1 | (1 << 29) : 1);
    for (auto* h : keys.list) h->Invoke(nullptr, args);
    SetKeyboardState(held);
    log("page-key %s %s", utf8(spec.c_str()).c_str(),
        args->handled ? "handled by the client" : "left to the page");
    args->Release();
  }

  void fail_process(const std::wstring& which) {
    const bool browser = which == L"browser";
    auto* args =
        new ProcessFailedArgs(browser ? COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED
                                      : COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
    *dead = browser;
    log("process-failed %s", utf8(which.c_str()).c_str());
    for (auto* h : process_failed_.list) h->Invoke(this, args);
    args->Release();
  }

  void ask_for_login(const std::wstring& uri) {
    auto* args = new AuthenticationArgs(uri);
    for (auto* h : authentication_.list) h->Invoke(this, args);
    log("login %s %s", utf8(uri.c_str()).c_str(), args->cancelled ? "cancelled" : "prompted");
    args->Release();
  }

  // The engine's own choice is its download folder and the URL's last segment; the file is
  // "downloaded" at once to wherever the client says, once its handler has answered (a deferral
  // it took completed); `then` runs after that. A stalled download stays in progress, held by
  // the runtime (not the web view) as long as the process lives; a web view whose browser process
  // has ended downloads nothing and reports nothing.
  void download(const std::wstring& uri, std::function<void()> then = {}, bool stalls = false) {
    auto* operation = new DownloadOperation(uri);
    auto* args = new DownloadArgs(
        operation, L"C:\\users\\engine\\Downloads\\" + uri.substr(uri.rfind(L'/') + 1));
    for (auto* h : downloads_.list) h->Invoke(this, args);
    log("download %s asked%s", utf8(uri.c_str()).c_str(),
        args->deferral ? ", the answer deferred" : "");
    auto go_on = [dead = dead, uri, args, operation, stalls, then = std::move(then)] {
      log("download %s %s, handled %d, to %s%s", utf8(uri.c_str()).c_str(),
          *dead             ? "lost with the browser process"
          : args->cancelled ? "cancelled"
                            : "started",
          args->handled, utf8(args->path.c_str()).c_str(), stalls ? ", stalled" : "");
      if (stalls) {
        operation->AddRef();
        stalled_downloads.push_back(operation);
      } else if (!args->cancelled && !*dead) {
        FILE* file = _wfopen(args->path.c_str(), L"wb");
        if (file) {
          std::fputs("downloaded by the fake runtime\n", file);
          std::fclose(file);
        }
        operation->state =
            file ? COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED : COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED;
        for (auto* h : operation->state_changed.list) h->Invoke(operation, nullptr);
      }
      args->Release();
      operation->Release();
      if (then) then();
    };
    if (args->deferral) {
      args->deferral->then(std::move(go_on));
    } else {
      go_on();
    }
  }

  // A service link whose response is an attachment: the navigation becomes a download and never
  // completes.
  void navigate_to_download(const std::wstring& uri) {
    auto* args = new StartingArgs(uri);
    for (auto* h : starting_.list) h->Invoke(this, args);
    args->Release();
    AddRef();
    defer([this, uri] {
      log("starting %s allowed; title %s", utf8(uri.c_str()).c_str(), title().c_str());
      AddRef();
      download(uri, [this] {
        defer([this] {
          log("after the download; title %s", title().c_str());
          Release();
        });
      });
      Release();
    });
  }

  void run_page_action(const std::wstring& action) {
    if (action.rfind(L"link:", 0) == 0) return queue_navigation(action.substr(5));
    if (action.rfind(L"links:", 0) == 0) {
      for (int n = 1; n <= 6; ++n) queue_navigation(action.substr(6) + std::to_wstring(n));
      return;
    }
    if (action.rfind(L"window:", 0) == 0) {
      auto* args = new NewWindowArgs(action.substr(7));
      for (auto* h : new_window_.list) h->Invoke(this, args);
      log("new-window %s handled %d", utf8(action.c_str() + 7).c_str(), args->handled);
      args->Release();
    } else if (action.rfind(L"key:F", 0) == 0) {
      // A function key typed while the main window has the focus.
      const auto key = static_cast<WPARAM>(VK_F1 + std::stoi(action.substr(5)) - 1);
      log("key %s", utf8(action.c_str() + 4).c_str());
      PostMessageW(host_, WM_KEYDOWN, key, 1);
      PostMessageW(host_, WM_KEYUP, key, 1 | (3u << 30));
    } else if (action.rfind(L"page-key:", 0) == 0) {
      // A key typed while the page has the focus: the controller's accelerator event.
      press_key(action.substr(9));
    } else if (action == L"move-window") {
      log("move-window");
      SetWindowPos(host_, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (action.rfind(L"crash:", 0) == 0) {
      fail_process(action.substr(6));
    } else if (action.rfind(L"login:", 0) == 0) {
      ask_for_login(action.substr(6));
    } else if (action.rfind(L"download:", 0) == 0) {
      download(action.substr(9));
    } else if (action.rfind(L"download-navigation:", 0) == 0) {
      navigate_to_download(action.substr(20));
    } else if (action.rfind(L"download-stalled:", 0) == 0) {
      download(action.substr(17), {}, true);
    } else if (action.rfind(L"download-then-crash:", 0) == 0) {
      download(action.substr(20));
      fail_process(L"browser");
    } else if (action.rfind(L"menu:", 0) == 0) {
      // The menu item with this label, chosen with the mouse.
      const UINT command = find_menu_item(GetMenu(host_), action.substr(5));
      log("menu %s %s", utf8(action.c_str() + 5).c_str(), command ? "chosen" : "missing");
      if (command) PostMessageW(host_, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    }
    next_page_action();
  }

  static UINT find_menu_item(HMENU menu, const std::wstring& label) {
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
      if (const UINT found = find_menu_item(GetSubMenu(menu, i), label)) return found;
      wchar_t text[128] = {};
      GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
      const std::wstring shown = text;
      if (shown.substr(0, shown.find(L'\t')) == label && !GetSubMenu(menu, i)) {
        return GetMenuItemID(menu, i);
      }
    }
    return 0;
  }

  HWND host_;
  std::wstring source_;
  std::wstring filter_;
  std::deque<std::wstring> navigations_;  // the first one runs
  Handlers<ICoreWebView2ProcessFailedEventHandler> process_failed_;
  Handlers<ICoreWebView2DownloadStartingEventHandler> downloads_;
  Handlers<ICoreWebView2BasicAuthenticationRequestedEventHandler> authentication_;
  Handlers<ICoreWebView2NavigationStartingEventHandler> starting_;
  Handlers<ICoreWebView2ContentLoadingEventHandler> loading_;
  Handlers<ICoreWebView2NavigationCompletedEventHandler> completed_;
  Handlers<ICoreWebView2NewWindowRequestedEventHandler> new_window_;
  Handlers<ICoreWebView2WebResourceRequestedEventHandler> resources_;
};

class Controller final : public Object<ICoreWebView2Controller4, ICoreWebView2Controller> {
 public:
  explicit Controller(HWND host) : host_(host), web_view_(new WebView(host)) {}
  ~Controller() override { web_view_->Release(); }
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override {
    log("focus %d", static_cast<int>(reason));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(
      ICoreWebView2AcceleratorKeyPressedEventHandler* h, EventRegistrationToken* token) override {
    return web_view_->keys.add(h, token);
  }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
    log("parent-moved");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override {
    log("bounds %ld %ld %ld %ld", bounds.left, bounds.top, bounds.right, bounds.bottom);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    log("close");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** web_view) override {
    describe_host();
    web_view_->AddRef();
    *web_view = web_view_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL allow) override {
    log("setting external-drop %d", allow);
    return S_OK;
  }

 private:
  // The host window as the client made it: its menu bar, its smallest client area and the
  // default icon of its class.
  void describe_host() {
    HMENU menu = GetMenu(host_);
    std::string menus;
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
      wchar_t text[64] = {};
      GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
      menus += (i ? "|" : "") + utf8(text);
    }
    log("menu %s", menus.c_str());
    MINMAXINFO limits{};
    SendMessageW(host_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(host_, GWL_STYLE)),
                       menu != nullptr, static_cast<DWORD>(GetWindowLongPtrW(host_, GWL_EXSTYLE)));
    log("minimum-client %ldx%ld", limits.ptMinTrackSize.x - (frame.right - frame.left),
        limits.ptMinTrackSize.y - (frame.bottom - frame.top));
    ICONINFO icon{};
    BITMAP image{};
    const auto class_icon = reinterpret_cast<HICON>(GetClassLongPtrW(host_, GCLP_HICON));
    if (class_icon && GetIconInfo(class_icon, &icon)) {
      GetObjectW(icon.hbmColor ? icon.hbmColor : icon.hbmMask, sizeof image, &image);
      log("icon %ldx%ld, system size %dx%d", image.bmWidth, image.bmHeight,
          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
      if (icon.hbmColor) DeleteObject(icon.hbmColor);
      if (icon.hbmMask) DeleteObject(icon.hbmMask);
    } else {
      log("icon none");
    }
  }

  HWND host_;
  WebView* web_view_;
};

class Environment final : public Object<ICoreWebView2Environment> {
 public:
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND host, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    handler->AddRef();
    defer([host, handler] {
      auto* controller = new Controller(host);
      handler->Invoke(S_OK, controller);
      controller->Release();
      handler->Release();
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status, LPCWSTR, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** response) override {
    if (status == 200 && fault(L"refuse-ok-responses")) return E_OUTOFMEMORY;
    *response = new Response(content, status, headers ? headers : L"");
    return S_OK;
  }
};

HRESULT create_environment(PCWSTR user_data_folder,
                           ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  log("environment %s", utf8(user_data_folder).c_str());
  if (fault(L"never-answers")) return S_OK;  // a runtime that hangs in its start-up
  handler->AddRef();
  defer([handler] {
    auto* environment = new Environment;
    handler->Invoke(S_OK, environment);
    environment->Release();
    handler->Release();
  });
  return S_OK;
}

}  // namespace

// As WebView2Loader.dll beside the executable.
extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR, PCWSTR user_data_folder, IUnknown*,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  log("created through WebView2Loader.dll");
  return create_environment(user_data_folder, handler);
}

// As an installed runtime's EmbeddedBrowserWebView.dll.
extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(
        bool check_running_instance, int runtime_type, PCWSTR user_data_folder, IUnknown*,
        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  log("created through the installed runtime, check-running-instance %d, runtime-type %d",
      check_running_instance, runtime_type);
  return create_environment(user_data_folder, handler);
}
