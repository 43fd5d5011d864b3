// Addresses that come close to a service page or the recovery page, for the tests of what the
// top-level document filter and the link watcher let through.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "url/url.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {

inline std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

inline std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return text;
}

// Addresses that come close to a service page or the recovery page; {host} is the service
// host, {HOST} the same in upper case, {origin} the recovery page's origin.
inline const std::string_view kTrickyAddresses[] = {
    "https://{host}/home",
    "https://{host}/",
    "https://{host}",
    "https://{host}:443/home",
    "HTTPS://{HOST}/home",
    "https://{host}/home?next=https://elsewhere.example/#top",
    "https://{host}\\path\\with\\backslashes",
    "https://{host}/%2e%2e/home",
    "https://@{host}/home",
    "https://{host}:8443/home",
    "https://{host}:0443/home",
    "https://{host}./home",
    "https://www.{host}/",
    "https://{host}.elsewhere.example/",
    "https://x{host}/",
    "https://elsewhere.example/{host}/",
    "https://elsewhere.example/?u=https://{host}/",
    "https://user@{host}/home",
    "https://user:secret@{host}/home",
    "https://:secret@{host}/home",
    "https://{host}@elsewhere.example/",
    "https://{host}:443@elsewhere.example/",
    "http://{host}/home",
    "wss://{host}/",
    "ftp://{host}/",
    "blob:https://{host}/6d3f2ad0-56b1-4e7a-9c5e-4b8e8f0d2a11",
    "view-source:https://{host}/home",
    "about:blank",
    "about:srcdoc",
    "data:text/html,<p>hi",
    "javascript:location='https://{host}/'",
    "file:///etc/hosts",
    "mailto:someone@{host}",
    "tel:+15551234567",
    "https://127.0.0.1/",
    "https://[::1]/",
    "{origin}/",
    "{origin}/index.html",
    "{origin}",
    "{origin}/index.html?",
    "{origin}/index.html#",
    "{origin}/index.html#top",
    "{origin}/?retry=1",
    "{origin}/logo.png",
    "{origin}/index.htmlx",
    "{origin}/index.html/",
    "{origin}:8080/index.html",
    "{origin}.evil/index.html",
};

inline std::vector<Url> tricky_urls(std::string_view host) {
  const std::string origin(config::kAssetOrigin);
  std::vector<Url> urls;
  for (const std::string_view pattern : kTrickyAddresses) {
    std::string address = replace_all(std::string(pattern), "{host}", host);
    address = replace_all(address, "{HOST}", upper(std::string(host)));
    address = replace_all(address, "{origin}", origin);
    if (std::optional<Url> url = parse_url(address)) urls.push_back(std::move(*url));
  }
  return urls;
}

}  // namespace veltrano
