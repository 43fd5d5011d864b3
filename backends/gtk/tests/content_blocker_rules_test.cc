// The top-level document filter as WebKit gets it: the rule list, read back and applied as the
// engine applies it, lets through exactly what classify_link calls Internal and the recovery
// page, as the core's predicate does.
#include "content_blocker_rules.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "navigation/classify_link.h"
#include "navigation/guard_navigation.h"
#include "navigation/top_level_filter.h"
#include "navigation/tricky_addresses.h"
#include "url/url.h"
#include "veltrano/config/app_settings.h"

namespace veltrano::gtk {
namespace {

// A rule list read back from its JSON, checked for the trigger every rule must carry.
struct RuleList {
  struct Rule {
    // Compiled with std::regex's default grammar, which is case sensitive; read_rules insists on
    // the matching flag in the JSON so that both read a pattern alike.
    std::regex url_filter;
    bool blocks;
  };
  std::vector<Rule> rules;  // for top-level documents
  bool blocks_every_ping = false;

  // The engine's reading: the last rule that matches decides; no rule, no block.
  bool lets_through(std::string_view address) const {
    // Starting from not blocked means an empty list would let everything through, which is why
    // read_rules wants at least one rule and expects the first to block.
    bool blocked = false;
    for (const Rule& rule : rules) {
      // The search may match anywhere in the address, so a pattern meant for its start must carry
      // its own anchor.
      if (std::regex_search(address.begin(), address.end(), rule.url_filter)) {
        // There is no early exit, so a later match overwrites an earlier one: a block rule
        // followed by a matching ignore-previous-rules rule sets true, then false, and the address
        // passes.
        blocked = rule.blocks;
      }
    }
    return !blocked;
  }
};

// Returns void and fills a parameter because a failed ASSERT returns from the function it stands
// in, which must then be void. After such a failure `out` holds the rules read so far.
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
      if (*(*types->array())[0].string() == "ping") {
        const json::Value* url_filter = trigger->find("url-filter");
        const json::Value* type = action->find("type");
        // A load-context would narrow the ping rule, so its presence counts against it. A further
        // ping rule would overwrite the flag, and with none it stays false.
        out.blocks_every_ping = url_filter && *url_filter->string() == ".*" && !contexts && type &&
                                *type->string() == "block";
        continue;
      }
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

// A failed ASSERT ends read_rules only; the list comes back as it stands and the test goes on with
// the failure recorded.
RuleList read_rule_list(const std::string& text) {
  RuleList list;
  read_rules(text, list);
  return list;
}

TEST(ContentBlockerRules, LetThroughExactlyTheServicePagesAndTheRecoveryPage) {
  for (const std::string_view host :
       {config::kServiceHost, std::string_view("app-1.example.com"), std::string_view("a.b")}) {
    const RuleList rules = read_rule_list(top_level_content_blocker_rules(host));
    int let_through = 0;
    for (const Url& url : tricky_urls(host)) {
      const bool expected =
          classify_link(url, host) == LinkClass::Internal || is_recovery_page(url);
      EXPECT_EQ(rules.lets_through(url.href()), expected) << host << ": " << url.href();
      // Counts the expected passes, not the observed ones, so the check after the loop is about
      // the reach of the table and not about the rules.
      let_through += expected ? 1 : 0;
    }
    EXPECT_GE(let_through, 8) << "the table reaches both sides of the rule";
    EXPECT_TRUE(rules.blocks_every_ping) << "a link's ping reaches no host";
  }
}

TEST(ContentBlockerRules, AgreeWithTheCoresPredicateForTheBuildsHost) {
  const RuleList rules = read_rule_list(top_level_content_blocker_rules());
  for (const Url& url : tricky_urls(config::kServiceHost)) {
    EXPECT_EQ(passes_top_level_filter(url), rules.lets_through(url.href())) << url.href();
    EXPECT_EQ(blocked_at_top_level(url.href()), !rules.lets_through(url.href())) << url.href();
  }
  // Text that is no URL cannot come from a table of parsed ones, so it is checked apart: it counts
  // as blocked.
  EXPECT_TRUE(blocked_at_top_level("not a URL"));
}

}  // namespace
}  // namespace veltrano::gtk
