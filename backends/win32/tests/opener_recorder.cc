// The default handler of the opener test's URL scheme: appends the URL it was started with to
// the log file named by its first argument. A windowed program, so that no console appears.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 3) return 2;
  FILE* log = _wfopen(argv[1], L"ab");
  if (!log) return 1;
  char text[4096];
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, text, sizeof text, nullptr, nullptr);
  if (size > 0) std::fprintf(log, "%s\n", text);
  std::fclose(log);
  return size > 0 ? 0 : 1;
}
