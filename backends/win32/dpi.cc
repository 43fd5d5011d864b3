/*
 * Sets the process's DPI awareness and converts logical sizes to window pixels. Newer user32
 * functions are looked up by name at run time, so the program still starts on a Windows without
 * them, and each caller has an older call to fall back on.
 */
#include "dpi.h"

namespace veltrano::win32 {
namespace {

template <typename Function>
Function user32_function(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

void enable_dpi_awareness() {
  using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  if (const auto set_context = user32_function<SetContext>("SetProcessDpiAwarenessContext")) {
    if (set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return;
  }
  SetProcessDPIAware();
}

UINT window_dpi(HWND window) {
  using GetDpi = UINT(WINAPI*)(HWND);
  static const auto get_dpi = user32_function<GetDpi>("GetDpiForWindow");
  if (get_dpi) {
    // Zero means the call failed, so the device context is asked instead.
    if (const UINT dpi = get_dpi(window); dpi > 0) return dpi;
  }
  HDC context = GetDC(window);
  const int dpi = context ? GetDeviceCaps(context, LOGPIXELSX) : 0;
  if (context) ReleaseDC(window, context);
  return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

SIZE outer_size_for_client(HWND window, Size logical, UINT dpi) {
  using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjust_for_dpi = user32_function<AdjustForDpi>("AdjustWindowRectExForDpi");
  const int scale = static_cast<int>(dpi);
  // At 144 DPI, a logical width of 800 becomes 800 * 144 / 96 = 1200 pixels.
  RECT rect{0, 0, MulDiv(logical.width, scale, USER_DEFAULT_SCREEN_DPI),
            MulDiv(logical.height, scale, USER_DEFAULT_SCREEN_DPI)};
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  const BOOL has_menu = GetMenu(window) != nullptr;
  if (!adjust_for_dpi || !adjust_for_dpi(&rect, style, has_menu, ex_style, dpi)) {
    AdjustWindowRectEx(&rect, style, has_menu, ex_style);
  }
  // The adjustment moves left and top below zero, so the size is the difference of the edges.
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace veltrano::win32
