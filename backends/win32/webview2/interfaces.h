// The part of the WebView2 COM interface that this backend calls, declared from the interfaces'
// published IIDs and vtable order (the SDK's headers are not part of this build). A slot that
// is not called is declared as a placeholder with the method's name, so that every method
// after it keeps its place in the vtable; placeholders are never called (their empty bodies
// spare a test double from listing them). COM interfaces never change once released, so these
// layouts hold for every runtime. The test win32_webview2_abi checks every IID, slot and enumerator
// here against tables read out of the SDK.
#pragma once

#include <windows.h>

#include <objidl.h>

#include <cstdint>

namespace veltrano::win32::webview2 {

// Filled by an add_ method to name that registration. The matching remove_ methods are
// placeholders below, so with these declarations a handler stays attached as long as its source
// lives; the token is still needed as an out parameter.
struct EventRegistrationToken {
  std::int64_t value;
};

// The fixed 32-bit type gives this and the enums below the size the runtime passes. ALL makes a
// request filter match by address alone, whatever kind of resource is asked for.
enum COREWEBVIEW2_WEB_RESOURCE_CONTEXT : std::int32_t { COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL = 0 };
// Focus given by the host's own code, not by tabbing into the page from one side.
enum COREWEBVIEW2_MOVE_FOCUS_REASON : std::int32_t {
  COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC = 0
};
// The kinds stand for WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN and WM_SYSKEYUP, in this order; the
// system kinds are keys pressed with Alt, and F10.
enum COREWEBVIEW2_KEY_EVENT_KIND : std::int32_t {
  COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN = 0,
  COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP = 1,
  COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN = 2,
  COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP = 3,
};
// Not the full list: 4 and 5 are skipped. Since the underlying type is fixed, a variable of this
// enum can hold such a number, so code that switches over it needs a branch for the rest.
enum COREWEBVIEW2_PROCESS_FAILED_KIND : std::int32_t {
  // The one kind after which the web view objects themselves are dead, the case
  // HostEvents::engine_ended reports. After a lost render process the web view object still exists
  // and can load a page again.
  COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED = 0,
  COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED = 1,
  COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE = 2,
  COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED = 3,
  COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED = 6,
};
// The ways a navigation can end without its document; the client tells only a cancelled one apart.
enum COREWEBVIEW2_WEB_ERROR_STATUS : std::int32_t {
  COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN = 0,
  COREWEBVIEW2_WEB_ERROR_STATUS_CERTIFICATE_IS_INVALID = 5,
  COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT = 12,
  COREWEBVIEW2_WEB_ERROR_STATUS_HOST_NAME_NOT_RESOLVED = 13,
  // Also the status of a navigation that the host cancelled in its starting event, and of one
  // overtaken by a newer navigation, so it does not mean that the site failed.
  COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED = 14,
};
// INTERRUPTED need not be the end: while the operation's get_CanResume gives TRUE, Resume can
// bring it back to IN_PROGRESS. COMPLETED is final.
enum COREWEBVIEW2_DOWNLOAD_STATE : std::int32_t {
  COREWEBVIEW2_DOWNLOAD_STATE_IN_PROGRESS = 0,
  COREWEBVIEW2_DOWNLOAD_STATE_INTERRUPTED = 1,
  COREWEBVIEW2_DOWNLOAD_STATE_COMPLETED = 2,
};

// The numbers are the runtime's and must not be renumbered. A value past the last one listed fits
// the type too, so a choice made by kind needs an answer for kinds it does not know.
enum COREWEBVIEW2_PERMISSION_KIND : std::int32_t {
  COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION = 0,
  COREWEBVIEW2_PERMISSION_KIND_MICROPHONE = 1,
  COREWEBVIEW2_PERMISSION_KIND_CAMERA = 2,
  COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION = 3,
  COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS = 4,
  COREWEBVIEW2_PERMISSION_KIND_OTHER_SENSORS = 5,
  COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ = 6,
  COREWEBVIEW2_PERMISSION_KIND_MULTIPLE_AUTOMATIC_DOWNLOADS = 7,
  COREWEBVIEW2_PERMISSION_KIND_FILE_READ_WRITE = 8,
  COREWEBVIEW2_PERMISSION_KIND_AUTOPLAY = 9,
  COREWEBVIEW2_PERMISSION_KIND_LOCAL_FONTS = 10,
  COREWEBVIEW2_PERMISSION_KIND_MIDI_SYSTEM_EXCLUSIVE_MESSAGES = 11,
  COREWEBVIEW2_PERMISSION_KIND_WINDOW_MANAGEMENT = 12,
};
// DEFAULT leaves the decision to the runtime, which may ask the user with a prompt of its own;
// ALLOW and DENY settle the request without one.
enum COREWEBVIEW2_PERMISSION_STATE : std::int32_t {
  COREWEBVIEW2_PERMISSION_STATE_DEFAULT = 0,
  COREWEBVIEW2_PERMISSION_STATE_ALLOW = 1,
  COREWEBVIEW2_PERMISSION_STATE_DENY = 2,
};

// Zero is ALWAYS_ALLOW, so a zero-initialized variable of this type means accepting the
// certificate; set the action explicitly. DEFAULT shows the runtime's warning page, CANCEL ends
// the request, which is what harden answers.
enum COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION : std::int32_t {
  COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_ALWAYS_ALLOW = 0,
  COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_CANCEL = 1,
  COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION_DEFAULT = 2,
};

// An excerpt with gaps between its numbers, so other values can arrive. A cancelled download also
// ends as interrupted; USER_CANCELED tells it from the failures.
enum COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON : std::int32_t {
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NONE = 0,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_FAILED = 1,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_TOO_SHORT = 10,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_FILE_HASH_MISMATCH = 11,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED = 12,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_SERVER_NO_RANGE = 18,
  COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED = 26,
};

// A placeholder needs neither its real parameters nor its result, because its position is what
// counts. Its name must not occur twice along one chain of derived interfaces: the second would
// override the first instead of adding a slot, and each method after it would move one place too
// early.
#define VELTRANO_UNUSED_SLOT(name) \
  virtual void STDMETHODCALLTYPE name() {}

// The handler types below take pointers to these interfaces before they are defined; a pointer
// needs no more than the declaration.
struct ICoreWebView2;
struct ICoreWebView2Controller;
struct ICoreWebView2Deferral;
struct ICoreWebView2DownloadOperation;
struct ICoreWebView2Environment;
struct ICoreWebView2WebResourceResponse;

// Handlers that the application implements: IUnknown plus Invoke(Args...).
template <typename... Args>
struct Handler : IUnknown {
  // Comes right after IUnknown's three methods, so it is slot 3 in each handler. Args become its
  // parameters: Handler<HRESULT, LPCWSTR> declares Invoke(HRESULT, LPCWSTR). Interface pointers
  // passed in are borrowed for the call, so code that keeps one longer must take its own
  // reference.
  virtual HRESULT STDMETHODCALLTYPE Invoke(Args... args) = 0;
};

// Receives the outcome of creating the environment. The HRESULT comes first and decides whether
// the pointer may be used; the environment must be given a reference here if it is to outlive
// Invoke.
struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler
    : Handler<HRESULT, ICoreWebView2Environment*> {
  // A static member takes no room in the object and no slot in the vtable, so an IID can sit in
  // each interface without changing its layout.
  static constexpr IID iid = {
      0x4e8a3389, 0xc9d8, 0x4bd2, {0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d}};
};

// The end of CreateCoreWebView2Controller, which returns before the controller exists. From the
// controller, get_CoreWebView2 leads to the web view itself.
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler
    : Handler<HRESULT, ICoreWebView2Controller*> {
  static constexpr IID iid = {
      0x6c4819f3, 0xc9b7, 0x4260, {0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c}};
};

// With the script's id.
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler
    : Handler<HRESULT, LPCWSTR> {
  static constexpr IID iid = {
      0xb99369f3, 0x9b11, 0x47b5, {0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17}};
};

// The text is the script's result as JSON: a string comes with its quotes and escapes, and a
// script without a usable value gives null as text. It has the same Invoke as the handler above,
// so the IID is what tells the two apart.
struct ICoreWebView2ExecuteScriptCompletedHandler : Handler<HRESULT, LPCWSTR> {
  static constexpr IID iid = {
      0x49511172, 0xcc67, 0x4bca, {0x99, 0x23, 0x13, 0x71, 0x12, 0xf4, 0xc4, 0xcc}};
};

// The source of the objects made for one user data folder: controllers, and the responses handed
// to resource requests. Methods after the last one called can be left out, since nothing that
// follows depends on their slots.
struct ICoreWebView2Environment : IUnknown {
  static constexpr IID iid = {
      0xb96d755e, 0x0319, 0x4e92, {0xa2, 0x96, 0x23, 0x43, 0x6f, 0x46, 0xa1, 0xfc}};
  // The return value tells only whether the creation was started; its result comes to the handler
  // later, on the calling thread, which must go on dispatching messages until then.
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent_window, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;
  // Builds what put_Response takes for a request answered by the host. The headers are one text
  // with a line for each header, and the caller owns the reference written to `response`.
  virtual HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status_code, LPCWSTR reason_phrase,
                            LPCWSTR headers, ICoreWebView2WebResourceResponse** response) = 0;
};

