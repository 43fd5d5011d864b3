// The Windows client's entry point: a windowed program without a console, reading no command
// line.
#include <windows.h>

#include "main/program_entry.h"
#include "win32_framework.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  veltrano::win32::Win32Framework framework;
  return veltrano::run_client(framework);
}
