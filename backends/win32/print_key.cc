#include "print_key.h"

namespace veltrano::win32 {

bool is_print_key(UINT message, WPARAM key) {
  const auto held = [](int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; };
  return message == WM_KEYDOWN && key == 'P' && held(VK_CONTROL) && !held(VK_MENU) &&
         !held(VK_SHIFT);
}

}  // namespace veltrano::win32