// Kind, virtual key and lparam together are enough to rebuild the window message that
// HostEvents::accelerator expects.
struct ICoreWebView2AcceleratorKeyPressedEventArgs : IUnknown {
  static constexpr IID iid = {
      0x9f760f8a, 0xfb79, 0x42be, {0x99, 0x90, 0x7b, 0x56, 0x90, 0x0f, 0xa9, 0xc7}};
  virtual HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* kind) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* key) = 0;
  // A 32-bit INT, while LPARAM has 64 bits in a 64-bit build. A key-up sets bit 31, so 0xC0000001
  // is negative and widens to 0xFFFFFFFFC0000001; the low 32 bits, which hold the key data, stay
  // the same.
  virtual HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* lparam) = 0;
  VELTRANO_UNUSED_SLOT(get_PhysicalKeyStatus);
  VELTRANO_UNUSED_SLOT(get_Handled);
  // TRUE keeps the key from the page. The arguments declare no deferral, so it has to be set
  // before Invoke returns.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
};

// Registered on the controller, not on the web view, and therefore called with the controller as
// sender.
struct ICoreWebView2AcceleratorKeyPressedEventHandler
    : Handler<ICoreWebView2Controller*, ICoreWebView2AcceleratorKeyPressedEventArgs*> {
  static constexpr IID iid = {
      0xb29c7e28, 0xfa79, 0x41a8, {0x8e, 0x44, 0x65, 0x81, 0x1c, 0x76, 0xdc, 0xb2}};
};

// The arguments carry nothing to read; the new factor is fetched from the sender with
// get_ZoomFactor.
struct ICoreWebView2ZoomFactorChangedEventHandler : Handler<ICoreWebView2Controller*, IUnknown*> {
  static constexpr IID iid = {
      0xb52d71d6, 0xc4df, 0x4543, {0xa9, 0x0c, 0x64, 0xa3, 0xe6, 0x0f, 0x38, 0xcb}};
};

// The window side of a web view: where it sits in its parent, whether it shows, its zoom, focus
// and end. The page side is the ICoreWebView2 that get_CoreWebView2 returns.
struct ICoreWebView2Controller : IUnknown {
  static constexpr IID iid = {
      0x4d00c0d1, 0x9434, 0x4eb6, {0x80, 0x78, 0x86, 0x97, 0xa5, 0x60, 0x33, 0x4f}};
  VELTRANO_UNUSED_SLOT(get_IsVisible);
  // Off: the runtime stops rendering and lowers its priority.
  virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) = 0;
  VELTRANO_UNUSED_SLOT(get_Bounds);
  // The rectangle is passed by value and measured in the parent window's client area. The web view
  // does not follow its parent's size by itself, so it has to be set again after each resize.
  virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoom) = 0;
  // A scale in which 1.0 is the page's normal size; 1.5 shows it at 150 percent.
  virtual HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoom) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(
      ICoreWebView2ZoomFactorChangedEventHandler* handler, EventRegistrationToken* token) = 0;
  VELTRANO_UNUSED_SLOT(remove_ZoomFactorChanged);
  VELTRANO_UNUSED_SLOT(SetBoundsAndZoomFactor);
  // The page runs in windows of the runtime's own, so focus on the parent window does not put the
  // keyboard into the page until this is called.
  virtual HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) = 0;
  VELTRANO_UNUSED_SLOT(add_MoveFocusRequested);
  VELTRANO_UNUSED_SLOT(remove_MoveFocusRequested);
  VELTRANO_UNUSED_SLOT(add_GotFocus);
  VELTRANO_UNUSED_SLOT(remove_GotFocus);
  VELTRANO_UNUSED_SLOT(add_LostFocus);
  VELTRANO_UNUSED_SLOT(remove_LostFocus);
  virtual HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(
      ICoreWebView2AcceleratorKeyPressedEventHandler* handler, EventRegistrationToken* token) = 0;
  VELTRANO_UNUSED_SLOT(remove_AcceleratorKeyPressed);
  VELTRANO_UNUSED_SLOT(get_ParentWindow);
  VELTRANO_UNUSED_SLOT(put_ParentWindow);
  // To be called when the parent window moves: a move leaves the bounds within the parent
  // unchanged, so the runtime needs this to place its popups and dialogs on the screen anew.
  virtual HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() = 0;
  // Ends the web view explicitly; dropping references is no substitute while someone else may
  // still hold one. Calls on the web view after it fail.
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
  // Hands out a counted reference that the caller must release, as each method here that returns
  // an interface through a pointer to a pointer does.
  virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** web_view) = 0;
};

// Controller2 and Controller3 add ten methods after the Controller's; Controller4 adds the
// switch between the page and the host for files dropped from outside.
struct ICoreWebView2Controller4 : ICoreWebView2Controller {
  static constexpr IID iid = {
      0x97d418d5, 0xa426, 0x4e49, {0xa1, 0x51, 0xe1, 0xa1, 0x0f, 0x32, 0x7d, 0x9e}};
  VELTRANO_UNUSED_SLOT(get_DefaultBackgroundColor);
  VELTRANO_UNUSED_SLOT(put_DefaultBackgroundColor);
  VELTRANO_UNUSED_SLOT(get_RasterizationScale);
  VELTRANO_UNUSED_SLOT(put_RasterizationScale);
  VELTRANO_UNUSED_SLOT(get_ShouldDetectMonitorScaleChanges);
  VELTRANO_UNUSED_SLOT(put_ShouldDetectMonitorScaleChanges);
  VELTRANO_UNUSED_SLOT(add_RasterizationScaleChanged);
  VELTRANO_UNUSED_SLOT(remove_RasterizationScaleChanged);
  VELTRANO_UNUSED_SLOT(get_BoundsMode);
  VELTRANO_UNUSED_SLOT(put_BoundsMode);
  VELTRANO_UNUSED_SLOT(get_AllowExternalDrop);
  // Slot 37: IUnknown takes 0 to 2, the Controller's 23 methods 3 to 25, the ten placeholders 26
  // to 35, and the getter 36.
  virtual HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL allow) = 0;
};

