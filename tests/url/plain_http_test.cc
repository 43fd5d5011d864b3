// The one-pass parse of plain http(s) URLs against the basic parser: wherever it takes an input,
// every component must come out as the basic parser gives it; the inputs it must leave alone
// are the ones whose plain look hides a rewrite it does not make.
#include "url/plain_http.h"

#include <gtest/gtest.h>

#include <string_view>

#include "url/parser.h"
#include "url/url.h"

namespace veltrano::url_internal {
namespace {

void expect_same(const Url& plain, const Url& basic, std::string_view input) {
  EXPECT_EQ(plain.href(), basic.href()) << input;
  EXPECT_EQ(plain.scheme(), basic.scheme()) << input;
  EXPECT_EQ(plain.username(), basic.username()) << input;
  EXPECT_EQ(plain.password(), basic.password()) << input;
  EXPECT_EQ(plain.host(), basic.host()) << input;
  EXPECT_EQ(plain.port(), basic.port()) << input;
  EXPECT_EQ(plain.port_or_default(), basic.port_or_default()) << input;
  EXPECT_EQ(plain.path(), basic.path()) << input;
  EXPECT_EQ(plain.query(), basic.query()) << input;
  EXPECT_EQ(plain.fragment(), basic.fragment()) << input;
}

TEST(PlainHttp, AgreesWithTheBasicParser) {
  for (const std::string_view input : {
           // Already their own serialisation: copied as they are.
           "https://veltrano.example/home",
           "https://veltrano.example/home?tab=messages#top",
           "http://a.example:8080/x/y.pdf?",
           "https://a.example/#",
           "https://a_b.example/.well-known/x..y/%20/%C3%A9",
           "http://192.168.1.20:8443/admin",
           "http://0.0.0.0:0/",
           // Rewritten part by part.
           "https://VELTRANO.Example/Home",
           "https://a.example",
           "https://a.example?q",
           "https://a.example#f",
           "https://a.example:443/",
           "http://a.example:80",
           "http://a.example:/",
           "http://a.example:0080/",
           "https://a.example/a b/\xC3\xA9?q=\"x\" 'y'#f`g h",
           "https://[2001:0DB8::1]:8080/p",
           "http://[::ffff:192.0.2.1]/",
       }) {
    Url plain;
    ASSERT_TRUE(parse_plain_http(input, plain)) << input;
    Url basic;
    ASSERT_TRUE(basic_url_parse(input, nullptr, basic)) << input;
    expect_same(plain, basic, input);
  }
}

TEST(PlainHttp, LeavesEveryOtherFormToTheBasicParser) {
  for (const std::string_view input : {
           "HTTPS://a.example/",          // the scheme is lower-cased
           "https://a.example/ ",         // trailing spaces are trimmed
           "https://a.example/a\tb",      // tabs and newlines are removed
           "https://a.example\\b",        // a backslash is a slash
           "https://a.example/./b",       // dot segments
           "https://a.example/b/..",      //
           "https://a.example/%2E%2e/b",  //
           "https://user@a.example/",     // credentials
           "https://a%41.example/",       // a percent-decoded host
           "https://b\xC3\xBC"
           "cher.example/",             // an international name
           "https://0x7f.1/",           // other IPv4 forms
           "https://1.2.3.04/",         //
           "https://1.2.3.4./",         //
           "https://a.1/",              // a last label that is a bad number
           "https://a.example:65536/",  // a port out of range
           "https://a.example:8o/",     //
           "https:///a.example/",       // no host after the slashes
           "https://[::1/",             // an unclosed address
       }) {
    Url url;
    EXPECT_FALSE(parse_plain_http(input, url)) << input;
    EXPECT_EQ(url.href(), "") << input;
  }
}

}  // namespace
}  // namespace veltrano::url_internal
