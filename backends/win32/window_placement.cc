/*
 * Converts between the physical pixels of Win32 and the logical pixels of settings and saved
 * state, scaling by the DPI of the monitor concerned. place_window sizes the hidden window and
 * moves it when a monitor holds the wanted corner; placement_state later reads size and corner
 * back in the same logical form. Both go through the same monitor lookup and conversion helpers.
 */
#include "window_placement.h"

#include "dpi.h"

namespace veltrano::win32 {
namespace {

struct Monitor {
  RECT work;
  RECT whole;
  UINT dpi;
};

UINT monitor_dpi(HMONITOR monitor) {
  // Shcore's GetDpiForMonitor (Windows 8.1 and later); the system's scale before.
  using GetDpi = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  // Looked up once, on the first call; the library is never freed, so the pointer stays valid.
  static const auto get_dpi = [] {
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    return shcore ? reinterpret_cast<GetDpi>(
                        reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  UINT x = 0;
  UINT y = 0;
  if (get_dpi && SUCCEEDED(get_dpi(monitor, 0, &x, &y)) && x > 0) return x;
  return window_dpi(nullptr);
}

std::optional<Monitor> monitor_info(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!monitor || !GetMonitorInfoW(monitor, &info)) return std::nullopt;
  return Monitor{info.rcWork, info.rcMonitor, monitor_dpi(monitor)};
}

std::vector<Monitor> monitors() {
  std::vector<Monitor> found;
  // The callback captures nothing, as a plain function pointer requires, so the vector travels
  // through the LPARAM. A monitor that cannot be read is skipped and TRUE continues the
  // enumeration.
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR monitor, HDC, LPRECT, LPARAM list) -> BOOL {
        if (const auto info = monitor_info(monitor)) {
          reinterpret_cast<std::vector<Monitor>*>(list)->push_back(*info);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

int to_logical(LONG physical, UINT dpi) {
  // MulDiv rounds to the nearest integer: 300 physical pixels at 144 DPI give 300 * 96 / 144 =
  // 200.
  return MulDiv(physical, USER_DEFAULT_SCREEN_DPI, static_cast<int>(dpi));
}
int to_physical(int logical, UINT dpi) {
  return MulDiv(logical, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

Rect logical(const RECT& rect, UINT dpi) {
  return Rect{.x = to_logical(rect.left, dpi),
              .y = to_logical(rect.top, dpi),
              .width = to_logical(rect.right - rect.left, dpi),
              .height = to_logical(rect.bottom - rect.top, dpi)};
}

}  // namespace

std::vector<Rect> logical_work_areas() {
  std::vector<Rect> areas;
  for (const Monitor& monitor : monitors()) areas.push_back(logical(monitor.work, monitor.dpi));
  return areas;
}

void place_window(HWND window, const WindowSettings& settings) {
  UINT dpi = window_dpi(window);
  // SWP_NOMOVE stays set until a monitor is found for the corner, so a position on no connected
  // monitor changes only the size.
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE;
  POINT corner{};
  if (settings.position) {
    // The monitor whose logical work area holds the corner gives the scale.
    for (const Monitor& monitor : monitors()) {
      const Rect area = logical(monitor.whole, monitor.dpi);
      // The right and bottom edges are excluded, so a corner at x = 1920 is outside an area that
      // spans 0 to 1920.
      if (settings.position->x >= area.x && settings.position->x < area.x + area.width &&
          settings.position->y >= area.y && settings.position->y < area.y + area.height) {
        dpi = monitor.dpi;
        corner =
            POINT{to_physical(settings.position->x, dpi), to_physical(settings.position->y, dpi)};
        flags &= ~static_cast<UINT>(SWP_NOMOVE);
        break;
      }
    }
  }
  const SIZE outer = outer_size_for_client(window, settings.inner_size, dpi);
  SetWindowPos(window, nullptr, corner.x, corner.y, outer.cx, outer.cy, flags);
}

void show_placed(HWND window, const WindowSettings& settings) {
  ShowWindow(window, settings.maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

std::optional<WindowState> placement_state(HWND window) {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(window, &placement) || placement.showCmd == SW_SHOWMINIMIZED ||
      IsIconic(window)) {
    return std::nullopt;
  }
  // The normal rectangle is in workspace coordinates, which the primary monitor's task bar
  // shifts from the screen's when it lies at the top or left.
  RECT normal = placement.rcNormalPosition;
  // With a 40-pixel task bar at the top, work.top - whole.top is 40 and a workspace top of 100
  // becomes 140 on the screen. This comes before the monitor lookup, which needs screen
  // coordinates.
  if (const auto primary = monitor_info(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY))) {
    OffsetRect(&normal, primary->work.left - primary->whole.left,
               primary->work.top - primary->whole.top);
  }
  const auto monitor = monitor_info(MonitorFromRect(&normal, MONITOR_DEFAULTTONEAREST));
  const UINT dpi = monitor ? monitor->dpi : window_dpi(window);
  // The outer size of an empty client area is the frame alone; subtracting it leaves the inner
  // size that place_window expects.
  const SIZE frame = outer_size_for_client(window, Size{}, dpi);
  return WindowState{
      .inner_size = {.width = to_logical(normal.right - normal.left - frame.cx, dpi),
                     .height = to_logical(normal.bottom - normal.top - frame.cy, dpi)},
      .maximised = placement.showCmd == SW_SHOWMAXIMIZED || IsZoomed(window),
      .position = Point{.x = to_logical(normal.left, dpi), .y = to_logical(normal.top, dpi)},
      .zoom = 1.0,
  };
}

}  // namespace veltrano::win32
