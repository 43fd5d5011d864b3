/*
 * Tests the two text steps that put nonces into a response. fill_nonce_placeholders() edits a page
 * in place, draws one nonce per placeholder and returns them in order; build_policy_header() takes
 * such lists, together with hash sources, and merges them into a written policy. Both are driven
 * by tables of input and exact expected text, so spacing and order count.
 */
#include "assets/content_security_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltrano {
namespace {

constexpr std::string_view kPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'; base-uri 'none'; "
    "form-action 'none'";

TEST(BuildPolicyHeader, ExtendsTheDirectivesOfOneResponse) {
  const std::vector<Nonce> one = {7};
  // The second value is 2^64 - 1, the largest that fits 64 bits.
  const std::vector<Nonce> two = {7, 18446744073709551615u};
  const std::vector<std::string_view> hashes = {"'sha256-abc='", "'sha384-def='"};
  struct Case {
    const char* name;
    std::string_view policy;
    // Additions for styles end up in style-src, those for scripts in script-src; each pair holds
    // the nonces first and the hash sources second.
    AddedSources styles;
    AddedSources scripts;
    std::string header;
  };
  // Existing sources keep their place, and then come 'self' (if not yet listed), the nonces and
  // the hashes. With nothing to add, no 'self' appears either. A directive that the policy lacks
  // is appended after the others, and one that it has is extended where it stands.
  const std::vector<Case> cases = {
      {"nothing to add leaves the policy as written", kPolicy, {}, {}, std::string(kPolicy)},
      {"a style nonce goes after 'unsafe-inline', with 'self'",
       kPolicy,
       {one, {}},
       {},
       "default-src 'none'; style-src 'unsafe-inline' 'self' 'nonce-7'; img-src 'self'; "
       "base-uri 'none'; form-action 'none'"},
      {"one source per nonce, in order, then the hash sources",
       "style-src 'unsafe-inline'",
       {two, hashes},
       {},
       "style-src 'unsafe-inline' 'self' 'nonce-7' 'nonce-18446744073709551615' 'sha256-abc=' "
       "'sha384-def='"},
      {"hash sources alone add 'self' too",
       "style-src 'none'",
       {{}, hashes},
       {},
       "style-src 'none' 'self' 'sha256-abc=' 'sha384-def='"},
      {"'self' is not listed twice",
       "style-src 'self' https:",
       {one, {}},
       {},
       "style-src 'self' https: 'nonce-7'"},
      {"a missing style-src is created at the end",
       "default-src 'none'; img-src 'self'",
       {one, {}},
       {},
       "default-src 'none'; img-src 'self'; style-src 'self' 'nonce-7'"},
      {"a script nonce creates script-src",
       kPolicy,
       {},
       {one, {}},
       "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'; base-uri 'none'; "
       "form-action 'none'; script-src 'self' 'nonce-7'"},
      {"styles and scripts each get theirs",
       "script-src 'strict-dynamic'",
       {one, {}},
       {two, {}},
       "script-src 'strict-dynamic' 'self' 'nonce-7' 'nonce-18446744073709551615'; "
       "style-src 'self' 'nonce-7'"},
      {"directives are trimmed; empty ones and extra spaces vanish",
       "  default-src  'none' ;; img-src 'self';  ",
       {one, {}},
       {},
       "default-src 'none'; img-src 'self'; style-src 'self' 'nonce-7'"},
      {"a directive without sources keeps its name",
       "upgrade-insecure-requests",
       {},
       {},
       "upgrade-insecure-requests"},
      {"an empty policy gets just the added directive",
       "",
       {one, {}},
       {},
       "style-src 'self' 'nonce-7'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(build_policy_header(c.policy, c.styles, c.scripts), c.header) << c.name;
  }
}

TEST(FillNoncePlaceholders, GivesEveryOccurrenceItsOwnNonce) {
  struct Case {
    std::string page;
    std::string filled;
    std::vector<Nonce> nonces;
  };
  // "PPHH" matches from its second character, which leaves a P before and an H after the number.
  // "PHPH" shows that a match may begin right where the last one ended.
  const std::vector<Case> cases = {
      {"<style>a{}</style>", "<style>a{}</style>", {}},
      {R"(<style nonce="PH">)", R"(<style nonce="1">)", {1}},
      {R"(<style nonce="PH"></style><style nonce="PH">)",
       R"(<style nonce="1"></style><style nonce="2">)",
       {1, 2}},
      {"PHPH", "12", {1, 2}},
      {"PPHH", "P1H", {1}},
      {"PH", "1", {1}},
  };
  for (const auto& c : cases) {
    // The function changes its argument, so it gets a copy and c.page stays intact for the failure
    // message.
    std::string page = c.page;
    // Restarts for each row, so the first placeholder of a page is always 1.
    std::uint64_t counter = 0;
    EXPECT_EQ(fill_nonce_placeholders(page, "PH", [&] { return ++counter; }), c.nonces) << c.page;
    EXPECT_EQ(page, c.filled);
  }
}

TEST(FillNoncePlaceholders, WritesTheWholeRangeInDecimal) {
  std::string page = "a PH b PH c PH";
  // Nonce is wider than 64 bits: ~Nonce{0} is 2^128 - 1, the 39-digit number expected below. Zero
  // must come out as one digit, not as nothing.
  const std::vector<Nonce> values = {0, 18446744073709551615u, ~Nonce{0}};
  std::size_t next = 0;
  // Each call takes the next value, so the three placeholders must lead to no more than three
  // calls.
  fill_nonce_placeholders(page, "PH", [&] { return values[next++]; });
  EXPECT_EQ(page, "a 0 b 18446744073709551615 c 340282366920938463463374607431768211455");
}

}  // namespace
}  // namespace veltrano
