// The URL Standard's conformance data (web-platform-tests urltestdata.json and toascii.json),
// read from the shared folder next to the project, run as one table each.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "common/json.h"
#include "url/idna.h"
#include "url/url.h"

namespace veltrano {
namespace {

std::optional<json::Value> load(const std::string& file) {
  std::ifstream in(std::string(VELTRANO_WPT_DIR) + "/" + file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

// The data is part of the repository (tests/wpt); a missing or unreadable file is a failure.
#define LOAD_OR_FAIL(var, file) \
  const auto var = load(file);  \
  if (!var || !var->array()) FAIL() << "conformance data missing: " VELTRANO_WPT_DIR "/" << (file)

std::string text_of(const json::Value* value) {
  return value != nullptr && value->string() != nullptr ? *value->string() : std::string();
}

// ICU 72 (Debian 12) implements UTS #46 for Unicode 15.0. The data expects the mapping table of
// Unicode 15.1 and later, which maps these code points where 15.0 disallows them or maps them
// otherwise; they pass once the platform's ICU catches up.
const std::set<std::string>& known_icu_differences() {
  static const std::set<std::string> cases = {
      "look\u180Eout.net",  // U+180E MONGOLIAN VOWEL SEPARATOR: ignored since 15.1
      "look\u206Bout.net",  // U+206B ACTIVATE SYMMETRIC SWAPPING: ignored since 15.1
      "\u04C0.com",         // U+04C0 CYRILLIC LETTER PALOCHKA: maps to U+04CF since 15.1
      "\U0002F868.com",     // U+2F868 CJK COMPATIBILITY IDEOGRAPH: maps to U+36FC since 15.1
      "\u2183.com",         // U+2183 ROMAN NUMERAL REVERSED ONE HUNDRED: maps to U+2184 since 15.1
      "\u1E9E.com",         // U+1E9E LATIN CAPITAL LETTER SHARP S: maps to U+00DF, not "ss"
      "\u1E9E.foo.com",     //   (since 15.1)
  };
  return cases;
}

// Whether `text` may hold a host with a non-ASCII code point, raw or percent-encoded. Without the
// system's IDNA library (Wine has none) such hosts cannot parse; the cases are then left out,
// and the test says how many.
bool may_need_uts46(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return true;
    if (text[i] == '%' && i + 1 < text.size() &&
        std::string_view("89abcdefABCDEF").find(text[i + 1]) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

bool left_out_without_uts46(std::string_view text, int& count) {
  if (url_internal::uts46_available() || !may_need_uts46(text)) return false;
  ++count;
  return true;
}

void report_left_out(int count) {
  if (count > 0) std::printf("%d cases left out: this system has no UTS #46 library\n", count);
}

TEST(WptConformance, UrlTestData) {
  LOAD_OR_FAIL(data, "urltestdata.json");
  int checked = 0;
  int left_out = 0;
  for (const json::Value& test : *data->array()) {
    if (!test.is_object()) continue;  // a comment
    const std::string input = text_of(test.find("input"));
    const json::Value* base_value = test.find("base");
    const bool has_base = base_value != nullptr && !base_value->is_null();
    const std::string base_text = text_of(base_value);
    SCOPED_TRACE("input: " + input + (has_base ? "  base: " + base_text : std::string()));
    if (left_out_without_uts46(input + base_text, left_out)) continue;
    std::optional<Url> base;
    if (has_base) {
      base = parse_url(base_text);
      ASSERT_TRUE(base.has_value()) << "the base does not parse";
    }
    const auto url = parse_url(input, base ? &*base : nullptr);
    ++checked;
    if (test.find("failure") != nullptr && test.find("failure")->is_true()) {
      EXPECT_FALSE(url.has_value()) << "parsed as " << url->href();
      continue;
    }
    if (!url) {
      ADD_FAILURE() << "failed to parse";
      continue;
    }
    EXPECT_EQ(url->href(), text_of(test.find("href")));
    EXPECT_EQ(url->protocol(), text_of(test.find("protocol")));
    EXPECT_EQ(url->username(), text_of(test.find("username")));
    EXPECT_EQ(url->password().value_or(""), text_of(test.find("password")));
    EXPECT_EQ(url->host_and_port(), text_of(test.find("host")));
    EXPECT_EQ(url->hostname(), text_of(test.find("hostname")));
    EXPECT_EQ(url->port_text(), text_of(test.find("port")));
    EXPECT_EQ(url->pathname(), text_of(test.find("pathname")));
    EXPECT_EQ(url->search(), text_of(test.find("search")));
    EXPECT_EQ(url->hash(), text_of(test.find("hash")));
    // A serialisation reads back as itself.
    const auto reparsed = parse_url(url->href());
    EXPECT_EQ(reparsed ? reparsed->href() : "(failure)", url->href());
  }
  report_left_out(left_out);
  EXPECT_GT(checked + left_out, 800);
}

// The host of "https://<input>/x" is the expected ASCII form, or the URL fails to parse.
TEST(WptConformance, ToAscii) {
  LOAD_OR_FAIL(data, "toascii.json");
  int checked = 0;
  int left_out = 0;
  std::size_t known = 0;
  for (const json::Value& test : *data->array()) {
    if (!test.is_object()) continue;
    const std::string input = text_of(test.find("input"));
    SCOPED_TRACE("input: " + input);
    if (left_out_without_uts46(input, left_out)) continue;
    if (known_icu_differences().count(input) != 0) {
      ++known;
      continue;
    }
    const auto url = parse_url("https://" + input + "/x");
    ++checked;
    const json::Value* output = test.find("output");
    if (output == nullptr || output->is_null()) {
      EXPECT_FALSE(url.has_value()) << "parsed as " << url->href();
      continue;
    }
    if (!url) {
      ADD_FAILURE() << "failed to parse";
      continue;
    }
    EXPECT_EQ(url->host(), text_of(output));
    EXPECT_EQ(url->pathname(), "/x");
  }
  report_left_out(left_out);
  EXPECT_GT(checked + left_out, 70);
  if (url_internal::uts46_available()) {
    EXPECT_EQ(known, known_icu_differences().size())
        << "a listed difference is no longer in the data";
  }
}

}  // namespace
}  // namespace veltrano