// Getter and setter alternate, two slots to each setting. Of a pair, the half that is not called
// remains as a placeholder, or the settings after it would be read and written through the wrong
// slots.
struct ICoreWebView2Settings : IUnknown {
  static constexpr IID iid = {
      0xe562e4f0, 0xd7fa, 0x43ac, {0x8d, 0x71, 0xc0, 0x51, 0x50, 0x49, 0x9f, 0x00}};
  VELTRANO_UNUSED_SLOT(get_IsScriptEnabled);
  VELTRANO_UNUSED_SLOT(put_IsScriptEnabled);
  // Both halves are declared in full here and for the host objects, because switch_off in
  // hardening.cc takes pointers to the getter and the setter and checks one against the other.
  virtual HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL enabled) = 0;
  VELTRANO_UNUSED_SLOT(get_AreDefaultScriptDialogsEnabled);
  // With FALSE the runtime shows no box for alert, confirm and prompt; the event that lets a host
  // show its own, add_ScriptDialogOpening, is a placeholder below.
  virtual HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL enabled) = 0;
  VELTRANO_UNUSED_SLOT(get_IsStatusBarEnabled);
  VELTRANO_UNUSED_SLOT(put_IsStatusBarEnabled);
  virtual HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* enabled) = 0;
  // Concerns the DevTools window that the user can open by key or menu; CallDevToolsProtocolMethod
  // works independently of it.
  virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL enabled) = 0;
  VELTRANO_UNUSED_SLOT(get_AreDefaultContextMenusEnabled);
  VELTRANO_UNUSED_SLOT(put_AreDefaultContextMenusEnabled);
  virtual HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL* allowed) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL allowed) = 0;
  VELTRANO_UNUSED_SLOT(get_IsZoomControlEnabled);
  // Governs the user's zooming by keys and wheel. The host's put_ZoomFactor keeps working when it
  // is off, and pinching has its own switch in Settings5.
  virtual HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL enabled) = 0;
};

// Settings ends with two more methods, Settings2 to Settings4 add eight; Settings5 adds pinch
// zoom.
struct ICoreWebView2Settings5 : ICoreWebView2Settings {
  static constexpr IID iid = {
      0x183e7052, 0x1d03, 0x43a0, {0xab, 0x99, 0x98, 0xe0, 0x43, 0xb6, 0x6b, 0x39}};
  VELTRANO_UNUSED_SLOT(get_IsBuiltInErrorPageEnabled);
  VELTRANO_UNUSED_SLOT(put_IsBuiltInErrorPageEnabled);
  VELTRANO_UNUSED_SLOT(get_UserAgent);
  VELTRANO_UNUSED_SLOT(put_UserAgent);
  VELTRANO_UNUSED_SLOT(get_AreBrowserAcceleratorKeysEnabled);
  VELTRANO_UNUSED_SLOT(put_AreBrowserAcceleratorKeysEnabled);
  VELTRANO_UNUSED_SLOT(get_IsPasswordAutosaveEnabled);
  VELTRANO_UNUSED_SLOT(put_IsPasswordAutosaveEnabled);
  // Slot 27: the base settings end at 18 and eight placeholders take 19 to 26. harden reaches this
  // pair through Settings5, so a runtime that lacks Settings5 counts as one where autofill cannot
  // be switched off.
  virtual HRESULT STDMETHODCALLTYPE get_IsGeneralAutofillEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsGeneralAutofillEnabled(BOOL enabled) = 0;
  VELTRANO_UNUSED_SLOT(get_IsPinchZoomEnabled);
  virtual HRESULT STDMETHODCALLTYPE put_IsPinchZoomEnabled(BOOL enabled) = 0;
};

// Describes a navigation before it happens, so its handler can still stop it.
struct ICoreWebView2NavigationStartingEventArgs : IUnknown {
  static constexpr IID iid = {
      0x5b495469, 0xe119, 0x438a, {0x9b, 0x18, 0x76, 0x04, 0xf2, 0x5f, 0x2e, 0x49}};
  // The runtime allocates the text and the caller frees it with CoTaskMemFree; this holds for the
  // other getters below that return an LPWSTR.
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* by_user) = 0;
  VELTRANO_UNUSED_SLOT(get_IsRedirected);
  VELTRANO_UNUSED_SLOT(get_RequestHeaders);
  VELTRANO_UNUSED_SLOT(get_Cancel);
  // TRUE drops the navigation and leaves the current document in place. There is no deferral among
  // these arguments, so a decision that needs the user means cancelling first and navigating again
  // later.
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
  // One navigation's events share its id; a redirect keeps it.
  virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) = 0;
};

// Has no methods declared because the event itself is the news: the new document has begun to
// load. The type still gives its handler the right Invoke signature.
struct ICoreWebView2ContentLoadingEventArgs : IUnknown {
  static constexpr IID iid = {
      0x0c8a1275, 0x9b6b, 0x4901, {0x87, 0xad, 0x70, 0xdf, 0x25, 0xba, 0xfa, 0x6e}};
};

// Arrives for failed navigations as well, so the end of a navigation is not proof that a page is
// shown.
struct ICoreWebView2NavigationCompletedEventArgs : IUnknown {
  static constexpr IID iid = {
      0x30d68b7d, 0x20d9, 0x4752, {0xa9, 0xca, 0xec, 0x84, 0x48, 0xfb, 0xb5, 0xc1}};
  virtual HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* success) = 0;
  // Worth reading after get_IsSuccess gave FALSE; it then holds the reason.
  virtual HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) = 0;
  // Compare it with the id from the starting event. If navigation 8 overtakes 7, the completion of
  // 7 still arrives, as cancelled, and must not be taken for the end of 8.
  virtual HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) = 0;
};

// Leaves three answers to a page's request for a window: hand over a web view, mark it handled
// without one, or do neither. A new web view is created asynchronously, so handing one over needs
// the deferral, completed after put_NewWindow.
struct ICoreWebView2NewWindowRequestedEventArgs : IUnknown {
  static constexpr IID iid = {
      0x34acb11c, 0xfc37, 0x4418, {0x91, 0x32, 0xf9, 0xc2, 0x1d, 0x1e, 0xaf, 0xb9}};
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  // The web view that the page's window.open() returns: one of the same environment, given its
  // settings and handlers and not navigated yet.
  virtual HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* new_window) = 0;
  VELTRANO_UNUSED_SLOT(get_NewWindow);
  // Handled without a new window: window.open() returns null; neither: the runtime's own window.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
  VELTRANO_UNUSED_SLOT(get_Handled);
  // Separates a window asked for by a click or key from one that a script opens by itself.
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* by_user) = 0;
  // The opener's script waits until it is completed.
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
  VELTRANO_UNUSED_SLOT(get_WindowFeatures);
};

// A step between the first and the third version: its method is not called, but its slot 11 must
// be there for the one that follows to be at 12.
struct ICoreWebView2NewWindowRequestedEventArgs2 : ICoreWebView2NewWindowRequestedEventArgs {
  static constexpr IID iid = {
      0xbbc7baed, 0x74c6, 0x4c92, {0xb6, 0x3a, 0x7f, 0x5a, 0xea, 0xe0, 0x3d, 0xe3}};
  VELTRANO_UNUSED_SLOT(get_Name);
};

