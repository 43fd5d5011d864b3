// Parses arbitrary bytes as a URL (and, split at the first newline, as a base and a reference to
// it) and checks what must hold for every result: the serialisation reads back as itself, the
// components put together again give the serialisation, and the one-pass parse of plain http(s)
// URLs gives, wherever it applies, exactly what the basic parser gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "navigation/classify_link.h"
#include "url/parser.h"
#include "url/plain_http.h"
#include "url/url.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

std::string recomposed(const veltrano::Url& url) {
  std::string text(url.protocol());
  if (url.host()) {
    text += "//";
    text += url.username();
    if (url.password()) text += ":" + std::string(*url.password());
    if (!url.username().empty() || url.password()) text += "@";
    text += url.host_and_port();
  } else if (!url.has_opaque_path() && url.path().starts_with("//")) {
    text += "/.";
  }
  text += url.path();
  if (url.query()) text += "?" + std::string(*url.query());
  if (url.fragment()) text += "#" + std::string(*url.fragment());
  return text;
}

void check(const veltrano::Url& url) {
  require(recomposed(url) == url.href());
  require(url.hostname() == url.host().value_or(""));
  const auto again = veltrano::parse_url(url.href());
  require(again.has_value() && again->href() == url.href());
  const auto once_more = veltrano::parse_url(url.href(), &url);
  require(once_more.has_value() && once_more->href() == url.href());
  static_cast<void>(veltrano::classify_link(url));
}

bool same_components(const veltrano::Url& a, const veltrano::Url& b) {
  return a.href() == b.href() && a.scheme() == b.scheme() && a.username() == b.username() &&
         a.password() == b.password() && a.host() == b.host() && a.port() == b.port() &&
         a.port_or_default() == b.port_or_default() && a.path() == b.path() &&
         a.query() == b.query() && a.fragment() == b.fragment() &&
         a.has_opaque_path() == b.has_opaque_path();
}

void check_plain_http(std::string_view input) {
  veltrano::Url plain;
  if (!veltrano::url_internal::parse_plain_http(input, plain)) {
    require(plain.href().empty());
    return;
  }
  veltrano::Url basic;
  require(veltrano::url_internal::basic_url_parse(input, nullptr, basic));
  require(same_components(plain, basic));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_plain_http(input);
  if (const auto url = veltrano::parse_url(input)) check(*url);
  const std::size_t newline = input.find('\n');
  if (newline == std::string_view::npos) return 0;
  const auto base = veltrano::parse_url(input.substr(0, newline));
  if (!base) return 0;
  if (const auto url = veltrano::parse_url(input.substr(newline + 1), &*base)) check(*url);
  return 0;
}
