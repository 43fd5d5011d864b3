// The top-level document filter: its patterns let through exactly what classify_link calls
// Internal and the recovery page, as its predicate does; and the reports of the engine that reach
// the guard.
#include "navigation/top_level_filter.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "navigation/classify_link.h"
#include "navigation/guard_navigation.h"
#include "tricky_addresses.h"
#include "url/url.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

bool any_pattern_matches(const std::vector<std::string>& patterns, std::string_view address) {
  for (const std::string& pattern : patterns) {
    if (std::regex_search(address.begin(), address.end(), std::regex(pattern))) return true;
  }
  return false;
}

TEST(TopLevelFilter, PatternsLetThroughExactlyTheServicePagesAndTheRecoveryPage) {
  for (const std::string_view host :
       {config::kServiceHost, std::string_view("app-1.example.com"), std::string_view("a.b")}) {
    const std::vector<std::string> patterns = top_level_document_patterns(host);
    int let_through = 0;
    for (const Url& url : tricky_urls(host)) {
      const bool expected =
          classify_link(url, host) == LinkClass::Internal || is_recovery_page(url);
      EXPECT_EQ(any_pattern_matches(patterns, url.href()), expected) << host << ": " << url.href();
      if (host == config::kServiceHost) {
        EXPECT_EQ(passes_top_level_filter(url), expected) << url.href();
        EXPECT_EQ(blocked_at_top_level(url.href()), !expected) << url.href();
      }
      let_through += expected ? 1 : 0;
    }
    EXPECT_GE(let_through, 8) << "the table reaches both sides of the rule";
  }
  EXPECT_TRUE(blocked_at_top_level("not a URL"));
}

TEST(TopLevelFilter, AddressesThatOnlyAnotherProgramOpens) {
  const std::string logo = std::string(config::kAssetOrigin) + "/logo.png";
  struct Case {
    std::string address;
    bool another_program;
  };
  const Case cases[] = {
      {"mailto:someone@elsewhere.example", true},
      {"tel:+1-555-0100", true},
      {"MAILTO:someone@elsewhere.example", true},  // the parser lowers the scheme
      {"mailto:", true},                           // refused all the same, as the link is
      // A frame may show these, the service's own or another site's; and the schemes the
      // engine may use for documents of its own are left to it.
      {"https://elsewhere.example/", false},
      {"http://" + std::string(config::kServiceHost) + "/home", false},
      {"about:blank", false},
      {"data:text/html,hi", false},
      {"blob:https://elsewhere.example/1", false},
      {"javascript:void(0)", false},
      {"file:///etc/hosts", false},
      {"ftp://elsewhere.example/file", false},
      {"webkit-pdfjs-viewer://pdfjs/web/viewer.html", false},
      {"zoommtg://join?id=1", false},
      {std::string(config::kRecoveryPage), false},
      {logo, false},
      {"", false},
      {"https://[::1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(opens_in_another_program(c.address), c.another_program) << c.address;
  }
}

TEST(TopLevelFilter, EachNavigationReachesTheGuardOnce) {
  using enum TopLevelLoadReport;
  const std::string service = "https://" + std::string(config::kServiceHost) + "/home";
  const std::string recovery(config::kRecoveryPage);
  const std::string logo = std::string(config::kAssetOrigin) + "/logo.png";
  struct Case {
    TopLevelLoadReport report;
    std::string address;
    bool reaches_guard;
  };
  const Case cases[] = {
      // Let through by the filter: the guard hears of the request and of each redirect.
      {Requested, service, true},
      {Redirected, service, true},
      {Requested, recovery, true},
      // Blocked by the filter: only the refusal that follows reaches the guard.
      {Requested, "https://elsewhere.example/", false},
      {Redirected, "https://elsewhere.example/", false},
      {RefusedByEngine, "https://elsewhere.example/", true},
      {RefusedByEngine, "http://" + std::string(config::kServiceHost) + "/home", true},
      {RefusedByEngine, "mailto:someone@elsewhere.example", true},
      {RefusedByEngine, "data:text/html,hi", true},
      {RefusedByEngine, logo, true},
      {RefusedByEngine, "file:///etc/hosts", true},
      // The engine's own loads that no navigation asked for: its error page, an empty document.
      {Requested, "about:blank", false},
      // A refused service page is no refused navigation (its response became a download); the
      // link watcher stops no link to one, and should it claim so, no navigation was started.
      {RefusedByEngine, service, false},
      {RefusedByEngine, recovery, false},
      // Nothing parses: nothing to ask.
      {Requested, "", false},
      {RefusedByEngine, "", false},
      {RefusedByEngine, "https://[::1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reaches_navigation_guard(c.report, c.address), c.reaches_guard)
        << static_cast<int>(c.report) << " " << c.address;
  }
}

}  // namespace
}  // namespace veltrano