// A snapshot of a frame: its name and the address of its document.
struct ICoreWebView2FrameInfo : IUnknown {
  static constexpr IID iid = {
      0xda86b8a1, 0xbdf3, 0x4f11, {0x99, 0x55, 0x52, 0x8c, 0xef, 0xa5, 0x97, 0x27}};
  VELTRANO_UNUSED_SLOT(get_Name);
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) = 0;
};

// The event passes the first version of its arguments, and this one has to be queried from the
// same object. A runtime without it cannot tell which frame asked, so the query may fail and needs
// a path of its own.
struct ICoreWebView2NewWindowRequestedEventArgs3 : ICoreWebView2NewWindowRequestedEventArgs2 {
  static constexpr IID iid = {
      0x842bed3c, 0x6ad6, 0x4dd9, {0xb9, 0x38, 0x28, 0xc9, 0x66, 0x67, 0xad, 0x66}};
  // The frame whose document asked for the window.
  virtual HRESULT STDMETHODCALLTYPE get_OriginalSourceFrameInfo(ICoreWebView2FrameInfo** frame) = 0;
};

// Just the address is declared; the request's remaining methods come after it and can be left out.
struct ICoreWebView2WebResourceRequest : IUnknown {
  static constexpr IID iid = {
      0x97055cd4, 0x512c, 0x4264, {0x8b, 0x5f, 0xe3, 0xf4, 0x46, 0xce, 0xa6, 0xa5}};
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
};

// Opaque to the client: it comes from CreateWebResourceResponse and goes into put_Response without
// a method of its own being called.
struct ICoreWebView2WebResourceResponse : IUnknown {
  static constexpr IID iid = {
      0xaafcc94f, 0xfa27, 0x48fd, {0x97, 0xdf, 0x83, 0x0e, 0xf7, 0x5a, 0xae, 0xc9}};
};

// Read the address from the request, then answer it or leave it alone. The request is a counted
// reference that must be released.
struct ICoreWebView2WebResourceRequestedEventArgs : IUnknown {
  static constexpr IID iid = {
      0x453e667f, 0x12c7, 0x49d4, {0xbe, 0x6d, 0xdd, 0xbe, 0x79, 0x56, 0xf5, 0x7a}};
  virtual HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) = 0;
  VELTRANO_UNUSED_SLOT(get_Response);
  // The response set here replaces the network. If none is set, the runtime loads the address as
  // usual, so a request that must not leave the machine needs a response even when there is
  // nothing to serve.
  virtual HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) = 0;
};

struct ICoreWebView2NavigationStartingEventHandler
    : Handler<ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*> {
  static constexpr IID iid = {
      0x9adbe429, 0xf36d, 0x432b, {0x9d, 0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3}};
};
struct ICoreWebView2ContentLoadingEventHandler
    : Handler<ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*> {
  static constexpr IID iid = {
      0x364471e7, 0xf2be, 0x4910, {0xbd, 0xba, 0xd7, 0x20, 0x77, 0xd5, 0x1c, 0x4b}};
};
struct ICoreWebView2NavigationCompletedEventHandler
    : Handler<ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*> {
  static constexpr IID iid = {
      0xd33a35bf, 0x1c49, 0x4f98, {0x93, 0xab, 0x00, 0x6e, 0x05, 0x33, 0xfe, 0x1c}};
};
// Its arguments are typed as the first version, whatever the runtime implements; later versions
// are queried from them.
struct ICoreWebView2NewWindowRequestedEventHandler
    : Handler<ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*> {
  static constexpr IID iid = {
      0xd4c185fe, 0xc81c, 0x4989, {0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51}};
};
// Registering it is not enough: it is called for addresses that match a filter added with
// AddWebResourceRequestedFilter.
struct ICoreWebView2WebResourceRequestedEventHandler
    : Handler<ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs*> {
  static constexpr IID iid = {
      0xab00b74c, 0x15f1, 0x4646, {0x80, 0xe8, 0xe7, 0x63, 0x41, 0xd2, 0x5d, 0x71}};
};

// The kind decides what is lost: the whole engine, the page, a frame, or a helper process that the
// runtime restarts itself.
struct ICoreWebView2ProcessFailedEventArgs : IUnknown {
  static constexpr IID iid = {
      0x8155a9a4, 0x1474, 0x4a86, {0x8c, 0xae, 0x15, 0x1b, 0x0f, 0xa6, 0xb8, 0xca}};
  virtual HRESULT STDMETHODCALLTYPE
  get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) = 0;
};
struct ICoreWebView2ProcessFailedEventHandler
    : Handler<ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*> {
  static constexpr IID iid = {
      0x79e0aea4, 0x990b, 0x42d9, {0xaa, 0x1d, 0x0f, 0xcc, 0x2e, 0x5b, 0xc7, 0xf1}};
};

// The DevTools protocol: methods called by name, events received by name, both in JSON.
struct ICoreWebView2CallDevToolsProtocolMethodCompletedHandler : Handler<HRESULT, LPCWSTR> {
  static constexpr IID iid = {
      0x5c4889f0, 0x5ef6, 0x4c5a, {0x95, 0x2c, 0xd8, 0xf1, 0xb9, 0x2d, 0x05, 0x74}};
};

struct ICoreWebView2DevToolsProtocolEventReceivedEventArgs : IUnknown {
  static constexpr IID iid = {
      0x653c2959, 0xbb3a, 0x4377, {0x86, 0x32, 0xb5, 0x8a, 0xda, 0x4e, 0x66, 0xc4}};
  // The event's parameters as one JSON object; its fields depend on the event that the receiver
  // was asked for.
  virtual HRESULT STDMETHODCALLTYPE get_ParameterObjectAsJson(LPWSTR* parameters) = 0;
};

struct ICoreWebView2DevToolsProtocolEventReceivedEventHandler
    : Handler<ICoreWebView2*, ICoreWebView2DevToolsProtocolEventReceivedEventArgs*> {
  static constexpr IID iid = {
      0xe2fda4be, 0x5456, 0x406c, {0xa2, 0x61, 0x3d, 0x45, 0x21, 0x38, 0x36, 0x2c}};
};

// Stands for one protocol event, chosen by name in GetDevToolsProtocolEventReceiver. Many events
// are not sent until their domain has been enabled by a protocol method, so a handler alone may
// hear nothing.
struct ICoreWebView2DevToolsProtocolEventReceiver : IUnknown {
  static constexpr IID iid = {
      0xb32ca51a, 0x8371, 0x45e9, {0x93, 0x17, 0xaf, 0x02, 0x1d, 0x08, 0x03, 0x67}};
  virtual HRESULT STDMETHODCALLTYPE
  add_DevToolsProtocolEventReceived(ICoreWebView2DevToolsProtocolEventReceivedEventHandler* handler,
                                    EventRegistrationToken* token) = 0;
  VELTRANO_UNUSED_SLOT(remove_DevToolsProtocolEventReceived);
};

// Raised with no arguments (null) when the page's content closes itself.
struct ICoreWebView2WindowCloseRequestedEventHandler : Handler<ICoreWebView2*, IUnknown*> {
  static constexpr IID iid = {
      0x5c19e9e0, 0x092f, 0x486b, {0xaf, 0xfa, 0xca, 0x82, 0x31, 0x91, 0x30, 0x39}};
};

