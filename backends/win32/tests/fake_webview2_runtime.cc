// A stand-in for the WebView2 runtime, so that the Windows client can be run whole under Wine,
// either as WebView2Loader.dll beside it or as an installed runtime's client DLL: it creates the
// environment and controller asynchronously as the real runtime does, raises the navigation events
// for every Navigate in the runtime's documented order (overlapping navigations, cancelled and
// replaced ones completed as cancelled), asks the client for the built-in assets, and writes what
// the client did to the log file named by VELTRANO_FAKE_WEBVIEW2_LOG, one line per fact. After
// the first service page it plays the page actions listed in VELTRANO_FAKE_PAGE_ACTIONS:
//   "link:URL"; "links:URL" (six at once, to URL followed by 1 to 6); "navigations:COUNT:URL"
//   (a script's loop, one after another); "pause:MILLISECONDS"; "stall:URL", "fail:HOW:URL"
//   (HOW: dns, refused or certificate, "+page" with the runtime's error page),
//   "redirect:URL>TARGET", "download-navigation:URL": a link whose server keeps it waiting, fails,
//   redirects or sends an attachment; "same-document:URL"; "frame:URL"; "window:URL" (the page's,
//   on a click), "frame-window:FRAME>URL" (a frame's at FRAME, with no click); "empty-window:PATH"
//   (the page's `w = window.open()`, then `w.location = PATH` a while later), "form-window:PATH"
//   (`window.open('', 'x')`, then a form with target=x sent to PATH), "empty-window-left" (never
//   addressed), "frame-empty-window:FRAME>URL" (a frame's, with no click); "key:F<n>" typed to
//   the window; "page-key:KEYS" typed in the page; "menu-char:LETTER" and "menu-escape" typed while
//   a menu is open; "menu-state"; "minimize" and "restore" the window; "menu:LABEL"; "move-window";
//   "zoom:FACTOR" as the user zooms; "crash:KIND" (browser, renderer, unresponsive, frame, gpu);
//   "login:URL"; "download:URL"; "download-stalled:URL" that never ends; "download-restarted:URL"
//   interrupted and started again by the runtime; "download-broken:URL" interrupted for good;
//   "download-then-crash:URL" whose browser process ends before the client answers; "unsaved" (the
//   page's beforeunload asks from now on), "hang" (the page answers nothing), "answer:stay" or
//   "answer:leave" to the leave prompt, "close-button", "end-session"; "permission:KIND:URL" of a
//   document that asks (KIND as the log names it, e.g. notifications; the next action waits for the
//   answer); "certificate-error:URL"; "frame-launch:URL" of a frame's navigation to a registered
//   scheme; "context-menu:LINK" and "context-menu-image:SOURCE", a right click on a link or an
//   image.
// A new-window request follows the documented protocol: a deferral holds the opener's script;
// the client's new window (of the same environment, not navigated yet) is what window.open()
// returns, which then loads about:blank or the request's address, and then what the page
// assigns; Handled alone returns null; neither, the runtime's own window. Pop-ups log their
// navigations with "pop-up " first, and whether they were ever shown when they close.
// The faults named in VELTRANO_FAKE_FAULTS make it fail as a real runtime may.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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
// One timer at a time for them: Wine hands out a few ten thousand timer ids, and a long flood
// that asked for one per task would lose tasks once the ids come round again.
UINT_PTR later_timer = 0;
void CALLBACK run_later(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  later_timer = 0;
  // Only what was deferred before this message: what these tasks defer waits for a later one.
  std::deque<std::function<void()>> due;
  due.swap(later);
  for (auto& task : due) task();
}
void defer(std::function<void()> task) {
  later.push_back(std::move(task));
  if (!later_timer) later_timer = SetTimer(nullptr, 0, 1, run_later);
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
    script_dialogs_ = value;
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
  // On by default; a runtime whose policy keeps one on ("NAME-stuck" among the faults) takes the
  // call and ignores it.
  HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL value) override {
    return host_objects_.put(value);
  }
  HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL* value) override {
    return host_objects_.get(value);
  }
  HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL value) override {
    return web_messages_.put(value);
  }
  HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL* value) override {
    return web_messages_.get(value);
  }
  HRESULT STDMETHODCALLTYPE put_IsGeneralAutofillEnabled(BOOL value) override {
    return autofill_.put(value);
  }
  HRESULT STDMETHODCALLTYPE get_IsGeneralAutofillEnabled(BOOL* value) override {
    return autofill_.get(value);
  }
  // As they are now, for the log.
  std::string describe() const {
    return "dev-tools " + std::to_string(developer_tools_) + " script-dialogs " +
           std::to_string(script_dialogs_) + " host-objects " + std::to_string(host_objects_.on) +
           " web-messages " + std::to_string(web_messages_.on) + " general-autofill " +
           std::to_string(autofill_.on);
  }

 private:
  struct Switch {
    explicit Switch(const wchar_t* setting_name)
        : name(setting_name), stuck(fault(std::wstring(setting_name) + L"-stuck")) {}
    HRESULT put(BOOL value) {
      log("setting %s %d", utf8(name).c_str(), value);
      if (!stuck) on = value;
      return S_OK;
    }
    HRESULT get(BOOL* value) const {
      *value = on;
      return S_OK;
    }
    const wchar_t* name;
    bool stuck;
    BOOL on = TRUE;
  };
  const bool developer_tools_stuck_ = fault(L"dev-tools-stuck");
  BOOL developer_tools_ = TRUE;
  BOOL script_dialogs_ = TRUE;
  Switch host_objects_{L"host-objects"};
  Switch web_messages_{L"web-messages"};
  Switch autofill_{L"general-autofill"};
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
class CancellableArgs : public WithUri<Interface> {
 public:
  using WithUri<Interface>::WithUri;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override {
    cancelled = value;
    return S_OK;
  }
  BOOL cancelled = FALSE;
};
class StartingArgs final : public CancellableArgs<ICoreWebView2NavigationStartingEventArgs> {
 public:
  StartingArgs(std::wstring uri, UINT64 id) : CancellableArgs(std::move(uri)), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override {
    *id = id_;
    return S_OK;
  }
  // The fake's navigations are the page's own, never a click of the user's.
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* by_user) override {
    *by_user = FALSE;
    return S_OK;
  }

 private:
  UINT64 id_;
};
using AuthenticationArgs = CancellableArgs<ICoreWebView2BasicAuthenticationRequestedEventArgs>;
using Request = WithUri<ICoreWebView2WebResourceRequest>;

