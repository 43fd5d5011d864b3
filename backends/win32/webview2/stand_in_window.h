// The window a page gets when it opens one without an address, to address it later
// (`const w = window.open(); w.location = …`, or a form whose target names it): a web view of
// the main one's environment, on a hidden window of its own, never shown, that loads nothing.
// Its first navigation elsewhere is the page's real request: it is cancelled, reported as a
// new-window request of the opener's, and the stand-in closes. One left without an address
// closes on its own after kStandInLifetime. Lives on the window thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <wrl/client.h>

#include "platform/platform.h"
#include "webview2/interfaces.h"

namespace veltrano::win32::webview2 {

class StandInWindow : public std::enable_shared_from_this<StandInWindow> {
 public:
  // The stand-in's address, as the request for a window of its own.
  using Report = std::function<void(const NavigationRequest& request)>;

  StandInWindow(Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment, Report report);
  ~StandInWindow();  // closes the stand-in
  StandInWindow(const StandInWindow&) = delete;
  StandInWindow& operator=(const StandInWindow&) = delete;

  // Answers the request for an empty window of the document at `opener`: with the stand-in,
  // made while the request's deferral holds the opener's script; with none (window.open() then
  // returns null) while another is open or when the runtime cannot make one.
  HRESULT open(ICoreWebView2NewWindowRequestedEventArgs* args, std::string opener);

 private:
  struct Pending;
  // Closes the stand-in, if one is open or being made; not from within its own events.
  void close();
  static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  bool make_host_window();
  void created(HRESULT result, ICoreWebView2Controller* controller);
  HRESULT set_up(ICoreWebView2Controller* controller, ICoreWebView2_10* web_view);
  HRESULT on_navigation_starting(ICoreWebView2NavigationStartingEventArgs* args);
  void close_soon();

  Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
  Report report_;
  HWND host_ = nullptr;
  // Which stand-in the runtime's events belong to: each close makes them stale.
  std::uint64_t generation_ = 0;
  bool open_ = false;  // being made, or open
  bool reported_ = false;
  std::string opener_;
  std::shared_ptr<Pending> pending_;  // until the view is set, or refused
  Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller_;
};

}  // namespace veltrano::win32::webview2
