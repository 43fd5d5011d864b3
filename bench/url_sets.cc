/*
 * Loads three lists of URL inputs from files in directories fixed at compile time and hands them
 * out by enumerator. The lists are read once and kept for the life of the process, so callers may
 * hold the returned references. Input that cannot be used ends the program with exit code 1.
 */
#include "url_sets.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/json.h"

namespace veltrano::bench {
namespace {

[[noreturn]] void missing(const std::string& path) {
  std::fprintf(stderr, "URL set missing or unreadable: %s\n", path.c_str());
  std::exit(1);
}

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) missing(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The conformance cases without a base, whether they parse or fail.
std::vector<std::string> conformance_inputs() {
  const std::string path = VELTRANO_WPT_DIR "/urltestdata.json";
  const auto data = json::parse(read_file(path));
  // A file that is not JSON, or whose top level is not an array, is treated like a missing one.
  if (!data || !data->array()) missing(path);
  std::vector<std::string> inputs;
  for (const json::Value& test : *data->array()) {
    const json::Value* input = test.find("input");
    const json::Value* base = test.find("base");
    // Array entries without a string input are passed over.
    if (input == nullptr || input->string() == nullptr) continue;
    if (base == nullptr || base->is_null()) inputs.push_back(*input->string());
  }
  return inputs;
}

// One URL a line.
std::vector<std::string> lines_of(const char* name) {
  const std::string path = std::string(VELTRANO_URL_SETS_DIR "/") + name;
  std::istringstream text(read_file(path));
  std::vector<std::string> inputs;
  // An empty line inside the file counts as an empty input; a final newline adds none.
  for (std::string line; std::getline(text, line);) inputs.push_back(line);
  if (inputs.empty()) missing(path);
  return inputs;
}

}  // namespace

std::string_view url_set_name(UrlSet set) {
  switch (set) {
    case UrlSet::Conformance:
      return "conformance";
    case UrlSet::Service:
      return "service";
    case UrlSet::External:
      break;
  }
  return "external";
}

// The first call loads all three sets, whichever is asked for, so one unusable file stops every
// caller. Fetch the reference before timing starts to keep the loading out of the figure.
const std::vector<std::string>& url_set(UrlSet set) {
  static const std::vector<std::string> conformance = conformance_inputs();
  static const std::vector<std::string> service = lines_of("service.txt");
  static const std::vector<std::string> external = lines_of("external.txt");
  switch (set) {
    case UrlSet::Conformance:
      return conformance;
    case UrlSet::Service:
      return service;
    case UrlSet::External:
      break;
  }
  return external;
}

}  // namespace veltrano::bench