// One request for one kind of permission. Kind, asking document and user gesture are the grounds
// for the answer, which put_State gives.
struct ICoreWebView2PermissionRequestedEventArgs : IUnknown {
  static constexpr IID iid = {
      0x973ae2ef, 0xff18, 0x4894, {0x8f, 0xb2, 0x3c, 0x75, 0x8f, 0x04, 0x68, 0x10}};
  // The document that asks, a frame's included.
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PermissionKind(COREWEBVIEW2_PERMISSION_KIND* kind) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* user_initiated) = 0;
  VELTRANO_UNUSED_SLOT(get_State);
  // Without this call the state remains DEFAULT and the runtime decides, so a refusal has to be
  // set as DENY.
  virtual HRESULT STDMETHODCALLTYPE put_State(COREWEBVIEW2_PERMISSION_STATE state) = 0;
  // Needed when the answer comes after Invoke has returned, for instance from a question to the
  // user. The page's request stays open until Complete is called.
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
};
// Declared for its two slots, which stand before put_SavesInProfile of the third version; neither
// of them is called.
struct ICoreWebView2PermissionRequestedEventArgs2 : ICoreWebView2PermissionRequestedEventArgs {
  static constexpr IID iid = {
      0x74d7127f, 0x9de6, 0x4200, {0x87, 0x34, 0x42, 0xd6, 0xfb, 0x4f, 0xf7, 0x41}};
  VELTRANO_UNUSED_SLOT(get_Handled);
  VELTRANO_UNUSED_SLOT(put_Handled);
};
struct ICoreWebView2PermissionRequestedEventArgs3 : ICoreWebView2PermissionRequestedEventArgs2 {
  static constexpr IID iid = {
      0xe61670bc, 0x3dce, 0x4177, {0x86, 0xd2, 0xc6, 0x29, 0xae, 0x3c, 0xb6, 0xac}};
  VELTRANO_UNUSED_SLOT(get_SavesInProfile);
  // FALSE: the state set for this request holds for it alone and is not kept in the profile.
  virtual HRESULT STDMETHODCALLTYPE put_SavesInProfile(BOOL saves) = 0;
};
struct ICoreWebView2PermissionRequestedEventHandler
    : Handler<ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs*> {
  static constexpr IID iid = {
      0x15e1c6a3, 0xc72a, 0x4df3, {0x91, 0xd7, 0xd0, 0x97, 0xfb, 0xec, 0x6b, 0xfd}};
};

// Its 58 methods take slots 3 to 60, right after IUnknown's, and the later versions continue from
// 61. One line added, dropped or moved here shifts not just the methods below it but those of each
// derived interface too.
struct ICoreWebView2 : IUnknown {
  static constexpr IID iid = {
      0x76eceacb, 0x0462, 0x4d94, {0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e}};
  // Returns the web view's live settings object, not a snapshot: what is put into it applies to
  // this view.
  virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) = 0;
  // Takes a full address with its scheme. Success means that the navigation was accepted; whether
  // the page loaded is told by the completed event.
  virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;
  VELTRANO_UNUSED_SLOT(NavigateToString);
  // Raised for the top-level document. Navigations inside frames have their own event, whose slot
  // is a placeholder below, so this handler does not see them.
  virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(
      ICoreWebView2NavigationStartingEventHandler* handler, EventRegistrationToken* token) = 0;
  VELTRANO_UNUSED_SLOT(remove_NavigationStarting);
  virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(
      ICoreWebView2ContentLoadingEventHandler* handler, EventRegistrationToken* token) = 0;
  VELTRANO_UNUSED_SLOT(remove_ContentLoading);
  VELTRANO_UNUSED_SLOT(add_SourceChanged);
  VELTRANO_UNUSED_SLOT(remove_SourceChanged);
  VELTRANO_UNUSED_SLOT(add_HistoryChanged);
  VELTRANO_UNUSED_SLOT(remove_HistoryChanged);
  virtual HRESULT STDMETHODCALLTYPE add_NavigationCompleted(
      ICoreWebView2NavigationCompletedEventHandler* handler, EventRegistrationToken* token) = 0;
  VELTRANO_UNUSED_SLOT(remove_NavigationCompleted);
  VELTRANO_UNUSED_SLOT(add_FrameNavigationStarting);
  VELTRANO_UNUSED_SLOT(remove_FrameNavigationStarting);
  VELTRANO_UNUSED_SLOT(add_FrameNavigationCompleted);
  VELTRANO_UNUSED_SLOT(remove_FrameNavigationCompleted);
  VELTRANO_UNUSED_SLOT(add_ScriptDialogOpening);
  VELTRANO_UNUSED_SLOT(remove_ScriptDialogOpening);
  // Raised for the page's requests and for its frames' (which no frame handler settles).
  virtual HRESULT STDMETHODCALLTYPE add_PermissionRequested(
      ICoreWebView2PermissionRequestedEventHandler* handler, EventRegistrationToken* token) = 0;
  VELTRANO_UNUSED_SLOT(remove_PermissionRequested);
  virtual HRESULT STDMETHODCALLTYPE add_ProcessFailed(
      ICoreWebView2ProcessFailedEventHandler* handler, EventRegistrationToken* token) = 0;
  VELTRANO_UNUSED_SLOT(remove_ProcessFailed);
  // Runs `script` in every document of the view, frames included, before the document's own.
  virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script,
      ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) = 0;
  VELTRANO_UNUSED_SLOT(RemoveScriptToExecuteOnDocumentCreated);
  // Runs in the current top-level document, once. For a script that must also be in frames and
  // later documents, AddScriptToExecuteOnDocumentCreated is the one to use.
  virtual HRESULT STDMETHODCALLTYPE
  ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) = 0;
  VELTRANO_UNUSED_SLOT(CapturePreview);
  virtual HRESULT STDMETHODCALLTYPE Reload() = 0;
  VELTRANO_UNUSED_SLOT(PostWebMessageAsJson);
  VELTRANO_UNUSED_SLOT(PostWebMessageAsString);
  VELTRANO_UNUSED_SLOT(add_WebMessageReceived);
  VELTRANO_UNUSED_SLOT(remove_WebMessageReceived);
  // The parameters are a JSON object as text, "{}" for a method that takes none. The result or the
  // protocol's error comes to the handler later.
  virtual HRESULT STDMETHODCALLTYPE
  CallDevToolsProtocolMethod(LPCWSTR method, LPCWSTR parameters,
                             ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) = 0;
  VELTRANO_UNUSED_SLOT(get_BrowserProcessId);
  VELTRANO_UNUSED_SLOT(get_CanGoBack);
  VELTRANO_UNUSED_SLOT(get_CanGoForward);
  VELTRANO_UNUSED_SLOT(GoBack);
  VELTRANO_UNUSED_SLOT(GoForward);
  // The name has the protocol's form, domain, dot, event; each event that is listened to needs a
  // receiver of its own.
  virtual HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(
      LPCWSTR event, ICoreWebView2DevToolsProtocolEventReceiver** receiver) = 0;
  // Ends the running navigation and pending loads; scripts already running go on.
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_NewWindowRequested(
      ICoreWebView2NewWindowRequestedEventHandler* handler, EventRegistrationToken* token) = 0;
  VELTRANO_UNUSED_SLOT(remove_NewWindowRequested);
  VELTRANO_UNUSED_SLOT(add_DocumentTitleChanged);
  VELTRANO_UNUSED_SLOT(remove_DocumentTitleChanged);
  VELTRANO_UNUSED_SLOT(get_DocumentTitle);
  VELTRANO_UNUSED_SLOT(AddHostObjectToScript);
  VELTRANO_UNUSED_SLOT(RemoveHostObjectFromScript);
  VELTRANO_UNUSED_SLOT(OpenDevToolsWindow);
  VELTRANO_UNUSED_SLOT(add_ContainsFullScreenElementChanged);
  VELTRANO_UNUSED_SLOT(remove_ContainsFullScreenElementChanged);
  VELTRANO_UNUSED_SLOT(get_ContainsFullScreenElement);
  // Works in a pair with the filter below: without a matching filter the handler is not called.
  virtual HRESULT STDMETHODCALLTYPE add_WebResourceRequested(
      ICoreWebView2WebResourceRequestedEventHandler* handler, EventRegistrationToken* token) = 0;
  VELTRANO_UNUSED_SLOT(remove_WebResourceRequested);
  // The address may contain * as a wildcard, so one filter can cover a whole origin.
  virtual HRESULT STDMETHODCALLTYPE
  AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) = 0;
  VELTRANO_UNUSED_SLOT(RemoveWebResourceRequestedFilter);
  virtual HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(
      ICoreWebView2WindowCloseRequestedEventHandler* handler, EventRegistrationToken* token) = 0;
  VELTRANO_UNUSED_SLOT(remove_WindowCloseRequested);
};

