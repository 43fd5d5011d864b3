// The default handler of the opener test's URL scheme: appends the URL it was started with to
// the log file named by its first argument.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  FILE* log = _wfopen(argv[1], L"ab");
  if (!log) return 1;
  const int size = WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, nullptr, 0, nullptr, nullptr);
  char text[4096];
  if (size <= 0 || size > static_cast<int>(sizeof text)) return 1;
  WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, text, size, nullptr, nullptr);
  std::fprintf(log, "%s\n", text);
  std::fclose(log);
  return 0;
}
