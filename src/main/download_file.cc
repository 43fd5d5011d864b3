#include "main/download_file.h"

#include <array>
#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "text/utf8.h"

namespace veltrano {
namespace {

constexpr std::string_view kFallbackName = "download";
// Well below the 255-byte limit of common file systems, with room for a number.
constexpr std::size_t kMaxNameBytes = 200;
constexpr std::size_t kMaxExtensionBytes = 16;
constexpr int kMaxNumber = 999;

// Characters no file name gets: controls, those Windows reserves, and the direction controls
// that could make the name the user is told read differently from the file's real one.
bool forbidden(char32_t c) {
  constexpr std::u32string_view kReserved = U"<>:\"/\\|?*";
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || kReserved.find(c) != std::u32string_view::npos ||
         c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::string_view trim_spaces_and_dots(std::string_view name) {
  const auto first = name.find_first_not_of(" .");
  if (first == std::string_view::npos) return {};
  return name.substr(first, name.find_last_not_of(" .") - first + 1);
}

// CON, PRN, AUX, NUL, COM0-9 and LPT0-9 name devices on Windows, with any extension.
bool device_name(std::string_view name) {
  std::string base(trim_spaces_and_dots(name.substr(0, name.find('.'))));
  for (char& c : base) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  constexpr std::array<std::string_view, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
  for (std::string_view device : kDevices) {
    if (base == device) return true;
  }
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
         base[3] >= '0' && base[3] <= '9';
}

// The extension with its dot, if the name has a short one after something else.
std::size_t extension_start(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || name.size() - dot > kMaxExtensionBytes) {
    return name.size();
  }
  return dot;
}

// Cuts `text` to at most `bytes` without splitting a UTF-8 sequence.
std::string_view cut_utf8(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return text.substr(0, bytes);
}

enum class Creation { Created, Taken, Failed };

Creation create_exclusively(const std::filesystem::path& file) {
#ifdef _WIN32
  const int descriptor =
      _wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (descriptor >= 0) {
    _close(descriptor);
    return Creation::Created;
  }
#else
  const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor >= 0) {
    ::close(descriptor);
    return Creation::Created;
  }
#endif
  // Anything already there (a file, a folder, a dangling link) takes the name; Windows reports
  // some of these as access denied.
  std::error_code error;
  return errno == EEXIST || std::filesystem::exists(std::filesystem::symlink_status(file, error))
             ? Creation::Taken
             : Creation::Failed;
}

std::filesystem::path path_from_utf8(std::string_view name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

}  // namespace

std::string safe_file_name(std::string_view suggested) {
  suggested = suggested.substr(suggested.find_last_of("/\\") + 1);  // npos + 1 is 0
  std::string clean;
  for (std::size_t at = 0; at < suggested.size();) {
    char32_t c = 0;
    const std::size_t length = utf8::decode(suggested, at, c);
    if (length == 0 || forbidden(c)) {
      clean += '_';
      at += length == 0 ? 1 : length;
    } else {
      clean.append(suggested.substr(at, length));
      at += length;
    }
  }
  // Leading dots would hide the file or make "." and ".."; Windows drops trailing ones.
  std::string name(trim_spaces_and_dots(clean));
  if (name.size() > kMaxNameBytes) {
    const std::size_t extension = extension_start(name);
    const std::string tail = name.substr(extension);
    name = std::string(trim_spaces_and_dots(cut_utf8(name, kMaxNameBytes - tail.size()))) + tail;
  }
  if (name.empty()) return std::string(kFallbackName);
  if (device_name(name)) name.insert(0, "_");
  return name;
}

std::string numbered_file_name(std::string_view name, int number) {
  if (number == 0) return std::string(name);
  const std::size_t extension = extension_start(name);
  return std::string(name.substr(0, extension)) + " (" + std::to_string(number) + ")" +
         std::string(name.substr(extension));
}

std::optional<std::filesystem::path> reserve_download_file(const std::filesystem::path& folder,
                                                           std::string_view name) {
  if (!folder.is_absolute()) return std::nullopt;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return std::nullopt;
  for (int number = 0; number <= kMaxNumber; ++number) {
    std::filesystem::path file = folder / path_from_utf8(numbered_file_name(name, number));
    switch (create_exclusively(file)) {
      case Creation::Created:
        return file;
      case Creation::Taken:
        continue;
      case Creation::Failed:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

std::string file_name_text(const std::filesystem::path& file) {
  const std::u8string name = file.filename().u8string();
  return std::string(name.begin(), name.end());
}

}  // namespace veltrano