// Raised with the operation as sender and no arguments (null).
struct ICoreWebView2StateChangedEventHandler : Handler<ICoreWebView2DownloadOperation*, IUnknown*> {
  static constexpr IID iid = {
      0x81336594, 0x7ede, 0x4ba9, {0xbf, 0x71, 0xac, 0xf0, 0xa9, 0x5b, 0x58, 0xdd}};
};

// One download from its start to its end. The state is read when StateChanged is raised, and the
// interrupt reason explains an INTERRUPTED state.
struct ICoreWebView2DownloadOperation : IUnknown {
  static constexpr IID iid = {
      0x3d6b6cf2, 0xafe1, 0x44c7, {0xa9, 0x95, 0xc6, 0x51, 0x17, 0x71, 0x43, 0x36}};
  VELTRANO_UNUSED_SLOT(add_BytesReceivedChanged);
  VELTRANO_UNUSED_SLOT(remove_BytesReceivedChanged);
  VELTRANO_UNUSED_SLOT(add_EstimatedEndTimeChanged);
  VELTRANO_UNUSED_SLOT(remove_EstimatedEndTimeChanged);
  // The operation keeps its handler alive. A handler that in turn holds a counted reference to the
  // operation forms a cycle that neither side releases; the sender passed to Invoke avoids the
  // need for one.
  virtual HRESULT STDMETHODCALLTYPE add_StateChanged(ICoreWebView2StateChangedEventHandler* handler,
                                                     EventRegistrationToken* token) = 0;
  VELTRANO_UNUSED_SLOT(remove_StateChanged);
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  VELTRANO_UNUSED_SLOT(get_ContentDisposition);
  VELTRANO_UNUSED_SLOT(get_MimeType);
  VELTRANO_UNUSED_SLOT(get_TotalBytesToReceive);
  VELTRANO_UNUSED_SLOT(get_BytesReceived);
  VELTRANO_UNUSED_SLOT(get_EstimatedEndTime);
  VELTRANO_UNUSED_SLOT(get_ResultFilePath);
  virtual HRESULT STDMETHODCALLTYPE get_State(COREWEBVIEW2_DOWNLOAD_STATE* state) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_InterruptReason(COREWEBVIEW2_DOWNLOAD_INTERRUPT_REASON* reason) = 0;
  virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
  VELTRANO_UNUSED_SLOT(Pause);
  virtual HRESULT STDMETHODCALLTYPE Resume() = 0;
  // Ask this before Resume: it tells whether an interrupted download can go on.
  virtual HRESULT STDMETHODCALLTYPE get_CanResume(BOOL* can_resume) = 0;
};

// Taken from an event's arguments: the engine waits for Complete before it acts on them.
struct ICoreWebView2Deferral : IUnknown {
  static constexpr IID iid = {
      0xc10e7f7b, 0xb585, 0x46f0, {0xa6, 0x23, 0x8b, 0xef, 0xbf, 0x3e, 0x4e, 0xe0}};
  virtual HRESULT STDMETHODCALLTYPE Complete() = 0;
};

// Raised before anything is saved for the user, so the path can still be changed and the download
// refused. The operation taken from here is what follows it afterwards.
struct ICoreWebView2DownloadStartingEventArgs : IUnknown {
  static constexpr IID iid = {
      0xe99bbe21, 0x43e9, 0x4544, {0xa7, 0x32, 0x28, 0x27, 0x64, 0xea, 0xfa, 0x60}};
  virtual HRESULT STDMETHODCALLTYPE
  get_DownloadOperation(ICoreWebView2DownloadOperation** operation) = 0;
  VELTRANO_UNUSED_SLOT(get_Cancel);
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
  // The path the engine chose, in its download folder, named as the server suggests.
  virtual HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* path) = 0;
  // Expects an absolute path including the file name. To let the user choose it, take the
  // deferral, set the path when the answer is there, and then call Complete.
  virtual HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR path) = 0;
  VELTRANO_UNUSED_SLOT(get_Handled);
  // Handled: the engine shows no download UI of its own.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
};
struct ICoreWebView2DownloadStartingEventHandler
    : Handler<ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs*> {
  static constexpr IID iid = {
      0xefedc989, 0xc396, 0x41ca, {0x83, 0xf7, 0x07, 0xf8, 0x45, 0xa5, 0x57, 0x24}};
};

// ICoreWebView2_2 and _3 add twelve methods after ICoreWebView2's; _4 adds downloads.
struct ICoreWebView2_4 : ICoreWebView2 {
  static constexpr IID iid = {
      0x20d02d59, 0x6df2, 0x42dc, {0xbd, 0x06, 0xf9, 0x8a, 0x69, 0x4b, 0x13, 0x02}};
  VELTRANO_UNUSED_SLOT(add_WebResourceResponseReceived);
  VELTRANO_UNUSED_SLOT(remove_WebResourceResponseReceived);
  VELTRANO_UNUSED_SLOT(NavigateWithWebResourceRequest);
  VELTRANO_UNUSED_SLOT(add_DOMContentLoaded);
  VELTRANO_UNUSED_SLOT(remove_DOMContentLoaded);
  VELTRANO_UNUSED_SLOT(get_CookieManager);
  VELTRANO_UNUSED_SLOT(get_Environment);
  VELTRANO_UNUSED_SLOT(TrySuspend);
  VELTRANO_UNUSED_SLOT(Resume);
  VELTRANO_UNUSED_SLOT(get_IsSuspended);
  VELTRANO_UNUSED_SLOT(SetVirtualHostNameToFolderMapping);
  VELTRANO_UNUSED_SLOT(ClearVirtualHostNameToFolderMapping);
  VELTRANO_UNUSED_SLOT(add_FrameCreated);
  VELTRANO_UNUSED_SLOT(remove_FrameCreated);
  // Slot 75: the fourteen placeholders above take 61 to 74.
  virtual HRESULT STDMETHODCALLTYPE add_DownloadStarting(
      ICoreWebView2DownloadStartingEventHandler* handler, EventRegistrationToken* token) = 0;
};

