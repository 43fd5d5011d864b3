// For the installer's test: a window of the client's main window class that refuses to close, as
// a client would that cannot quit, for at most two minutes.
#include <windows.h>

namespace {

LRESULT CALLBACK refuse_to_close(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) return 0;
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = refuse_to_close;
  window_class.hInstance = instance;
  window_class.lpszClassName = L"VeltranoMainWindow";
  if (!RegisterClassW(&window_class)) return 1;
  HWND window =
      CreateWindowW(L"VeltranoMainWindow", L"Veltrano", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                    CW_USEDEFAULT, 400, 300, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, SW_SHOWNORMAL);
  SetTimer(window, 1, 120000, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER) break;
    DispatchMessageW(&message);
  }
  return 0;
}
