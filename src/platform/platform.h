// The one interface between the portable core and a desktop backend (GTK/WebKitGTK, Win32/
// WebView2, or the tests' fake). The core makes every decision; a backend only carries requests
// out and turns its toolkit's events into the handler calls declared here.
//
// Threading: every handle below (App, Window) is cheap to copy (a shared_ptr) and may be used
// from any thread. A backend queues every request for its event loop, also one made on the loop's
// own thread (so that a handler's request never runs inside the engine's callback that raised the
// handler), and returns once the request has been handed over, not when it has been carried out.
// The only exceptions are current_url() and previous_url(), which the core calls on the
// event-loop thread alone, and the blocking calls (show_message_dialog,
// open_with_default_handler), which it calls on worker threads alone.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/accelerator.h"
#include "platform/result.h"

namespace veltrano {

// --- Menus: plain descriptions; the backend builds native menus from them. -------------------

struct MenuItem {
  std::string id;     // reported to the menu listener
  std::string label;  // exact text
  bool enabled = true;
  std::optional<Accelerator> accelerator;
  // The letter that chooses the item from the keyboard while its menu is open, for a desktop
  // whose menus take one where the label offers none; 0: none.
  char mnemonic = 0;
};
struct MenuSeparator {};
using MenuEntry = std::variant<MenuItem, MenuSeparator>;
struct Submenu {
  std::string label;
  std::vector<MenuEntry> entries;
  char mnemonic = 0;  // as an item's, for opening the menu
};
struct MenuBar {
  std::vector<Submenu> menus;
};

// --- Dialogs ---------------------------------------------------------------------------------

enum class DialogButtons { Ok, OkCancel };
enum class DialogButton { Ok, Cancel };

// A message dialog of the dialog facility. The kind is always information and there is never an
// owner window: the dialog is not modal to the main window.
struct MessageDialog {
  std::string title;
  std::string message;
  DialogButtons buttons = DialogButtons::Ok;
  std::string detail = {};  // secondary text under the message; empty: none
  // The button that has the focus at first and that Return answers.
  DialogButton default_button = DialogButton::Ok;
  // For this long after the dialog appears, OK cannot be chosen: keys and clicks meant for the
  // page do not answer it.
  std::chrono::milliseconds ok_delay{0};
};

// --- The main window and its web view ------------------------------------------------------

// Started: the engine began receiving a new top-level document. Finished: a top-level
// navigation completed with a document (an HTTP error status is the server's own page). Failed:
// it ended without one because the network, the name lookup, TLS or a time limit failed; never
// for a navigation the core refused or a newer navigation replaced.
enum class PageLoadEvent { Started, Finished, Failed };
// Allow: the engine opens the window itself. Create: the backend supplies the window, a stand-in
// for a page that opens an empty window to address it later: a web view never shown, whose
// first navigation elsewhere is reported to `new_window` as a request of its own (and goes
// nowhere) and which then closes; one that is given no address within kStandInLifetime closes
// too, and while one is open, a further Create is answered as Deny. Deny: no window opens.
enum class NewWindowResponse { Allow, Create, Deny };
inline constexpr std::chrono::seconds kStandInLifetime{5};

struct Size {
  int width = 0;
  int height = 0;
};
struct Point {
  int x = 0;
  int y = 0;
};
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// How the user left the main window, kept between runs. Logical pixels.
struct WindowState {
  Size inner_size;  // of the window when it is not maximised
  bool maximised = false;
  // The outer top-left corner when not maximised, where the platform lets a program place its
  // window (Windows, X11; never Wayland).
  std::optional<Point> position;
  double zoom = 1.0;  // the page's zoom factor
};

// A top-level window together with its one web view.
class Window {
 public:
  virtual ~Window() = default;
  virtual std::string label() const = 0;
  // Each returns false when the request could not be delivered (for instance after the window
  // closed); the core ignores that except where start-up depends on it.
  virtual bool set_title(std::string_view title) = 0;
  virtual bool navigate(std::string_view url) = 0;
  virtual bool evaluate_script(std::string_view script) = 0;  // never waits for a result
  virtual bool reload() = 0;
  // Stops the page's loading: the navigation under way and the document's loads still going.
  virtual bool stop_loading() = 0;
  // The web view's current address; nullopt when it cannot report one. Event-loop thread only.
  virtual std::optional<std::string> current_url() const = 0;
  // The address of the history entry before the current page; nullopt when there is none or
  // the engine does not tell. Event-loop thread only.
  virtual std::optional<std::string> previous_url() const = 0;
  // Asks the page whether it may be closed: the engine runs its beforeunload, with the engine's
  // own leave prompt where the page asks for one. The answer comes as the handlers'
  // leave_prompt_shown, leave_refused (where the engine tells) and page_closed; a page that
  // hangs never answers.
  virtual bool ask_page_to_close() = 0;
  // Shows the window if minimised and brings it to the front with the keyboard focus.
  // `activation` is the desktop's token of the launch that asked for it (empty: none).
  virtual bool bring_to_front(std::string_view activation) = 0;
};

// --- What an engine tells about downloads, its processes and login requests ------------------

// Which document of the web view made a request, as far as the engine can tell.
enum class RequestFrame { TopLevel, Subframe, Unknown };
enum class UserGesture { Yes, No, Unknown };

// A download the engine is about to start. Every text is as the engine reports it, and all of it
// is outside input; an engine leaves unset what it cannot tell.
struct DownloadRequest {
  std::string_view url = {};            // what is downloaded
  std::string_view initiator_url = {};  // the document that started it; empty when not known
  RequestFrame frame = RequestFrame::Unknown;
  UserGesture gesture = UserGesture::Unknown;
  std::string_view suggested_name = {};  // the server's or the link's file name; may be empty
  bool replaces_navigation = false;      // a top-level navigation turned into this download
};

// Where a download goes, given once, from any thread. A path: save exactly there (a new, empty
// file that belongs to this download; the engine writes over it). nullopt: cancel, nothing is
// saved. The backend hands it to the engine on its loop; a path the engine can no longer take
// (the download or its web view went meanwhile) is reported to download_finished as failed.
using DownloadAnswer = std::function<void(std::optional<std::filesystem::path> destination)>;

// What a document asks to use. Each engine names its own kinds; the backend maps every one it
// knows to one of these, and the rest to Other.
enum class PermissionKind {
  Notifications,
  Camera,
  Microphone,
  ClipboardRead,
  Geolocation,
  Midi,
  WindowManagement,
  Sensors,
  AutomaticDownloads,
  FileAccess,
  LocalFonts,
  PointerLock,
  MediaDevices,    // the list of cameras and microphones, without using one
  ProtectedMedia,  // a key system for encrypted media
  StorageAccess,   // a frame's own cookies and storage under the service's page
  Other,
};

// A permission request. Every text is as the engine reports it, and outside input.
struct PermissionRequest {
  // Of the document that asks, a frame's included (an engine that cannot tell reports the page's);
  // empty when the engine does not say.
  std::string_view origin = {};
  // One request may ask for several at once (a call's camera and microphone): all or nothing.
  std::vector<PermissionKind> kinds = {};
  UserGesture gesture = UserGesture::Unknown;
};

// The answer to a permission request, given once, from any thread; the backend hands it to the
// engine on its loop (and drops it when the request has gone meanwhile). The engine never keeps
// an answer of its own: each request is answered by the client.
using PermissionAnswer = std::function<void(bool allowed)>;

// An engine process behind the web view that ended or stopped answering.
enum class WebProcessFailure {
  PageContentEnded,   // the page's content process ended: crash, kill, memory limit
  EngineEnded,        // the whole engine ended (WebView2's browser process)
  FrameContentEnded,  // only the process of a frame inside the page ended
  Unresponsive,       // the page's content process hangs but lives
  HelperEnded,        // a helper process (GPU, utility, ...) ended; the engine replaces it
};

// A top-level navigation or a new-window request, as the engine reports it. Every text is
// outside input; an engine leaves unset what it cannot tell.
struct NavigationRequest {
  std::string_view url = {};
  // The address of the document that asked for it (its Referer, say); empty when not known.
  std::string_view initiator_url = {};
  UserGesture gesture = UserGesture::Unknown;
  // The engine refused the top-level load already, before anything of it was sent (its rule
  // list), and reports it for the user to be told; `url` is the best address it has of it.
  bool refused_by_engine = false;
};

// The web view's callbacks, raised on the event-loop thread with the address as the engine
// reports it. The core parses it and applies the engine contract (an address that does not
// parse is let through, denied, or ignored).
struct WebViewHandlers {
  // A top-level navigation (also a redirect) is about to start; false cancels it. For one the
  // engine refused already, the answer is false and changes nothing.
  std::function<bool(const NavigationRequest& request)> navigation;
  // A page asked for a new window; the backend opens one only for Allow (never answered).
  std::function<NewWindowResponse(const NavigationRequest& request)> new_window;
  // A top-level document's load (see PageLoadEvent); `url` is the web view's current address,
  // for Failed the address that failed to load (the web view may still show the page before).
  std::function<void(Window& window, std::string_view url, PageLoadEvent event)> page_load;
  // The engine is about to start a download, and holds it (not the loop) until `answer` is given.
  std::function<void(Window& window, const DownloadRequest& request, DownloadAnswer answer)>
      download;
  // A download that was given a destination has ended; false when it failed or was cancelled.
  std::function<void(const std::filesystem::path& destination, bool succeeded)> download_finished;
  std::function<void(Window& window, WebProcessFailure failure)> process_failed;
  // A document asks for a permission; the engine waits (not the loop) until `answer` is given.
  std::function<void(Window& window, const PermissionRequest& request, PermissionAnswer answer)>
      permission;
  // A server asks for HTTP credentials for `url` (an origin is enough). True lets the engine show
  // its own login prompt; false cancels the request without a prompt.
  std::function<bool(Window& window, std::string_view url, RequestFrame frame)> authentication;
  // The user or the desktop asks to close the window (its close button, the session's end). The
  // backend keeps the window open: the core decides whether and when the program ends.
  std::function<void(Window& window)> close_requested;
  // The engine is showing the page's leave prompt (for ask_page_to_close or for a navigation).
  std::function<void(Window& window)> leave_prompt_shown;
  // The user chose to stay in that prompt; raised only by an engine that tells.
  std::function<void(Window& window)> leave_refused;
  // The page agreed to be closed (after ask_page_to_close) or closed itself (window.close()).
  std::function<void(Window& window)> page_closed;
  // The user asked with the keys (Ctrl+P) to print the page at `url`, the web view's current
  // address; true opens the engine's print dialog for it, false ignores the keys.
  std::function<bool(std::string_view url)> print;
  // The window's size, maximised state, position or page zoom changed; raised once more, with
  // `closing`, when the window is about to go (also when the application ends).
  std::function<void(const WindowState& state, bool closing)> window_state;
  // For a backend that finishes making the web view on its loop after create_window returned:
  // that failed because of `cause`, and the window never shows. Raised at most once.
  std::function<void(const Error& cause)> creation_failed;
};

struct WindowSettings {
  std::string label;
  std::string title;
  std::string first_page;  // an address; the backend loads it when the web view exists
  Size inner_size;         // logical pixels
  Size min_inner_size;     // logical pixels
  bool maximised = false;
  std::optional<Point> position;      // outer top-left; nullopt: where the system places it
  double zoom = 1.0;                  // the page's zoom factor
  std::filesystem::path data_folder;  // cookies, storage and cache persist here
  bool file_drop_handling = false;    // false: drops are left to the page
  bool zoom_keys = true;              // Ctrl +/-/0, Ctrl+wheel, pinch
  bool developer_tools = false;
};

// --- The application -------------------------------------------------------------------------

class App {
 public:
  virtual ~App() = default;