// Leaves two outcomes, since get_Response, through which a host would supply a name and password,
// is a placeholder: cancel the request or let the runtime prompt.
struct ICoreWebView2BasicAuthenticationRequestedEventArgs : IUnknown {
  static constexpr IID iid = {
      0xef05516f, 0xd897, 0x4f9e, {0xb6, 0x72, 0xd8, 0xe2, 0x30, 0x7a, 0x3f, 0xb0}};
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  VELTRANO_UNUSED_SLOT(get_Challenge);
  VELTRANO_UNUSED_SLOT(get_Response);
  VELTRANO_UNUSED_SLOT(get_Cancel);
  // Cancel: the request fails without a prompt; left alone, the engine shows its own prompt.
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
};
struct ICoreWebView2BasicAuthenticationRequestedEventHandler
    : Handler<ICoreWebView2*, ICoreWebView2BasicAuthenticationRequestedEventArgs*> {
  static constexpr IID iid = {
      0x58b4d6c2, 0x18d4, 0x497e, {0xb3, 0x9b, 0x9a, 0x96, 0x53, 0x3f, 0xa2, 0x78}};
};

// ICoreWebView2_4 is followed by _5 to _9 with twenty methods; _10 adds login requests.
struct ICoreWebView2_10 : ICoreWebView2_4 {
  static constexpr IID iid = {
      0xb1690564, 0x6f5a, 0x4983, {0x8e, 0x48, 0x31, 0xd1, 0x14, 0x3f, 0xec, 0xdb}};
  VELTRANO_UNUSED_SLOT(remove_DownloadStarting);
  VELTRANO_UNUSED_SLOT(add_ClientCertificateRequested);
  VELTRANO_UNUSED_SLOT(remove_ClientCertificateRequested);
  VELTRANO_UNUSED_SLOT(OpenTaskManagerWindow);
  VELTRANO_UNUSED_SLOT(PrintToPdf);
  VELTRANO_UNUSED_SLOT(add_IsMutedChanged);
  VELTRANO_UNUSED_SLOT(remove_IsMutedChanged);
  VELTRANO_UNUSED_SLOT(get_IsMuted);
  VELTRANO_UNUSED_SLOT(put_IsMuted);
  VELTRANO_UNUSED_SLOT(add_IsDocumentPlayingAudioChanged);
  VELTRANO_UNUSED_SLOT(remove_IsDocumentPlayingAudioChanged);
  VELTRANO_UNUSED_SLOT(get_IsDocumentPlayingAudio);
  VELTRANO_UNUSED_SLOT(add_IsDefaultDownloadDialogOpenChanged);
  VELTRANO_UNUSED_SLOT(remove_IsDefaultDownloadDialogOpenChanged);
  VELTRANO_UNUSED_SLOT(get_IsDefaultDownloadDialogOpen);
  VELTRANO_UNUSED_SLOT(OpenDefaultDownloadDialog);
  VELTRANO_UNUSED_SLOT(CloseDefaultDownloadDialog);
  VELTRANO_UNUSED_SLOT(get_DefaultDownloadDialogCornerAlignment);
  VELTRANO_UNUSED_SLOT(put_DefaultDownloadDialogCornerAlignment);
  VELTRANO_UNUSED_SLOT(get_DefaultDownloadDialogMargin);
  VELTRANO_UNUSED_SLOT(put_DefaultDownloadDialogMargin);
  // Slot 97, after 21 placeholders from 76 to 96. attach_events and harden both take this version
  // of the interface; newer ones are queried from it.
  virtual HRESULT STDMETHODCALLTYPE
  add_BasicAuthenticationRequested(ICoreWebView2BasicAuthenticationRequestedEventHandler* handler,
                                   EventRegistrationToken* token) = 0;
};

