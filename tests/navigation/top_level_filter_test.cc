// The top-level document filter: the rule list the engine enforces, read back and applied as the
// engine applies it, lets through exactly what classify_link calls Internal and the recovery
// page; and the reports of the engine that reach the guard.
#include "navigation/top_level_filter.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "navigation/classify_link.h"
#include "navigation/guard_navigation.h"
#include "url/url.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

// A rule list read back from its JSON, checked for the trigger every rule must carry.
struct RuleList {
  struct Rule {
    std::regex url_filter;
    bool blocks;
  };
  std::vector<Rule> rules;

  // The engine's reading: the last rule that matches decides; no rule, no block.
  bool lets_through(std::string_view address) const {
    bool blocked = false;
    for (const Rule& rule : rules) {
      if (std::regex_search(address.begin(), address.end(), rule.url_filter)) {
        blocked = rule.blocks;
      }
    }
    return !blocked;
  }
};

void read_rules(const std::string& text, RuleList& out) {
  std::vector<RuleList::Rule>& rules = out.rules;
  const std::optional<json::Value> list = json::parse(text);
  ASSERT_TRUE(list && list->array()) << text;
  {
    for (const json::Value& rule : *list->array()) {
      const json::Value* trigger = rule.find("trigger");
      const json::Value* action = rule.find("action");
      ASSERT_TRUE(trigger && action) << text;
      const json::Value* types = trigger->find("resource-type");
      const json::Value* contexts = trigger->find("load-context");
      ASSERT_TRUE(types && types->array() && types->array()->size() == 1) << text;
      EXPECT_EQ(*(*types->array())[0].string(), "document");
      ASSERT_TRUE(contexts && contexts->array() && contexts->array()->size() == 1) << text;
      EXPECT_EQ(*(*contexts->array())[0].string(), "top-frame");
      const json::Value* case_sensitive = trigger->find("url-filter-is-case-sensitive");
      EXPECT_TRUE(case_sensitive && case_sensitive->is_true()) << text;
      const json::Value* type = action->find("type");
      const json::Value* url_filter = trigger->find("url-filter");
      ASSERT_TRUE(type && type->string() && url_filter && url_filter->string()) << text;
      ASSERT_TRUE(*type->string() == "block" || *type->string() == "ignore-previous-rules");
      rules.push_back({std::regex(*url_filter->string()), *type->string() == "block"});
    }
  }
  ASSERT_FALSE(rules.empty());
  EXPECT_TRUE(rules.front().blocks) << "the list starts by blocking everything";
}

RuleList read_rule_list(const std::string& text) {
  RuleList list;
  read_rules(text, list);
  return list;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return text;
}

// Addresses that come close to a service page or the recovery page; {host} is the service
// host, {HOST} the same in upper case, {origin} the recovery page's origin.
const std::string_view kTrickyAddresses[] = {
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

std::vector<Url> tricky_urls(std::string_view host) {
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

TEST(TopLevelFilter, RuleListLetsThroughExactlyTheServicePagesAndTheRecoveryPage) {
  for (const std::string_view host :
       {config::kServiceHost, std::string_view("app-1.example.com"), std::string_view("a.b")}) {
    const RuleList rules = read_rule_list(top_level_content_blocker_rules(host));
    int let_through = 0;
    for (const Url& url : tricky_urls(host)) {
      const bool expected =
          classify_link(url, host) == LinkClass::Internal || is_recovery_page(url);
      EXPECT_EQ(rules.lets_through(url.href()), expected) << host << ": " << url.href();
      let_through += expected ? 1 : 0;
    }
    EXPECT_GE(let_through, 8) << "the table reaches both sides of the rule";
  }
}

TEST(TopLevelFilter, PredicateAgreesWithTheBuildsRuleList) {
  const RuleList rules = read_rule_list(top_level_content_blocker_rules());
  for (const Url& url : tricky_urls(config::kServiceHost)) {
    EXPECT_EQ(passes_top_level_filter(url), rules.lets_through(url.href())) << url.href();
    EXPECT_EQ(blocked_at_top_level(url.href()), !rules.lets_through(url.href())) << url.href();
  }
  EXPECT_TRUE(blocked_at_top_level("not a URL"));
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
      {LinkStopped, "https://elsewhere.example/", true},
      {LinkStopped, "file:///etc/hosts", true},
      // The engine's own loads that no navigation asked for: its error page, an empty document.
      {Requested, "about:blank", false},
      // A refused service page is no refused navigation (its response became a download).
      {RefusedByEngine, service, false},
      {RefusedByEngine, recovery, false},
      // The watcher stops no link to a page the filter lets through; should one claim so, the
      // guard does not hear of it, as no navigation was started.
      {LinkStopped, service, false},
      {LinkStopped, recovery, false},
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