  // Makes `bar` the application-wide menu; every window without a menu of its own shows it.
  virtual Result<void> set_menu(const MenuBar& bar) = 0;
  // Registers the application-wide menu listener, called with the chosen item's id.
  virtual void set_menu_listener(std::function<void(std::string_view id)> listener) = 0;
  // The user's local application data folder (LocalAppData; $XDG_DATA_HOME or ~/.local/share).
  virtual std::optional<std::filesystem::path> local_data_folder() const = 0;
  // The user's download folder (Downloads; the XDG download directory), which may not exist yet.
  virtual std::optional<std::filesystem::path> download_folder() const = 0;
  // Creates and shows the window with its web view; an error when either cannot be created.
  virtual Result<std::shared_ptr<Window>> create_window(const WindowSettings& settings,
                                                        WebViewHandlers handlers) = 0;
  // The work areas of the current monitors (without task bars and panels), in the coordinates of
  // window positions, logical pixels. Event-loop thread.
  virtual std::vector<Rect> work_areas() const = 0;
  // The window with the given label, or null.
  virtual std::shared_ptr<Window> find_window(std::string_view label) const = 0;

  // Blocking: shows the dialog through the event loop and waits for the user. True only for
  // OK; false for Cancel, Escape, the close button and a dialog that could not be shown.
  virtual bool show_message_dialog(const MessageDialog& dialog) = 0;
  // Blocking: hands `url` to the system's default handler for its scheme, without a console
  // window; true once the launch has been handed over successfully.
  virtual bool open_with_default_handler(std::string_view url) = 0;