// The runtime's own context menu, as it is about to show it.
struct ICoreWebView2ContextMenuItem : IUnknown {
  static constexpr IID iid = {
      0x7aed49e3, 0xa93f, 0x497a, {0x81, 0x1c, 0x74, 0x9c, 0x6b, 0x6b, 0x6c, 0x65}};
  // What the item does, the same in every language ("saveLinkAs").
  virtual HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* name) = 0;
};
struct ICoreWebView2ContextMenuItemCollection : IUnknown {
  static constexpr IID iid = {
      0xf562a2f5, 0xc415, 0x45cf, {0xb9, 0x09, 0xd4, 0xb7, 0xc1, 0xe2, 0x76, 0xd3}};
  virtual HRESULT STDMETHODCALLTYPE get_Count(UINT32* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetValueAtIndex(UINT32 index,
                                                    ICoreWebView2ContextMenuItem** item) = 0;
  // The items after the removed one move down: with items 0 to 4, removing 2 turns the old 3 into
  // 2. A loop that removes while it walks must go from the last index to the first, or it skips
  // items.
  virtual HRESULT STDMETHODCALLTYPE RemoveValueAtIndex(UINT32 index) = 0;
};
// What was clicked: the link's address, and the source of an image, a video or an audio.
struct ICoreWebView2ContextMenuTarget : IUnknown {
  static constexpr IID iid = {
      0xb8611d99, 0xeed6, 0x4f3f, {0x90, 0x2c, 0xa1, 0x98, 0x50, 0x2a, 0xd4, 0x72}};
  VELTRANO_UNUSED_SLOT(get_Kind);
  VELTRANO_UNUSED_SLOT(get_IsEditable);
  VELTRANO_UNUSED_SLOT(get_IsRequestedForMainFrame);
  VELTRANO_UNUSED_SLOT(get_PageUri);
  VELTRANO_UNUSED_SLOT(get_FrameUri);
  // A link and a source can both be present, as with an image inside a link, so the two checks are
  // independent and neither excludes the other.
  virtual HRESULT STDMETHODCALLTYPE get_HasLinkUri(BOOL* has) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_LinkUri(LPWSTR* uri) = 0;
  VELTRANO_UNUSED_SLOT(get_HasLinkText);
  VELTRANO_UNUSED_SLOT(get_LinkText);
  virtual HRESULT STDMETHODCALLTYPE get_HasSourceUri(BOOL* has) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SourceUri(LPWSTR* uri) = 0;
};
// A menu is changed by editing its collection in place before the handler returns; there is
// nothing to hand back.
struct ICoreWebView2ContextMenuRequestedEventArgs : IUnknown {
  static constexpr IID iid = {
      0xa1d309ee, 0xc03f, 0x11eb, {0x85, 0x29, 0x02, 0x42, 0xac, 0x13, 0x00, 0x03}};
  // The items the runtime will show once the handler returns, as the handler leaves them.
  virtual HRESULT STDMETHODCALLTYPE
  get_MenuItems(ICoreWebView2ContextMenuItemCollection** items) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  get_ContextMenuTarget(ICoreWebView2ContextMenuTarget** target) = 0;
  VELTRANO_UNUSED_SLOT(get_Location);
  VELTRANO_UNUSED_SLOT(put_SelectedCommandId);
  VELTRANO_UNUSED_SLOT(get_SelectedCommandId);
  // Handled: the runtime shows no menu (the host would show its own).
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
};
struct ICoreWebView2ContextMenuRequestedEventHandler
    : Handler<ICoreWebView2*, ICoreWebView2ContextMenuRequestedEventArgs*> {
  static constexpr IID iid = {
      0x04d3fe1d, 0xab87, 0x42fb, {0xa8, 0x98, 0xda, 0x24, 0x1d, 0x35, 0xb6, 0x3c}};
};

struct ICoreWebView2_11 : ICoreWebView2_10 {
  static constexpr IID iid = {
      0x0be78e56, 0xc193, 0x4051, {0xb9, 0x43, 0x23, 0xb4, 0x60, 0xc0, 0x8b, 0xdb}};
  VELTRANO_UNUSED_SLOT(remove_BasicAuthenticationRequested);
  VELTRANO_UNUSED_SLOT(CallDevToolsProtocolMethodForSession);
  // Slot 100, counted from 98 where this version begins.
  virtual HRESULT STDMETHODCALLTYPE add_ContextMenuRequested(
      ICoreWebView2ContextMenuRequestedEventHandler* handler, EventRegistrationToken* token) = 0;
};

struct ICoreWebView2ServerCertificateErrorDetectedEventArgs : IUnknown {
  static constexpr IID iid = {
      0x012193ed, 0x7c13, 0x48ff, {0x96, 0x9d, 0xa8, 0x4c, 0x1f, 0x43, 0x2a, 0x14}};
  VELTRANO_UNUSED_SLOT(get_ErrorStatus);
  virtual HRESULT STDMETHODCALLTYPE get_RequestUri(LPWSTR* uri) = 0;
  VELTRANO_UNUSED_SLOT(get_ServerCertificate);
  VELTRANO_UNUSED_SLOT(get_Action);
  // harden's handler sets CANCEL here; without a call the action is DEFAULT, the runtime's warning
  // page with its way past the error.
  virtual HRESULT STDMETHODCALLTYPE
  put_Action(COREWEBVIEW2_SERVER_CERTIFICATE_ERROR_ACTION action) = 0;
};
struct ICoreWebView2ServerCertificateErrorDetectedEventHandler
    : Handler<ICoreWebView2*, ICoreWebView2ServerCertificateErrorDetectedEventArgs*> {
  static constexpr IID iid = {
      0x969b3a26, 0xd85e, 0x4795, {0x81, 0x99, 0xfe, 0xf5, 0x73, 0x44, 0xda, 0x22}};
};

// _12 and _13 add four methods after _11's; _14 adds the certificate errors.
struct ICoreWebView2_14 : ICoreWebView2_11 {
  static constexpr IID iid = {
      0x6daa4f10, 0x4a90, 0x4753, {0x88, 0x98, 0x77, 0xc5, 0xdf, 0x53, 0x41, 0x65}};
  VELTRANO_UNUSED_SLOT(remove_ContextMenuRequested);
  VELTRANO_UNUSED_SLOT(add_StatusBarTextChanged);
  VELTRANO_UNUSED_SLOT(remove_StatusBarTextChanged);
  VELTRANO_UNUSED_SLOT(get_StatusBarText);
  VELTRANO_UNUSED_SLOT(get_Profile);
  // Slot 106, after five placeholders from 101 to 105. harden attaches its certificate handler
  // here, through a pointer to the derived _18.
  virtual HRESULT STDMETHODCALLTYPE add_ServerCertificateErrorDetected(
      ICoreWebView2ServerCertificateErrorDetectedEventHandler* handler,
      EventRegistrationToken* token) = 0;
};

struct ICoreWebView2LaunchingExternalUriSchemeEventArgs : IUnknown {
  static constexpr IID iid = {
      0x07d1a6c3, 0x7175, 0x4ba1, {0x93, 0x06, 0xe5, 0x93, 0xca, 0x07, 0xe4, 0x6c}};
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  VELTRANO_UNUSED_SLOT(get_InitiatingOrigin);
  VELTRANO_UNUSED_SLOT(get_IsUserInitiated);
  VELTRANO_UNUSED_SLOT(get_Cancel);
  // TRUE starts no program and also suppresses the runtime's question to the user. harden sets it
  // for each launch without reading the address.
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
};
struct ICoreWebView2LaunchingExternalUriSchemeEventHandler
    : Handler<ICoreWebView2*, ICoreWebView2LaunchingExternalUriSchemeEventArgs*> {
  static constexpr IID iid = {
      0x74f712e0, 0x8165, 0x43a9, {0xa1, 0x3f, 0x0c, 0xce, 0x59, 0x7e, 0x75, 0xdf}};
};

// _15 to _17 add eight methods after _14's; _18 adds the launch of external programs.
struct ICoreWebView2_18 : ICoreWebView2_14 {
  static constexpr IID iid = {
      0x7a626017, 0x28be, 0x49b2, {0xb8, 0x65, 0x3b, 0xa2, 0xb3, 0x52, 0x2d, 0x90}};
  VELTRANO_UNUSED_SLOT(remove_ServerCertificateErrorDetected);
  VELTRANO_UNUSED_SLOT(ClearServerCertificateErrorActions);
  VELTRANO_UNUSED_SLOT(add_FaviconChanged);
  VELTRANO_UNUSED_SLOT(remove_FaviconChanged);
  VELTRANO_UNUSED_SLOT(get_FaviconUri);
  VELTRANO_UNUSED_SLOT(GetFavicon);
  VELTRANO_UNUSED_SLOT(Print);
  VELTRANO_UNUSED_SLOT(ShowPrintUI);
  VELTRANO_UNUSED_SLOT(PrintToPdfStream);
  VELTRANO_UNUSED_SLOT(PostSharedBufferToScript);
  // Slot 117, the last one declared: ten placeholders take 107 to 116. It is the reason harden
  // asks for _18, and with it a runtime newer than _10 alone would need.
  virtual HRESULT STDMETHODCALLTYPE
  add_LaunchingExternalUriScheme(ICoreWebView2LaunchingExternalUriSchemeEventHandler* handler,
                                 EventRegistrationToken* token) = 0;
};

#undef VELTRANO_UNUSED_SLOT

// The options the client hands to the environment's creation; the runtime reads them through the
// getters. Texts are handed out allocated with CoTaskMemAlloc.
struct ICoreWebView2EnvironmentOptions : IUnknown {
  // Here the direction is reversed: the client implements this interface and the runtime calls it.
  // That is why no method is a placeholder: each slot must lead to a real function with the right
  // signature.
  static constexpr IID iid = {
      0x2fde08a8, 0x1e9a, 0x4766, {0x8c, 0x05, 0x95, 0xa9, 0xce, 0xb9, 0xd1, 0xc5}};
  // The runtime frees the text it gets, so the implementation hands out a fresh copy at each call,
  // not a pointer to its own string.
  virtual HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) = 0;
  // A version as text; the runtime compares it with its own version to decide whether it is recent
  // enough for the client.
  virtual HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) = 0;
};

// The loader's export that the client calls (WebView2Loader.dll).
using CreateEnvironmentFunction = HRESULT(STDMETHODCALLTYPE*)(
    PCWSTR browser_executable_folder, PCWSTR user_data_folder, IUnknown* environment_options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
// Narrow characters, not wide ones, because GetProcAddress takes export names that way. The name
// and the function type above belong together: a pointer found by this name must be cast to that
// type.
inline constexpr char kCreateEnvironmentExport[] = "CreateCoreWebView2EnvironmentWithOptions";

// The entry point of an installed runtime's client DLL (EmbeddedBrowserWebView.dll), which the
// loader calls: forward to an instance already running on the data folder, which kind of runtime
// this is (0: Evergreen), then the data folder, options and handler as above.
using CreateRuntimeEnvironmentFunction = HRESULT(STDMETHODCALLTYPE*)(
    bool check_running_instance, int runtime_type, PCWSTR user_data_folder,
    IUnknown* environment_options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
// Belongs to CreateRuntimeEnvironmentFunction, whose parameters differ from the loader's: it takes
// no browser folder, since the DLL it is exported from already lies in one runtime's folder.
inline constexpr char kCreateRuntimeEnvironmentExport[] =
    "CreateWebViewEnvironmentWithOptionsInternal";
// The value for `runtime_type` when the DLL comes from an installed, self-updating runtime, which
// is the kind choose_installed_runtime finds.
inline constexpr int kEvergreenRuntime = 0;

}  // namespace veltrano::win32::webview2
