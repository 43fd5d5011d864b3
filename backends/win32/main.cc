// The Windows client's entry point: a windowed program without a console, reading no command
// line.
#include <windows.h>

#include "dpi.h"
#include "main/program_entry.h"
#include "win32_framework.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Before anything else, COM and the runtime's windows included: the awareness is fixed by the
  // first window the process creates.
  veltrano::win32::enable_dpi_awareness();
  veltrano::win32::Win32Framework framework;
  return veltrano::run_client(framework);
}