class FrameInfo final : public Object<ICoreWebView2FrameInfo> {
 public:
  explicit FrameInfo(std::wstring source) : source_(std::move(source)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override {
    *source = allocate(source_);
    return S_OK;
  }

 private:
  std::wstring source_;
};

class WebView;
class Deferral;

// A new-window request of the document at `opener`, raised by the web view `raised_by`.
class NewWindowArgs final : public Object<ICoreWebView2NewWindowRequestedEventArgs3,
                                          ICoreWebView2NewWindowRequestedEventArgs2,
                                          ICoreWebView2NewWindowRequestedEventArgs> {
 public:
  NewWindowArgs(WebView* raised_by, std::wstring uri, std::wstring opener, BOOL by_user)
      : raised_by_(raised_by),
        uri_(std::move(uri)),
        opener_(std::move(opener)),
        by_user_(by_user) {}
  ~NewWindowArgs() override;
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* window) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** value) override;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = allocate(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override {
    handled = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* by_user) override {
    *by_user = by_user_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_OriginalSourceFrameInfo(ICoreWebView2FrameInfo** frame) override {
    *frame = new FrameInfo(opener_);
    return S_OK;
  }
  BOOL handled = FALSE;
  WebView* new_window = nullptr;  // set by the client, counted
  Deferral* deferral = nullptr;   // taken by the handler: the opener's script waits for it

 private:
  WebView* raised_by_;
  std::wstring uri_;
  std::wstring opener_;
  BOOL by_user_;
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
  HRESULT STDMETHODCALLTYPE
  get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* value) override {
    *value = reason;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CanResume(BOOL* value) override {
    *value = can_resume;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Resume() override {
    if (state != COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED || !can_resume) return E_UNEXPECTED;
    if (resumed) resumed();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Cancel() override {
    if (cancelled) std::exchange(cancelled, nullptr)();
    return S_OK;
  }
  // The state changed: raised from a message of its own.
  void change(
      COREWEBVIEW2_DOWNLOAD_STATE now,
      COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON why = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE,
      BOOL resumable = FALSE) {
    AddRef();
    defer([this, now, why, resumable] {
      state = now;
      reason = why;
      can_resume = resumable;
      for (auto* h : state_changed.list) h->Invoke(this, nullptr);
      Release();
    });
  }
  COREWEBVIEW2_DOWNLOAD_STATE state = COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS;
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON reason = COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE;
  BOOL can_resume = FALSE;
  std::function<void()> resumed;    // what the runtime does on Resume
  std::function<void()> cancelled;  // and on Cancel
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

// The kinds as the log and the page actions name them.
const std::pair<COREWEBVIEW2_PERMISSION_KIND, const wchar_t*> kPermissionNames[] = {
    {COREWEBVIEW2_PERMISSION_KIND_MICROPHONE, L"microphone"},
    {COREWEBVIEW2_PERMISSION_KIND_CAMERA, L"camera"},
    {COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION, L"geolocation"},
    {COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS, L"notifications"},
    {COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ, L"clipboard-read"},
    {COREWEBVIEW2_PERMISSION_KIND_WINDOW_MANAGEMENT, L"window-management"},
};

class PermissionArgs final : public Object<ICoreWebView2PermissionRequestedEventArgs3,
                                           ICoreWebView2PermissionRequestedEventArgs2,
                                           ICoreWebView2PermissionRequestedEventArgs> {
 public:
  PermissionArgs(std::wstring uri, COREWEBVIEW2_PERMISSION_KIND kind)
      : uri_(std::move(uri)), kind_(kind) {}
  ~PermissionArgs() override {
    if (deferral) deferral->Release();
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override {
    *value = allocate(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* value) override {
    *value = kind_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override {
    *value = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE value) override {
    state = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** value) override {
    if (!deferral) deferral = new Deferral;
    deferral->AddRef();
    *value = deferral;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_SavesInProfile(BOOL value) override {
    saves_in_profile = value;
    return S_OK;
  }
  COREWEBVIEW2_PERMISSION_STATE state = COREWEBVIEW2_PERMISSION_STATE_DEFAULT;
  BOOL saves_in_profile = TRUE;  // the runtime's default
  Deferral* deferral = nullptr;  // taken by the handler: the request waits for it

 private:
  std::wstring uri_;
  COREWEBVIEW2_PERMISSION_KIND kind_;
};

class CertificateErrorArgs final
    : public Object<ICoreWebView2ServerCertificateErrorDetectedEventArgs> {
 public:
  explicit CertificateErrorArgs(std::wstring uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_RequestUri(LPWSTR* value) override {
    *value = allocate(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  put_Action(COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION value) override {
    action = value;
    return S_OK;
  }
  COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION action =
      COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_DEFAULT;

 private:
  std::wstring uri_;
};
using LaunchArgs = CancellableArgs<ICoreWebView2LaunchingExternalUriSchemeEventArgs>;

// The runtime's context menu: its items by their documented names, the clicked link or image.
class ContextMenuItem final : public Object<ICoreWebView2ContextMenuItem> {
 public:
  explicit ContextMenuItem(std::wstring name) : name_(std::move(name)) {}
  HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* value) override {
    *value = allocate(name_);
    return S_OK;
  }

 private:
  std::wstring name_;
};
class ContextMenuItems final : public Object<ICoreWebView2ContextMenuItemCollection> {
 public:
  explicit ContextMenuItems(std::vector<std::wstring> shown) : names(std::move(shown)) {}
  HRESULT STDMETHODCALLTYPE get_Count(UINT32* count) override {
    *count = static_cast<UINT32>(names.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetValueAtIndex(UINT32 index,
                                            ICoreWebView2ContextMenuItem** item) override {
    if (index >= names.size()) return E_INVALIDARG;
    *item = new ContextMenuItem(names[index]);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveValueAtIndex(UINT32 index) override {
    if (index >= names.size()) return E_INVALIDARG;
    names.erase(names.begin() + index);
    return S_OK;
  }
  std::vector<std::wstring> names;  // what the menu shows
};
class ContextMenuTarget final : public Object<ICoreWebView2ContextMenuTarget> {
 public:
  ContextMenuTarget(std::wstring link, std::wstring source)
      : link_(std::move(link)), source_(std::move(source)) {}
  HRESULT STDMETHODCALLTYPE get_HasLinkUri(BOOL* has) override {
    *has = !link_.empty();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_LinkUri(LPWSTR* uri) override {
    *uri = allocate(link_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HasSourceUri(BOOL* has) override {
    *has = !source_.empty();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_SourceUri(LPWSTR* uri) override {
    *uri = allocate(source_);
    return S_OK;
  }

 private:
  std::wstring link_;
  std::wstring source_;
};
class ContextMenuArgs final : public Object<ICoreWebView2ContextMenuRequestedEventArgs> {
 public:
  ContextMenuArgs(ContextMenuItems* items, ContextMenuTarget* target)
      : items_(items), target_(target) {}
  ~ContextMenuArgs() override {
    items_->Release();
    target_->Release();
  }
  HRESULT STDMETHODCALLTYPE get_MenuItems(ICoreWebView2ContextMenuItemCollection** items) override {
    items_->AddRef();
    *items = items_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE
  get_ContextMenuTarget(ICoreWebView2ContextMenuTarget** target) override {
    target_->AddRef();
    *target = target_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override {
    handled = value;
    return S_OK;
  }
  BOOL handled = FALSE;

 private:
  ContextMenuItems* items_;
  ContextMenuTarget* target_;
};

class LoadingArgs final : public Object<ICoreWebView2ContentLoadingEventArgs> {};

// The DevTools protocol's events, one receiver per event name, each raised with its parameters.
class ProtocolEventArgs final : public Object<ICoreWebView2DevToolsProtocolEventReceivedEventArgs> {
 public:
  explicit ProtocolEventArgs(std::wstring json) : json_(std::move(json)) {}
  HRESULT STDMETHODCALLTYPE get_ParameterObjectAsJson(LPWSTR* json) override {
    *json = allocate(json_);
    return S_OK;
  }

 private:
  std::wstring json_;
};
class ProtocolEventReceiver final : public Object<ICoreWebView2DevToolsProtocolEventReceiver> {
 public:
  HRESULT STDMETHODCALLTYPE
  add_DevToolsProtocolEventReceived(ICoreWebView2DevToolsProtocolEventReceivedEventHandler* h,
                                    EventRegistrationToken* token) override {
    return received.add(h, token);
  }
  void raise(ICoreWebView2* sender, const std::wstring& json) {
    auto* args = new ProtocolEventArgs(json);
    for (auto* h : received.list) h->Invoke(sender, args);
    args->Release();
  }
  Handlers<ICoreWebView2DevToolsProtocolEventReceivedEventHandler> received;
};
class CompletedArgs final : public Object<ICoreWebView2NavigationCompletedEventArgs> {
 public:
  CompletedArgs(UINT64 id, COREWEBVIEW2_WEB_ERROR_STATUS status) : id_(id), status_(status) {}
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* success) override {
    *success = status_ == COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) override {
    *status = status_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override {
    *id = id_;
    return S_OK;
  }

 private:
  UINT64 id_;
  COREWEBVIEW2_WEB_ERROR_STATUS status_;  // UNKNOWN: it succeeded
};

// How the fake's servers answer a top-level navigation, set by the page actions for an address;
// every other address loads at once.
struct ServerAnswer {
  enum Kind { Loads, Stalls, Fails, Redirects, Downloads };
  explicit ServerAnswer(Kind answer = Loads) : kind(answer) {}
  Kind kind;
  COREWEBVIEW2_WEB_ERROR_STATUS error = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
  bool error_page = false;  // a failure shown with the runtime's error page
  std::wstring location;    // where a redirect goes
};
std::map<std::wstring, ServerAnswer> server_answers;

// "dns", "refused", "certificate", each optionally with "+page": the runtime's error page.
ServerAnswer failure(const std::wstring& spec) {
  ServerAnswer answer(ServerAnswer::Fails);
  answer.error_page = spec.ends_with(L"+page");
  const std::wstring kind = spec.substr(0, spec.find(L'+'));
  answer.error = kind == L"dns"           ? COREWEBVIEW2_WEB_ERROR_STATUS_HOST_NAME_NOT_RESOLVED
                 : kind == L"certificate" ? COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_IS_INVALID
                                          : COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT;
  return answer;
}

// What every copy of the fake in the process shares, in the process's environment: after a
// runtime update the client loads the new version's copy, a module with globals of its own.
bool process_flag(const wchar_t* name) { return !environment_variable(name).empty(); }
void set_process_flag(const wchar_t* name) { SetEnvironmentVariableW(name, L"1"); }
constexpr wchar_t kActions[] = L"VELTRANO_FAKE_PAGE_ACTIONS";        // those not played yet
constexpr wchar_t kActionsBegun[] = L"VELTRANO_FAKE_ACTIONS_BEGUN";  // the first one is played
// The next one waits for a new web view: the browser process of the last one has ended.
constexpr wchar_t kActionsWait[] = L"VELTRANO_FAKE_ACTIONS_WAIT";
constexpr wchar_t kBrowserEnded[] = L"VELTRANO_FAKE_BROWSER_ENDED";
constexpr wchar_t kRestartFailed[] = L"VELTRANO_FAKE_RESTART_FAILED";
constexpr wchar_t kCurrentRuntime[] = L"VELTRANO_FAKE_CURRENT_RUNTIME";  // the copy in use
constexpr wchar_t kUninstalled[] = L"VELTRANO_FAKE_UNINSTALLED";         // copies an update removed

std::wstring next_page_action_name() {
  const std::wstring actions = environment_variable(kActions);
  return actions.substr(0, actions.find(L';'));
}
void drop_next_page_action() {
  const std::wstring actions = environment_variable(kActions);
  const std::size_t end = actions.find(L';');
  SetEnvironmentVariableW(kActions,
                          end == std::wstring::npos ? nullptr : actions.substr(end + 1).c_str());
}

std::wstring own_module_path() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&own_module_path), &module);
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  return path;
}

class WebView;
WebView* newest_web_view = nullptr;  // of this copy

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
  if (spec == L"Alt") press = KeyPress{.key = VK_MENU, .alt = true};
  if (spec == L"Space") press.key = VK_SPACE;
  if (spec == L"Escape") press.key = VK_ESCAPE;
  if (spec == L"Home") press.key = VK_HOME;
  if (spec == L"Left") press.key = VK_LEFT;
  if (spec.size() >= 2 && spec[0] == L'F') press.key = VK_F1 + std::stoi(spec.substr(1)) - 1;
  if (spec.size() == 1) press.key = spec[0];
  return press;
}

// Downloads that never end, kept by the runtime beyond their web view.
std::vector<DownloadOperation*> stalled_downloads;

class WebView final : public Object<ICoreWebView2_18, ICoreWebView2_14, ICoreWebView2_11,
                                    ICoreWebView2_10, ICoreWebView2_4, ICoreWebView2> {
 public:
  // `environment`: the one that made it, which a new window must share with its opener.
  WebView(HWND host, const void* environment) : host_(host), environment_(environment) {
    newest_web_view = this;
  }
  ~WebView() override {
    if (newest_web_view == this) newest_web_view = nullptr;
    for (auto& [name, receiver] : protocol_events_) receiver->Release();
    settings_->Release();
  }
  // The controller's visibility, which the client sets.
  BOOL visible = TRUE;
  // After the browser process has ended, as the real runtime's objects are. Shared with the
  // downloads, which hold no web view: a download's answer, kept by the client, must not keep
  // the web view and the client's handlers on it alive.
  const std::shared_ptr<bool> dead = std::make_shared<bool>(false);
  Handlers<ICoreWebView2AcceleratorKeyPressedEventHandler> keys;
  // The controller's zoom, which the user changes with the page's keys or the wheel.
  double zoom = 1.0;
  Handlers<ICoreWebView2ZoomFactorChangedEventHandler> zoom_changed;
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
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* h) override {
    const std::string text = utf8(script);
    const bool scripted_rule = text.find("self.origin !== service") != std::string::npos;
    const bool forms_rule = scripted_rule && text.find("HTMLFormElement") != std::string::npos;
    const bool frames_rule = scripted_rule && !forms_rule;
    frames_rule_scripts_ += frames_rule ? 1 : 0;
    log("document-script %zu characters%s", text.size(),
        forms_rule    ? ", the pop-up forms' rule"
        : frames_rule ? ", the frames' rule"
                      : "");
    if (h) {
      h->AddRef();
      defer([h] {
        h->Invoke(S_OK, L"1");
        h->Release();
      });
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* h,
                                                    EventRegistrationToken* token) override {
    return permissions_.add(h, token);
  }
  HRESULT STDMETHODCALLTYPE add_ContextMenuRequested(
      ICoreWebView2ContextMenuRequestedEventHandler* h, EventRegistrationToken* token) override {
    return context_menus_.add(h, token);
  }
  HRESULT STDMETHODCALLTYPE
  add_ServerCertificateErrorDetected(ICoreWebView2ServerCertificateErrorDetectedEventHandler* h,
                                     EventRegistrationToken* token) override {
    return certificate_errors_.add(h, token);
  }
  HRESULT STDMETHODCALLTYPE
  add_LaunchingExternalUriScheme(ICoreWebView2LaunchingExternalUriSchemeEventHandler* h,
                                 EventRegistrationToken* token) override {
    return launches_.add(h, token);
  }
  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
    settings_->AddRef();
    *settings = settings_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override {
    *uri = allocate(source_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    // The browser process waits for the key event's handler, which cannot call out meanwhile.
    if (in_key_event_) {
      log("navigate %s refused: inside the key event", utf8(uri).c_str());
      return RPC_E_CANTCALLOUT_ININPUTSYNCCALL;
    }
    log("navigate %s%s", utf8(uri).c_str(), *dead ? " refused: the browser process has ended" : "");
    if (*dead) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    navigated_ = true;
    start_later(uri);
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
    if (in_key_event_) {
      log("script %s refused: inside the key event", utf8(script).c_str());
      return RPC_E_CANTCALLOUT_ININPUTSYNCCALL;
    }
    log("script %s", utf8(script).c_str());
    if (h) h->Invoke(S_OK, L"null");
    // The page's own navigation, as the client asks for it: location.assign("ADDRESS").
    constexpr std::wstring_view kAssign = L"location.assign(\"";
    const std::wstring_view text(script);
    if (text.rfind(kAssign, 0) == 0 && text.ends_with(L"\")")) {
      start_later(std::wstring(text.substr(kAssign.size(), text.size() - kAssign.size() - 2)));
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reload() override { return Navigate(source_.c_str()); }
  HRESULT STDMETHODCALLTYPE
  CallDevToolsProtocolMethod(LPCWSTR method, LPCWSTR parameters,
                             ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* h) override {
    log("devtools %s %s", utf8(method).c_str(), utf8(parameters).c_str());
    const std::wstring name = method;
    if (h) h->AddRef();
    AddRef();
    defer([this, name, h] {
      if (h) {
        h->Invoke(S_OK, L"{}");
        h->Release();
      }
      if (name == L"Page.close") close_page();
      Release();
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(
      LPCWSTR event, ICoreWebView2DevToolsProtocolEventReceiver** receiver) override {
    ProtocolEventReceiver*& kept = protocol_events_[event];
    if (!kept) kept = new ProtocolEventReceiver;
    kept->AddRef();
    *receiver = kept;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(
      ICoreWebView2WindowCloseRequestedEventHandler* h, EventRegistrationToken* token) override {
    return close_requested_.add(h, token);
  }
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

  // Set as the new window of `opener`'s request, which the page's window.open() then returns.
  // The view must come from the opener's environment and must not have navigated; what the
  // client gave it by then is logged.
  HRESULT become_new_window(const WebView* opener) {
    if (navigated_ || environment_ != opener->environment_) {
      log("new-window refused: %s",
          navigated_ ? "the web view has navigated" : "another environment's web view");
      return E_INVALIDARG;
    }
    label_ = "pop-up ";
    opened_at_ = GetTickCount64();
    log("new-window set: settings %s, frames' rule %d, handlers navigation-starting %zu "
        "new-window %zu download %zu permission %zu login %zu, shown %d",
        settings_->describe().c_str(), frames_rule_scripts_, starting_.list.size(),
        new_window_.list.size(), downloads_.list.size(), permissions_.list.size(),
        authentication_.list.size(), shown());
    note_if_shown();
    return S_OK;
  }
  bool pop_up() const { return !label_.empty(); }
  // Its controller was closed: the view goes, and raises nothing more.
  void close_pop_up() {
    note_if_shown();
    closed_ = true;
    log("close, the pop-up's, %s, after %llu s", ever_shown_ ? "shown at times" : "never shown",
        static_cast<unsigned long long>((GetTickCount64() - opened_at_) / 1000));
  }
  void note_if_shown() {
    if (pop_up() && shown()) ever_shown_ = true;
  }

  // The page's window.open(uri) (about:blank for an empty window), from the document at
  // `opener`; `then` gets the client's new window that it returned, or null.
  void open_window(const std::wstring& uri, const std::wstring& opener, BOOL by_user,
                   std::function<void(WebView* opened)> then);
  // The page's action that the new window `opened` navigates to `address` (w.location = …, or a
  // form submitted into it); the next action once that navigation has settled.
  void address_window(WebView* opened, const std::wstring& address, const char* how);

 private:
  BOOL shown() const { return visible && IsWindowVisible(host_); }

  std::string title() const {
    wchar_t text[256] = {};
    GetWindowTextW(host_, text, 256);
    return utf8(text);
  }

  // What the runtime reports for a window opened without an address.
  static constexpr wchar_t kEmpty[] = L"about:blank";
  // A path of the page's origin as the page's script names it ("/page2"), as an address.
  std::wstring on_page(const std::wstring& address) const {
    if (address.empty() || address[0] != L'/') return address;
    return source_.substr(0, source_.find(L'/', source_.find(L"://") + 3)) + address;
  }

  // A top-level navigation that has started and not completed yet. `settled` goes on with the
  // pages' actions: once it has completed, or once its server keeps it waiting.
  struct Navigation {
    UINT64 id = 0;
    std::wstring uri;
    std::function<void()> settled;
  };

  // The runtime starts each navigation from a message of its own, and raises each of its events
  // from another, so that what a handler queued for the window thread has run before the next
  // event, and before the log reads the title.
  void start_later(std::wstring uri, std::function<void()> settled = {}) {
    AddRef();
    defer([this, uri = std::move(uri), settled = std::move(settled)]() mutable {
      start_navigation(std::move(uri), std::move(settled));
      Release();
    });
  }

  // Navigations overlap: a new one starts while the one before is pending, which then completes
  // as cancelled after the new one's start. Whether a new navigation that the client cancels
  // still replaces the pending one, the documentation leaves open; here it does, the harder case
  // for the client, which then hears two cancelled completions in a row.
  void start_navigation(std::wstring uri, std::function<void()> settled) {
    if (*dead) return;  // a crashed browser process starts nothing
    if (closed_) {
      log("%snavigation to %s: the window is closed", label_.c_str(), utf8(uri.c_str()).c_str());
      if (settled) settled();
      return;
    }
    navigated_ = true;
    note_if_shown();
    const UINT64 id = next_navigation_id_++;
    const bool allowed = raise_starting(uri, id);
    AddRef();
    defer([this, uri, allowed] {
      log("%sstarting %s %s; title %s", label_.c_str(), utf8(uri.c_str()).c_str(),
          allowed ? "allowed" : "cancelled", title().c_str());
      Release();
    });
    if (pending_) complete(*std::exchange(pending_, std::nullopt), kCancelled);
    Navigation navigation{.id = id, .uri = std::move(uri), .settled = std::move(settled)};
    if (!allowed) return complete(std::move(navigation), kCancelled);
    pending_ = std::move(navigation);
    answer_later(id);
  }

  bool raise_starting(const std::wstring& uri, UINT64 id) {
    auto* args = new StartingArgs(uri, id);
    for (auto* h : starting_.list) h->Invoke(this, args);
    const bool allowed = !args->cancelled;
    args->Release();
    return allowed;
  }

  void answer_later(UINT64 id) {
    AddRef();
    defer([this, id] {
      answer(id);
      Release();
    });
  }

  // What the server of the pending navigation `id` answers, unless it was replaced meanwhile.
  void answer(UINT64 id) {
    if (*dead || !pending_ || pending_->id != id) return;
    const auto found = server_answers.find(pending_->uri);
    const ServerAnswer answer = found == server_answers.end() ? ServerAnswer{} : found->second;
    switch (answer.kind) {
      case ServerAnswer::Redirects: {
        // Started again, with the same id (IsRedirected is not declared: the client reads it not).
        pending_->uri = answer.location;
        const bool allowed = raise_starting(answer.location, id);
        log("%sredirect to %s %s", label_.c_str(), utf8(answer.location.c_str()).c_str(),
            allowed ? "allowed" : "cancelled");
        if (!allowed) return complete(*std::exchange(pending_, std::nullopt), kCancelled);
        return answer_later(id);
      }
      case ServerAnswer::Stalls:
        log("stalled %s", utf8(pending_->uri.c_str()).c_str());
        if (pending_->settled) std::exchange(pending_->settled, nullptr)();
        return;
      case ServerAnswer::Downloads: {
        // The response is an attachment: the navigation becomes a download and ends without
        // a document (as cancelled; the documentation does not say which status).
        Navigation navigation = *std::exchange(pending_, std::nullopt);
        const std::wstring uri = navigation.uri;
        AddRef();
        return download(uri, [this, navigation = std::move(navigation)]() mutable {
          complete(std::move(navigation), kCancelled);
          Release();
        });
      }
      case ServerAnswer::Fails:
        // Whether the runtime shows its error page (ContentLoading, the failed address as the
        // source) depends on its settings; both are asked for.
        if (answer.error_page) show_document(pending_->uri, /*error_page=*/true);
        return complete(*std::exchange(pending_, std::nullopt), answer.error);
      case ServerAnswer::Loads:
        show_document(pending_->uri, /*error_page=*/false);
        return complete(*std::exchange(pending_, std::nullopt), kSucceeded);
    }
  }

  void show_document(const std::wstring& uri, bool error_page) {
    source_ = uri;
    if (!error_page && !filter_.empty() && uri.rfind(filter_, 0) == 0) {
      auto* request = new ResourceArgs(uri);
      for (auto* h : resources_.list) h->Invoke(this, request);
      log("resource %s %s", utf8(uri.c_str()).c_str(),
          request->response ? request->response->describe().c_str() : "none");
      request->Release();
    }
    auto* loading = new LoadingArgs;
    for (auto* h : loading_.list) h->Invoke(this, loading);
    loading->Release();
  }

  static constexpr COREWEBVIEW2_WEB_ERROR_STATUS kSucceeded = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
  static constexpr COREWEBVIEW2_WEB_ERROR_STATUS kCancelled =
      COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED;

  // The navigation's completion, each from a message of its own: the event, then the log line
  // with the title the client's answer left.
  void complete(Navigation navigation, COREWEBVIEW2_WEB_ERROR_STATUS status) {
    AddRef();
    defer([this, navigation = std::move(navigation), status]() mutable {
      auto* args = new CompletedArgs(navigation.id, status);
      if (!closed_) {
        for (auto* h : completed_.list) h->Invoke(this, args);
      }
      args->Release();
      defer([this, navigation = std::move(navigation), status] {
        const std::string how = status == kSucceeded   ? ""
                                : status == kCancelled ? " cancelled"
                                                       : " failed " + std::to_string(status);
        log("%scompleted %s%s; title %s", label_.c_str(), utf8(navigation.uri.c_str()).c_str(),
            how.c_str(), title().c_str());
        if (navigation.settled) navigation.settled();
        // The pages' actions, the opener's alone, begin once the first service page is there,
        // and go on in a new web view once it has shown a page.
        const bool first_service_page =
            !pop_up() && !process_flag(kActionsBegun) && navigation.uri.rfind(L"https://", 0) == 0;
        if (!pop_up() && status == kSucceeded &&
            (first_service_page || process_flag(kActionsWait))) {
          set_process_flag(kActionsBegun);
          SetEnvironmentVariableW(kActionsWait, nullptr);
          next_page_action();
        }
        Release();
      });
    });
  }

  // What the pages do once the first service page is there, one after the other.
  void next_page_action() {
    const std::wstring action = next_page_action_name();
    if (action.empty()) return;
    // A menu command waits long enough for the dialog that the one before it may have opened;
    // after a browser crash the client needs a moment for its new web view.
    // The user reads the leave prompt for longer than the client waits for a page that hangs.
    const UINT pause = action.rfind(L"menu:", 0) == 0     ? 1500
                       : action.rfind(L"answer:", 0) == 0 ? 3500
                       : action.rfind(L"pause:", 0) == 0
                           ? static_cast<UINT>(std::stoul(action.substr(6)))
                           : 300;
    after_pause(pause, [action] {
      WebView* target = newest_web_view;
      // The ended browser process's web view plays nothing: the next web view, maybe of another
      // copy of the runtime, goes on once it has shown its first page.
      if (!target || *target->dead || environment_variable(kCurrentRuntime) != own_module_path()) {
        set_process_flag(kActionsWait);
        return;
      }
      const std::wstring next = next_page_action_name();
      drop_next_page_action();
      target->AddRef();
      target->run_page_action(next);
      target->Release();
    });
  }

  // The key's event as the page's input: true when the client took it.
  bool raise_key(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT key, INT lparam) {
    auto* args = new KeyArgs(kind, key, lparam);
    in_key_event_ = true;
    for (auto* h : keys.list) h->Invoke(nullptr, args);
    in_key_event_ = false;
    const bool handled = args->handled;
    args->Release();
    return handled;
  }

  // One press, as the user types it: Alt goes down first and up last; while it is held the keys
  // are system keys with the context bit set, and F10 is one too.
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
    constexpr INT kContext = 1 << 29;
    constexpr INT kReleased = static_cast<INT>((1u << 30) | (1u << 31));
    const bool alt_alone = press.key == VK_MENU;
    bool handled = false;
    if (press.alt)
      handled |= raise_key(COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN, VK_MENU, 1 | kContext);
    if (!alt_alone) {
      const bool system = press.alt || press.key == VK_F10;
      const INT context = press.alt ? kContext : 0;
      handled |= raise_key(system ? COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN
                                  : COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN,
                           press.key, 1 | context);
      handled |= raise_key(
          system ? COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP : COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP,
          press.key, 1 | context | kReleased);
    }
    if (press.alt) {
      handled |= raise_key(alt_alone ? COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP
                                     : COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP,
                           VK_MENU, 1 | (alt_alone ? kContext : 0) | kReleased);
    }
    SetKeyboardState(held);
    log("page-key %s %s", utf8(spec.c_str()).c_str(),
        handled ? "handled by the client" : "left to the page");
  }

  // Which menu is open: one of the bar's (by its label), the window menu, the bar alone
  // (keyboard mode, no menu open yet), or none.
  void log_menu_state() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetCurrentThreadId(), &info);
    std::string state = info.flags & GUI_INMENUMODE ? "menu bar" : "none";
    HWND popup = FindWindowW(L"#32768", nullptr);
    if (popup && IsWindowVisible(popup)) {
      const auto shown = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
      HMENU bar = GetMenu(host_);
      HMENU window_menu = GetSystemMenu(host_, FALSE);
      state = "other menu";
      if (shown && (shown == window_menu || shown == GetSubMenu(window_menu, 0))) {
        state = "window menu";
      }
      for (int i = 0; shown && bar && i < GetMenuItemCount(bar); ++i) {
        if (GetSubMenu(bar, i) != shown) continue;
        wchar_t text[64] = {};
        GetMenuStringW(bar, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        state = "menu " + utf8(text);
      }
    }
    log("menu-state %s", state.c_str());
  }

  // "browser", "renderer", "unresponsive", "frame" or "gpu"; a crash of the browser process
  // also ends this web view for good.
  void fail_process(const std::wstring& which) {
    const bool browser = which == L"browser";
    const COREWEBVIEW2_PROCESS_FAILED_KIND kind =
        browser                    ? COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED
        : which == L"renderer"     ? COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED
        : which == L"unresponsive" ? COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE
        : which == L"frame"        ? COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED
                                   : COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED;
    auto* args = new ProcessFailedArgs(kind);
    *dead = browser;
    if (browser) set_process_flag(kBrowserEnded);
    log("process-failed %s", utf8(which.c_str()).c_str());
    for (auto* h : process_failed_.list) h->Invoke(this, args);
    args->Release();
  }

  // A silent update while the client runs: the next version is installed and registered per
  // machine in place of this one, which is then removed (as far as the system lets a loaded DLL
  // go; an environment is never again made from it).
  static void update_runtime() {
    const std::filesystem::path dll = own_module_path();
    const std::filesystem::path next =
        dll.parent_path().parent_path().parent_path().parent_path() / L"131.0.2903.40";
    std::error_code error;
    std::filesystem::create_directories(next / L"EBWebView\\x64", error);
    const bool copied =
        CopyFileW(dll.c_str(), (next / L"EBWebView\\x64" / dll.filename()).c_str(), FALSE);
    const auto set = [](const wchar_t* key, const wchar_t* name, const std::wstring& value) {
      const std::wstring path = std::wstring(L"SOFTWARE\\WOW6432Node\\Microsoft\\EdgeUpdate\\") +
                                key + L"\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
      return RegSetKeyValueW(HKEY_LOCAL_MACHINE, path.c_str(), name, REG_SZ, value.c_str(),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) ==
             ERROR_SUCCESS;
    };
    const bool registered = set(L"Clients", L"pv", L"131.0.2903.40") &&
                            set(L"ClientState", L"EBWebView", next.native());
    SetEnvironmentVariableW(kUninstalled,
                            (environment_variable(kUninstalled) + L";" + dll.native()).c_str());
    DeleteFileW(dll.c_str());
    log("runtime-update to 131.0.2903.40%s", copied && registered ? "" : " failed");
  }

  void ask_for_login(const std::wstring& uri) {
    auto* args = new AuthenticationArgs(uri);
    for (auto* h : authentication_.list) h->Invoke(this, args);
    log("login %s %s", utf8(uri.c_str()).c_str(), args->cancelled ? "cancelled" : "prompted");
    args->Release();
  }

  // A document's request; without an answer the runtime would show its own prompt (state
  // DEFAULT). The next page action waits until the client has answered.
  void ask_permission(const std::wstring& spec) {
    const std::size_t colon = spec.find(L':');
    const std::wstring name = spec.substr(0, colon), uri = spec.substr(colon + 1);
    COREWEBVIEW2_PERMISSION_KIND kind = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
    for (const auto& [known, known_name] : kPermissionNames) {
      if (name == known_name) kind = known;
    }
    auto* args = new PermissionArgs(uri, kind);
    for (auto* h : permissions_.list) h->Invoke(this, args);
    log("permission %s %s asked%s", utf8(name.c_str()).c_str(), utf8(uri.c_str()).c_str(),
        args->deferral ? ", the answer deferred" : "");
    AddRef();
    auto answered = [this, args, name, uri] {
      const char* state = args->state == COREWEBVIEW2_PERMISSION_STATE_ALLOW ? "allowed"
                          : args->state == COREWEBVIEW2_PERMISSION_STATE_DENY
                              ? "denied"
                              : "the runtime's prompt";
      log("permission %s %s %s, saves-in-profile %d", utf8(name.c_str()).c_str(),
          utf8(uri.c_str()).c_str(), state, args->saves_in_profile);
      args->Release();
      next_page_action();
      Release();
    };
    if (args->deferral) {
      args->deferral->then(std::move(answered));
    } else {
      answered();
    }
  }

  // How a download the client has placed goes on.
  enum class DownloadRun {
    Completes,  // at once
    Stalls,     // stays in progress, held by the runtime (not the web view) while it lives
    // Interrupted (a server without ranges), then started again by the runtime from its first
    // byte, and completed. Whether CanResume is then TRUE the documentation leaves open: here
    // it is FALSE, the harder case for the client.
    RestartsByItself,
    // Interrupted by the network, resumable; every Resume is interrupted again.
    FailsForGood,
  };

  // The engine's own choice is its download folder and the URL's last segment; the file is
  // "downloaded" to wherever the client says, once its handler has answered (a deferral it took
  // completed); `then` runs after that. A web view whose browser process has ended downloads
  // nothing and reports nothing.
  void download(const std::wstring& uri, std::function<void()> then = {},
                DownloadRun run = DownloadRun::Completes) {
    auto* operation = new DownloadOperation(uri);
    auto* args = new DownloadArgs(
        operation, L"C:\\users\\engine\\Downloads\\" + uri.substr(uri.rfind(L'/') + 1));
    for (auto* h : downloads_.list) h->Invoke(this, args);
    log("download %s asked%s", utf8(uri.c_str()).c_str(),
        args->deferral ? ", the answer deferred" : "");
    auto go_on = [dead = dead, uri, args, operation, run, then = std::move(then)] {
      const bool stalls = run == DownloadRun::Stalls;
      log("download %s %s, handled %d, to %s%s", utf8(uri.c_str()).c_str(),
          *dead             ? "lost with the browser process"
          : args->cancelled ? "cancelled"
                            : "started",
          args->handled, utf8(args->path.c_str()).c_str(), stalls ? ", stalled" : "");
      if (!args->cancelled && !*dead) run_download(operation, args->path, run);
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

  // The menu the runtime would show for a right click on a link, or on an image, with the
  // items of the runtime's documented names; logged as the client leaves it.
  void show_context_menu(const std::wstring& link, const std::wstring& image) {
    std::vector<std::wstring> names;
    if (!link.empty()) names = {L"openLinkInNewWindow", L"saveLinkAs", L"copyLinkLocation"};
    if (!image.empty()) {
      names.insert(names.end(), {L"saveImageAs", L"copyImage", L"copyImageLocation"});
    }
    names.insert(names.end(), {L"back", L"forward", L"reload", L"saveAs", L"print"});
    auto* items = new ContextMenuItems(std::move(names));
    items->AddRef();
    auto* args = new ContextMenuArgs(items, new ContextMenuTarget(link, image));
    for (auto* h : context_menus_.list) h->Invoke(this, args);
    std::string shown;
    for (const std::wstring& name : items->names) shown += " " + utf8(name.c_str());
    log("context-menu %s%s", utf8((link.empty() ? image : link).c_str()).c_str(),
        args->handled ? " not shown" : shown.c_str());
    args->Release();
    items->Release();
  }

  static bool write_download(const std::wstring& path, const char* content) {
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) return false;
    std::fputs(content, file);
    std::fclose(file);
    return true;
  }

  static void run_download(DownloadOperation* operation, const std::wstring& path,
                           DownloadRun run) {
    const std::string name = [operation] {
      LPWSTR uri = nullptr;
      operation->get_Uri(&uri);
      const std::string text = utf8(uri);
      CoTaskMemFree(uri);
      return text;
    }();
    operation->AddRef();  // held by the runtime until the download has ended
    const auto complete = [operation, path, name] {
      // The client's reserved file is still there unless the client gave the download up.
      const bool kept = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
      log("download %s completed%s", name.c_str(),
          kept ? "" : ", but its file was removed meanwhile");
      const bool written = write_download(path, "downloaded by the fake runtime\n");
      operation->change(
          written ? COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED : COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED,
          written ? COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE
                  : COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_FAILED);
      operation->Release();
    };
    switch (run) {
      case DownloadRun::Stalls:
        stalled_downloads.push_back(operation);
        return;
      case DownloadRun::Completes:
        return complete();
      case DownloadRun::RestartsByItself:
        write_download(path, "the first part\n");
        log("download %s interrupted %d, can-resume 0", name.c_str(),
            COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_NO_RANGE);
        operation->change(COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED,
                          COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_NO_RANGE);
        return defer([operation, name, complete] {
          log("download %s restarted by the runtime", name.c_str());
          operation->change(COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS);
          defer(complete);
        });
      case DownloadRun::FailsForGood: {
        write_download(path, "the first part\n");
        const auto interrupt = [operation, name] {
          log("download %s interrupted %d, can-resume 1", name.c_str(),
              COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED);
          operation->change(COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED,
                            COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED, TRUE);
        };
        operation->resumed = [operation, name, interrupt] {
          log("download %s resumed by the client", name.c_str());
          operation->change(COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS);
          defer(interrupt);
        };
        operation->cancelled = [operation, name] {
          log("download %s cancelled by the client", name.c_str());
          operation->resumed = nullptr;
          operation->change(COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED,
                            COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED);
          operation->Release();
        };
        return interrupt();
      }
    }
  }

  // A script's loop: `left` navigations to `uri`, each started from a message of its own, so
  // that what the client posts meanwhile runs in between; the next action once the last one has
  // settled.
  void navigate_in_loop(const std::wstring& uri, int left) {
    if (left <= 1) return start_later(uri, [this] { next_page_action(); });
    start_later(uri);
    AddRef();
    defer([this, uri, left] {
      navigate_in_loop(uri, left - 1);
      Release();
    });
  }

  void run_page_action(const std::wstring& action) {
    // A link the page follows: the next action once its navigation has settled.
    const auto follow = [this](std::wstring uri) {
      start_later(std::move(uri), [this] { next_page_action(); });
    };
    const auto answer_and_follow = [&](std::size_t prefix, ServerAnswer answer) {
      std::wstring uri = action.substr(prefix);
      if (answer.kind == ServerAnswer::Redirects) {
        answer.location = uri.substr(uri.find(L'>') + 1);
        uri.erase(uri.find(L'>'));
      }
      server_answers[uri] = answer;
      follow(uri);
    };
    // After a new-window request: the next action once the page has its answer.
    const auto go_on = [this](WebView*) { next_page_action(); };
    if (action.rfind(L"link:", 0) == 0) return follow(action.substr(5));
    if (action.rfind(L"links:", 0) == 0) {
      for (int n = 1; n < 6; ++n) start_later(action.substr(6) + std::to_wstring(n));
      return follow(action.substr(6) + L"6");
    }
    if (action.rfind(L"navigations:", 0) == 0) {
      const std::size_t colon = action.find(L':', 12);
      return navigate_in_loop(action.substr(colon + 1), std::stoi(action.substr(12, colon - 12)));
    }
    if (action.rfind(L"stall:", 0) == 0) {
      return answer_and_follow(6, ServerAnswer(ServerAnswer::Stalls));
    }
    if (action.rfind(L"redirect:", 0) == 0) {
      return answer_and_follow(9, ServerAnswer(ServerAnswer::Redirects));
    }
    if (action.rfind(L"download-navigation:", 0) == 0) {
      return answer_and_follow(20, ServerAnswer(ServerAnswer::Downloads));
    }
    if (action.rfind(L"fail:", 0) == 0) {
      const std::size_t colon = action.find(L':', 5);
      return answer_and_follow(colon + 1, failure(action.substr(5, colon - 5)));
    }
    if (action.rfind(L"same-document:", 0) == 0) {
      // A fragment or history.pushState(): the address changes, no navigation starts or ends.
      source_ = action.substr(14);
      log("same-document %s; title %s", utf8(source_.c_str()).c_str(), title().c_str());
    } else if (action.rfind(L"frame:", 0) == 0) {
      // A frame's navigation raises the frame's events only, which the client does not take.
      log("frame %s; title %s", utf8(action.c_str() + 6).c_str(), title().c_str());
    } else if (action.rfind(L"window:", 0) == 0) {
      // The page's window.open() on the user's click.
      return open_window(action.substr(7), source_, TRUE, go_on);
    } else if (action.rfind(L"context-menu:", 0) == 0) {
      show_context_menu(action.substr(13), L"");
    } else if (action.rfind(L"context-menu-image:", 0) == 0) {
      show_context_menu(L"", action.substr(19));
    } else if (action.rfind(L"frame-window:", 0) == 0) {
      // A frame's window.open() of its own, no click: "frame-window:FRAME>URL".
      const std::wstring rest = action.substr(13);
      const std::size_t split = rest.find(L'>');
      return open_window(rest.substr(split + 1), rest.substr(0, split), FALSE, go_on);
    } else if (action.rfind(L"empty-window:", 0) == 0) {
      // The page's `w = window.open()` on the user's click, then a while later
      // `w.location = PATH`.
      return open_window(kEmpty, source_, TRUE,
                         [this, path = on_page(action.substr(13))](WebView* opened) {
                           address_window(opened, path, "w.location =");
                         });
    } else if (action == L"empty-window-left") {
      // The page's `window.open()` on the user's click, never addressed.
      return open_window(kEmpty, source_, TRUE, go_on);
    } else if (action.rfind(L"form-window:", 0) == 0) {
      // The page's `window.open('', 'x')` on the user's click, then a while later a form with
      // target=x submitted (GET) to PATH: into the window named x, or, with none, into a new one.
      return open_window(
          kEmpty, source_, TRUE, [this, path = on_page(action.substr(12))](WebView* opened) {
            if (opened) return address_window(opened, path, "form submitted into window x, to");
            log("the page's form for window x: no such window, a new one is asked for");
            open_window(path, source_, TRUE, [this](WebView*) { next_page_action(); });
          });
    } else if (action.rfind(L"frame-empty-window:", 0) == 0) {
      // A frame's `w = window.open()` of its own, no click, then `w.location = URL`:
      // "frame-empty-window:FRAME>URL".
      const std::wstring rest = action.substr(19);
      const std::size_t split = rest.find(L'>');
      return open_window(kEmpty, rest.substr(0, split), FALSE,
                         [this, url = rest.substr(split + 1)](WebView* opened) {
                           address_window(opened, url, "frame's w.location =");
                         });
    } else if (action.rfind(L"key:F", 0) == 0) {
      // A function key typed while the main window has the focus.
      const auto key = static_cast<WPARAM>(VK_F1 + std::stoi(action.substr(5)) - 1);
      log("key %s", utf8(action.c_str() + 4).c_str());
      PostMessageW(host_, WM_KEYDOWN, key, 1);
      PostMessageW(host_, WM_KEYUP, key, 1 | (3u << 30));
    } else if (action.rfind(L"menu-char:", 0) == 0) {
      // A letter typed while a menu is open.
      log("menu-char %s", utf8(action.c_str() + 10).c_str());
      PostMessageW(host_, WM_CHAR, action[10], 1);
    } else if (action == L"menu-escape") {
      log("menu-escape");
      PostMessageW(host_, WM_KEYDOWN, VK_ESCAPE, 1);
    } else if (action == L"minimize" || action == L"restore") {
      log("%s", utf8(action.c_str()).c_str());
      ShowWindow(host_, action == L"minimize" ? SW_MINIMIZE : SW_RESTORE);
    } else if (action == L"menu-state") {
      log_menu_state();
    } else if (action.rfind(L"page-key:", 0) == 0) {
      // A key typed while the page has the focus: the controller's accelerator event.
      press_key(action.substr(9));
    } else if (action.rfind(L"zoom:", 0) == 0) {
      zoom = std::stod(action.substr(5));
      log("zoom-changed %g", zoom);
      for (auto* h : zoom_changed.list) h->Invoke(nullptr, nullptr);
    } else if (action == L"move-window") {
      log("move-window");
      SetWindowPos(host_, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (action == L"runtime-update") {
      update_runtime();
    } else if (action.rfind(L"crash:", 0) == 0) {
      fail_process(action.substr(6));
    } else if (action.rfind(L"login:", 0) == 0) {
      ask_for_login(action.substr(6));
    } else if (action.rfind(L"certificate-error:", 0) == 0) {
      // The server of a load presents a certificate that nobody trusts.
      auto* args = new CertificateErrorArgs(action.substr(18));
      for (auto* h : certificate_errors_.list) h->Invoke(this, args);
      log("certificate-error %s %s", utf8(action.c_str() + 18).c_str(),
          args->action == COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_CANCEL ? "cancelled"
          : args->action == COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_ALWAYS_ALLOW
              ? "allowed"
              : "the runtime's error page with its click-through");
      args->Release();
    } else if (action.rfind(L"frame-launch:", 0) == 0) {
      // A frame navigates to a scheme registered with the system.
      auto* args = new LaunchArgs(action.substr(13));
      for (auto* h : launches_.list) h->Invoke(this, args);
      log("frame-launch %s %s", utf8(action.c_str() + 13).c_str(),
          args->cancelled ? "cancelled" : "the runtime's dialog, then the program");
      args->Release();
    } else if (action.rfind(L"permission:", 0) == 0) {
      return ask_permission(action.substr(11));
    } else if (action.rfind(L"download:", 0) == 0) {
      download(action.substr(9));
    } else if (action.rfind(L"download-stalled:", 0) == 0) {
      download(action.substr(17), {}, DownloadRun::Stalls);
    } else if (action.rfind(L"download-restarted:", 0) == 0) {
      download(action.substr(19), {}, DownloadRun::RestartsByItself);
    } else if (action.rfind(L"download-broken:", 0) == 0) {
      download(action.substr(16), {}, DownloadRun::FailsForGood);
    } else if (action.rfind(L"download-then-crash:", 0) == 0) {
      download(action.substr(20));
      fail_process(L"browser");
    } else if (action == L"unsaved") {
      // The user typed in the page, whose beforeunload now asks before it is left.
      log("unsaved");
      unsaved_ = true;
    } else if (action == L"hang") {
      log("hang");
      hung_ = true;
    } else if (action.rfind(L"answer:", 0) == 0) {
      answer_prompt(action.substr(7) == L"leave");
    } else if (action == L"close-button") {
      log("close-button");
      PostMessageW(host_, WM_CLOSE, 0, 0);
    } else if (action == L"end-session") {
      log("end-session, answered %d",
          static_cast<int>(SendMessageW(host_, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP)));
    } else if (action.rfind(L"menu:", 0) == 0) {
      // The menu item with this label, chosen with the mouse.
      const UINT command = find_menu_item(GetMenu(host_), action.substr(5));
      log("menu %s %s", utf8(action.c_str() + 5).c_str(), command ? "chosen" : "missing");
      if (command) PostMessageW(host_, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    }
    next_page_action();
  }

  // Page.close: the page's beforeunload runs first. A page with unsaved work gets the runtime's
  // leave prompt, which stays open until the user answers (a page action); a hung page never
  // answers; any other page closes at once.
  void close_page() {
    if (hung_) return log("page-close, no answer from the hung page");
    if (!unsaved_) return page_closes();
    if (prompt_open_) return log("page-close, the leave prompt is already open");
    prompt_open_ = true;
    log("page-close, the leave prompt opens");
    raise_protocol_event(L"Page.javascriptDialogOpening",
                         L"{\"url\":\"" + source_ +
                             L"\",\"message\":\"\",\"type\":\"beforeunload\","
                             L"\"hasBrowserHandler\":true,\"defaultPrompt\":\"\"}");
  }
  void answer_prompt(bool leave) {
    log("leave prompt %s", !prompt_open_ ? "not open"
                           : leave       ? "answered: leave"
                                         : "answered: stay");
    if (!prompt_open_) return;
    prompt_open_ = false;
    raise_protocol_event(
        L"Page.javascriptDialogClosed",
        leave ? L"{\"result\":true,\"userInput\":\"\"}" : L"{\"result\":false,\"userInput\":\"\"}");
    if (leave) page_closes();
  }
  void page_closes() {
    log("window-close-requested");
    for (auto* h : close_requested_.list) h->Invoke(this, nullptr);
  }
  void raise_protocol_event(const std::wstring& name, const std::wstring& json) {
    const auto found = protocol_events_.find(name);
    if (found != protocol_events_.end()) found->second->raise(this, json);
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
  const void* environment_;
  Settings* settings_ = new Settings;
  int frames_rule_scripts_ = 0;
  bool navigated_ = false;
  // A pop-up's: set as a request's new window. Its log lines begin with the label.
  std::string label_;
  ULONGLONG opened_at_ = 0;
  bool ever_shown_ = false;
  bool closed_ = false;
  std::wstring source_;
  std::wstring filter_;
  std::optional<Navigation> pending_;
  bool in_key_event_ = false;
  // Ids as the runtime hands them out need not be small: these go beyond 32 bits.
  UINT64 next_navigation_id_ = 0x1'0000'0000ull + GetTickCount();
  Handlers<ICoreWebView2ProcessFailedEventHandler> process_failed_;
  Handlers<ICoreWebView2DownloadStartingEventHandler> downloads_;
  Handlers<ICoreWebView2BasicAuthenticationRequestedEventHandler> authentication_;
  Handlers<ICoreWebView2PermissionRequestedEventHandler> permissions_;
  Handlers<ICoreWebView2ServerCertificateErrorDetectedEventHandler> certificate_errors_;
  Handlers<ICoreWebView2ContextMenuRequestedEventHandler> context_menus_;
  Handlers<ICoreWebView2LaunchingExternalUriSchemeEventHandler> launches_;
  Handlers<ICoreWebView2NavigationStartingEventHandler> starting_;
  Handlers<ICoreWebView2ContentLoadingEventHandler> loading_;
  Handlers<ICoreWebView2NavigationCompletedEventHandler> completed_;
  Handlers<ICoreWebView2NewWindowRequestedEventHandler> new_window_;
  Handlers<ICoreWebView2WebResourceRequestedEventHandler> resources_;
  Handlers<ICoreWebView2WindowCloseRequestedEventHandler> close_requested_;
  std::map<std::wstring, ProtocolEventReceiver*> protocol_events_;
  bool unsaved_ = false;
  bool hung_ = false;
  bool prompt_open_ = false;
};

NewWindowArgs::~NewWindowArgs() {
  if (new_window) new_window->Release();
  if (deferral) deferral->Release();
}

HRESULT NewWindowArgs::put_NewWindow(ICoreWebView2* window) {
  // The client's web view is always one of this runtime's.
  auto* view = static_cast<WebView*>(window);
  if (!view) return E_POINTER;
  if (const HRESULT taken = view->become_new_window(raised_by_); FAILED(taken)) return taken;
  view->AddRef();
  if (new_window) new_window->Release();
  new_window = view;
  return S_OK;
}

HRESULT NewWindowArgs::GetDeferral(ICoreWebView2Deferral** value) {
  if (!deferral) deferral = new Deferral;
  deferral->AddRef();
  *value = deferral;
  return S_OK;
}

void WebView::open_window(const std::wstring& uri, const std::wstring& opener, BOOL by_user,
                          std::function<void(WebView* opened)> then) {
  auto* args = new NewWindowArgs(this, uri, opener, by_user);
  for (auto* h : new_window_.list) h->Invoke(this, args);
  if (args->deferral) log("new-window %s asked, the answer deferred", utf8(uri.c_str()).c_str());
  AddRef();
  auto answered = [this, args, uri, then = std::move(then)] {
    log("new-window %s handled %d", utf8(uri.c_str()).c_str(), args->handled);
    WebView* opened = args->new_window;
    log("window.open returned %s", opened          ? "a window"
                                   : args->handled ? "null"
                                                   : "the runtime's own window");
    // The opener's page goes on with the actions, not the view made for it.
    newest_web_view = this;
    if (opened) {
      opened->AddRef();
      opened->start_later(uri);
    }
    args->Release();
    then(opened);
    if (opened) opened->Release();
    Release();
  };
  if (args->deferral) {
    args->deferral->then(std::move(answered));
  } else {
    answered();
  }
}

void WebView::address_window(WebView* opened, const std::wstring& address, const char* how) {
  if (!opened) {
    log("the page's %s %s goes nowhere: it has no window", how, utf8(address.c_str()).c_str());
    return next_page_action();
  }
  opened->AddRef();
  AddRef();
  after_pause(500, [this, opened, address, how] {
    log("the page's %s %s", how, utf8(address.c_str()).c_str());
    opened->start_later(address, [this] {
      next_page_action();
      Release();
    });
    opened->Release();
  });
}

class Controller final : public Object<ICoreWebView2Controller4, ICoreWebView2Controller> {
 public:
  Controller(HWND host, const void* environment)
      : host_(host), web_view_(new WebView(host, environment)) {}
  ~Controller() override { web_view_->Release(); }
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override {
    log("focus %d", static_cast<int>(reason));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(
      ICoreWebView2AcceleratorKeyPressedEventHandler* h, EventRegistrationToken* token) override {
    return web_view_->keys.add(h, token);
  }
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoom) override {
    *zoom = web_view_->zoom;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoom) override {
    log("zoom %g", zoom);
    web_view_->zoom = zoom;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler* h,
                                                  EventRegistrationToken* token) override {
    return web_view_->zoom_changed.add(h, token);
  }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override {
    log("parent-moved");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override {
    if (visible != web_view_->visible) log("visible %d", visible);
    web_view_->visible = visible;
    web_view_->note_if_shown();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override {
    log("bounds %ld %ld %ld %ld", bounds.left, bounds.top, bounds.right, bounds.bottom);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    if (web_view_->pop_up()) {
      web_view_->close_pop_up();
    } else {
      log("close");
    }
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
    defer([host, handler, environment = static_cast<const void*>(this)] {
      auto* controller = new Controller(host, environment);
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

// The switches the client asks the browser process for, if it hands options at all.
void log_options(IUnknown* options) {
  ICoreWebView2EnvironmentOptions* given = nullptr;
  if (!options || FAILED(options->QueryInterface(ICoreWebView2EnvironmentOptions::iid,
                                                 reinterpret_cast<void**>(&given)))) {
    return log("options none");
  }
  LPWSTR arguments = nullptr;
  LPWSTR version = nullptr;
  given->get_AdditionalBrowserArguments(&arguments);
  given->get_TargetCompatibleBrowserVersion(&version);
  log("options browser-arguments %s, target %s", utf8(arguments).c_str(), utf8(version).c_str());
  CoTaskMemFree(arguments);
  CoTaskMemFree(version);
  given->Release();
}

HRESULT create_environment(PCWSTR user_data_folder, IUnknown* options,
                           ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  log("environment %s", utf8(user_data_folder).c_str());
  log_options(options);
  if (fault(L"never-answers")) return S_OK;  // a runtime that hangs in its start-up
  // Once the browser process has ended, making the environment again fails: from a version that
  // an update removed, always; and for the faults "restart-fails" always, "restart-fails-once"
  // the first time.
  const std::wstring self = own_module_path();
  HRESULT outcome = S_OK;
  if (environment_variable(kUninstalled).find(self) != std::wstring::npos) {
    outcome = HRESULT_FROM_WIN32(ERROR_PRODUCT_UNINSTALLED);
  } else if (process_flag(kBrowserEnded) &&
             (fault(L"restart-fails") ||
              (fault(L"restart-fails-once") && !process_flag(kRestartFailed)))) {
    set_process_flag(kRestartFailed);
    outcome = E_FAIL;
  }
  if (SUCCEEDED(outcome)) SetEnvironmentVariableW(kCurrentRuntime, self.c_str());
  handler->AddRef();
  defer([handler, outcome] {
    if (FAILED(outcome)) {
      log("environment failed: 0x%08lx", static_cast<unsigned long>(outcome));
      handler->Invoke(outcome, nullptr);
    } else {
      auto* environment = new Environment;
      handler->Invoke(S_OK, environment);
      environment->Release();
    }
    handler->Release();
  });
  return S_OK;
}

}  // namespace

// As WebView2Loader.dll beside the executable.
extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR, PCWSTR user_data_folder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  log("created through WebView2Loader.dll");
  return create_environment(user_data_folder, options, handler);
}

// As an installed runtime's EmbeddedBrowserWebView.dll.
extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(
        bool check_running_instance, int runtime_type, PCWSTR user_data_folder, IUnknown* options,
        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  log("created through the installed runtime, check-running-instance %d, runtime-type %d",
      check_running_instance, runtime_type);
  return create_environment(user_data_folder, options, handler);
}
