// veltrano-url: shows how the client reads URLs, for support and diagnosis ("why did this link
// open outside?"). Reads one URL per line from standard input and writes one JSON object per
// line: the URL getters as a browser's JavaScript URL object shows them and the class the client
// gives the link. Every input line gets exactly one answer line.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "common/json.h"
#include "line_reader.h"
#include "navigation/classify_link.h"
#include "text/utf8.h"
#include "url/url.h"

namespace veltrano::tool {
namespace {

// With its newline, the longest accepted line is exactly 1 MiB. A "\r" before the newline counts
// too, as the reader strips it only afterwards.
constexpr std::size_t kMaxLineLength = 1024 * 1024 - 1;

constexpr const char kUsage[] =
    "usage: veltrano-url [--base URL] [--json]\n"
    "  Reads URLs from standard input, one per line, and writes one JSON object per line with\n"
    "  the URL's parts (as a browser's JavaScript URL object shows them) and the class the\n"
    "  client gives the link: Internal, External or Unsupported.\n"
    "  --base URL  parse each line relative to URL\n"
    "  --json      read one JSON object per line instead: {\"input\": \"...\", \"base\": \"...\"}\n"
    "              (base optional), so that an input may hold any character\n";

// Writes the comma first, so the object must already have a member; both callers begin with
// "input".
void append_member(std::string& out, std::string_view name, std::string_view value) {
  out += ", ";
  json::append_string(out, name);
  out += ": ";
  json::append_string(out, value);
}

// `input` is nullopt when the line could not be read as text; `error` says why, when it was not
// the URL itself that failed to parse.
std::string failure(const std::optional<std::string_view>& input, std::string_view error = {}) {
  std::string out = "{\"input\": ";
  if (input) {
    json::append_string(out, *input);
  } else {
    out += "null";
  }
  out += ", \"failure\": true";
  if (!error.empty()) append_member(out, "error", error);
  out += "}\n";
  return out;
}

// Echoes the input in both outcomes, so that an answer can be matched to its line. A missing
// password and an empty one both show as "".
std::string describe(std::string_view input, const Url* base) {
  const auto url = parse_url(input, base);
  if (!url) return failure(input);
  std::string out = "{\"input\": ";
  json::append_string(out, input);
  append_member(out, "href", url->href());
  append_member(out, "protocol", url->protocol());
  append_member(out, "username", url->username());
  append_member(out, "password", url->password().value_or(""));
  append_member(out, "host", url->host_and_port());
  append_member(out, "hostname", url->hostname());
  append_member(out, "port", url->port_text());
  append_member(out, "pathname", url->pathname());
  append_member(out, "search", url->search());
  append_member(out, "hash", url->hash());
  append_member(out, "class", link_class_name(classify_link(*url)));
  out += "}\n";
  return out;
}

std::string answer_plain(const std::string& line, const Url* base) {
  if (std::memchr(line.data(), '\0', line.size()) != nullptr) {
    return failure(std::nullopt, "NUL byte in the line");
  }
  if (!utf8::is_valid(line)) return failure(std::nullopt, "invalid UTF-8");
  return describe(line, base);
}

std::string answer_json(const std::string& line, const Url* default_base) {
  // The JSON parser copies string bytes unchecked, so the whole line is validated before it is
  // parsed.
  if (!utf8::is_valid(line)) return failure(std::nullopt, "invalid UTF-8");
  const auto request = json::parse(line);
  // Points into `request`, which therefore has to live until the answer is built. find() returns
  // null for anything but an object, so an array or a bare string gets the same error as a missing
  // member.
  const json::Value* input = request ? request->find("input") : nullptr;
  if (input == nullptr || input->string() == nullptr) {
    return failure(std::nullopt, "not a JSON object with a string \"input\"");
  }
  const json::Value* base_text = request->find("base");
  // A base in the line replaces the one from --base; an absent or null base falls back to it.
  if (base_text == nullptr || base_text->is_null()) return describe(*input->string(), default_base);
  if (base_text->string() == nullptr) return failure(*input->string(), "\"base\" is not a string");
  const auto base = parse_url(*base_text->string());
  if (!base) return failure(*input->string(), "the base does not parse");
  return describe(*input->string(), &*base);
}

// Returns exit status 2, which keeps a wrong command line apart from failed output, status 1.
int usage_error(const std::string& message) {
  std::fprintf(stderr, "veltrano-url: %s\n%s", message.c_str(), kUsage);
  return 2;
}

int run(int argc, char** argv) {
  std::optional<Url> base;
  bool json_lines = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argument == "--json") {
      json_lines = true;
    } else if (argument == "--base" || argument.starts_with("--base=")) {
      // A first base that did not parse has already ended the program, so a set `base` means the
      // option was seen before.
      if (base) return usage_error("--base given twice");
      std::string_view value;
      if (argument == "--base") {
        if (i + 1 >= argc) return usage_error("--base needs a URL");
        // Takes the next argument whatever it looks like: in "--base --json" the base text is
        // "--json".
        value = argv[++i];
      } else {
        // Skips the seven characters of "--base=".
        value = argument.substr(7);
      }
      base = parse_url(value);
      if (!base) return usage_error("the base URL does not parse: " + std::string(value));
    } else {
      return usage_error("unknown argument: " + std::string(argument));
    }
  }
#ifdef _WIN32
  // In text mode Windows would turn "\n" into "\r\n" on output and take a Ctrl-Z byte in the input
  // for its end.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  LineReader reader(stdin, kMaxLineLength);
  std::string line;
  bool too_long = false;
  // Points into `base`, which is not changed any more and outlives the loop.
  const Url* default_base = base ? &*base : nullptr;
  while (reader.next(line, too_long)) {
    // The length is tested first, because an overlong line comes back empty and would otherwise be
    // answered as an empty URL.
    const std::string answer = too_long     ? failure(std::nullopt, "line longer than 1 MiB")
                               : json_lines ? answer_json(line, default_base)
                                            : answer_plain(line, default_base);
    // No flush is needed here: the reader flushes standard output before each read that may wait.
    std::fwrite(answer.data(), 1, answer.size(), stdout);
  }
  // fflush reports a failure to write what is still buffered, ferror one from an earlier write.
  // URLs that do not parse leave the status at 0.
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace
}  // namespace veltrano::tool

int main(int argc, char** argv) { return veltrano::tool::run(argc, argv); }
