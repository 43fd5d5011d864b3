// classify_link's rule table, case by case, against a fixed service host; and proof that it
// allocates nothing (this file replaces the global operator new to count allocations).
#include "navigation/classify_link.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

#include "url/url.h"
#include "veltrano/config/app_settings.h"

// ThreadSanitizer's runtime defines the global allocation functions itself, so the counting
// replacement (and the test that needs it) is left out of that build.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELTRANO_NO_ALLOCATION_COUNTER
#endif
#endif

#ifndef VELTRANO_NO_ALLOCATION_COUNTER
namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#endif

namespace veltrano {
namespace {

constexpr std::string_view kHost = "service.example";

struct Case {
  std::string_view url;
  LinkClass expected;
};

const Case kCases[] = {
    // The service's pages, however the URL spells host and port.
    {"https://service.example/home", LinkClass::Internal},
    {"https://service.example:443/home", LinkClass::Internal},
    {"https://SERVICE.Example/home", LinkClass::Internal},
    {"https://service.example/home?tab=2#top", LinkClass::Internal},
    {"https://service.example", LinkClass::Internal},
    // Another port, a trailing dot, a sub-domain, a parent domain, a look-alike, an address.
    {"https://service.example:8443/home", LinkClass::External},
    {"https://service.example./home", LinkClass::External},
    {"https://www.service.example/home", LinkClass::External},
    {"https://example/home", LinkClass::External},
    {"https://service.example.evil.example/", LinkClass::External},
    {"https://xservice.example/", LinkClass::External},
    {"https://93.184.216.34/", LinkClass::External},
    {"https://[::1]/", LinkClass::External},
    {"https://elsewhere.example/page", LinkClass::External},
    // Credentials, before anything else.
    {"https://user@service.example/home", LinkClass::Unsupported},
    {"https://user:secret@service.example/home", LinkClass::Unsupported},
    {"https://:secret@service.example/home", LinkClass::Unsupported},
    {"https://user@elsewhere.example/", LinkClass::Unsupported},
    // An empty user name without a password is no credentials.
    {"https://@service.example/home", LinkClass::Internal},
    {"https://:@service.example/home", LinkClass::Internal},
    // Telephone and mail: only the part after the colon counts.
    {"tel:+15551234567", LinkClass::External},
    {"tel:", LinkClass::Unsupported},
    {"mailto:someone@service.example", LinkClass::External},
    {"mailto:?subject=hello", LinkClass::Unsupported},
    {"MAILTO:someone@elsewhere.example", LinkClass::External},
    {"mailto://user:pw@host", LinkClass::Unsupported},
    // Every other scheme; plain http is not upgraded.
    {"http://service.example/home", LinkClass::Unsupported},
    {"ws://service.example/", LinkClass::Unsupported},
    {"wss://service.example/", LinkClass::Unsupported},
    {"ftp://service.example/", LinkClass::Unsupported},
    {"file:///C:/Windows", LinkClass::Unsupported},
    {"about:blank", LinkClass::Unsupported},
    {"data:text/html,hi", LinkClass::Unsupported},
    {"javascript:alert(1)", LinkClass::Unsupported},
    {"blob:https://service.example/1234", LinkClass::Unsupported},
    {"httpss://service.example/", LinkClass::Unsupported},
};

TEST(ClassifyLink, RuleTable) {
  for (const Case& test : kCases) {
    const auto url = parse_url(test.url);
    ASSERT_TRUE(url.has_value()) << test.url;
    EXPECT_EQ(link_class_name(classify_link(*url, kHost)), link_class_name(test.expected))
        << test.url;
  }
}

TEST(ClassifyLink, BuildSettings) {
  const auto home = parse_url(config::kServiceHome);
  ASSERT_TRUE(home.has_value());
  EXPECT_EQ(classify_link(*home), LinkClass::Internal);
  const auto recovery = parse_url(config::kRecoveryPage);
  ASSERT_TRUE(recovery.has_value());
  EXPECT_NE(classify_link(*recovery), LinkClass::Internal);
}

#ifndef VELTRANO_NO_ALLOCATION_COUNTER
TEST(ClassifyLink, AllocatesNothing) {
  std::vector<Url> urls;
  for (const Case& test : kCases) urls.push_back(parse_url(test.url).value());
  const long before = allocations.load();
  int internal = 0;
  for (const Url& url : urls) {
    internal += classify_link(url, kHost) == LinkClass::Internal;
    internal += classify_link(url) == LinkClass::Internal;
  }
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_GT(internal, 0);
  // The counter does see the parser's one allocation, the URL's buffer.
  const long before_parse = allocations.load();
  EXPECT_TRUE(parse_url("https://service.example/a/path/longer/than/any/small/string").has_value());
  EXPECT_EQ(allocations.load() - before_parse, 1);
}
#endif

}  // namespace
}  // namespace veltrano