  // Ends the event loop; the process then exits with `code`.
  virtual void request_exit(int code) = 0;
  // Starts a detached thread running `body` with a stack of `stack_size` bytes (raised to the
  // system's minimum); false when no thread could be started.
  virtual bool start_thread(std::function<void()> body, std::size_t stack_size) = 0;
};

using AppHandle = std::shared_ptr<App>;

// --- One running client per user and profile -------------------------------------------------

enum class InstanceClaim { Claimed, HeldElsewhere };

// A lock on a profile that the system gives up when its holder ends, a crash included, together
// with the channel on which the holder hears of later launches.
class InstanceLock {
 public:
  virtual ~InstanceLock() = default;
  // One attempt, without waiting. Claimed: this process holds the profile until it ends.
  virtual Result<InstanceClaim> try_claim() = 0;
  // After HeldElsewhere: asks the holder to show its window, passing this launch's activation
  // token on; true once the holder has confirmed. Waits a few seconds at most.
  virtual bool ask_holder_to_show() = 0;
  // After Claimed, on the event-loop thread: from now on `show` runs there for each later
  // launch that asks, with the token it passed on, as received.
  virtual void serve(std::function<void(std::string_view activation)> show) = 0;
};

// What a backend offers the program entry: the desktop framework itself.
class Framework {
 public:
  virtual ~Framework() = default;
  // Creates the event loop, the web runtime, the dialog facility and the built-in asset origin.
  // Nothing is shown yet.
  virtual Result<void> build() = 0;
  // The same folder as App::local_data_folder(), known before build().
  virtual std::optional<std::filesystem::path> local_data_folder() const = 0;
  // The lock of the profile in `profile_folder`, for one user; usable before build().
  virtual Result<std::unique_ptr<InstanceLock>> instance_lock(
      const std::filesystem::path& profile_folder) = 0;
  // Runs the event loop. `setup` is called once, on the event-loop thread, when the loop starts
  // and before any window or menu event. Returns the process's exit status.
  virtual int run(std::function<void(const AppHandle&)> setup) = 0;
};

}  // namespace veltrano
