// The accessors' conventions that the conformance data (which holds only the JavaScript getters'
// strings) cannot show: absent against empty, explicit against default ports, null hosts.
#include "url/url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace veltrano {
namespace {

Url parsed(std::string_view text, const Url* base = nullptr) {
  auto url = parse_url(text, base);
  EXPECT_TRUE(url.has_value()) << text;
  return url.value_or(Url{});
}

TEST(Url, QueryAndFragmentTellAbsentFromEmpty) {
  const Url none = parsed("https://a.example/p");
  EXPECT_EQ(none.query(), std::nullopt);
  EXPECT_EQ(none.fragment(), std::nullopt);

  const Url empty = parsed("https://a.example/p?#");
  EXPECT_EQ(empty.query(), "");
  EXPECT_EQ(empty.fragment(), "");
  EXPECT_EQ(empty.search(), "");
  EXPECT_EQ(empty.hash(), "");
  EXPECT_EQ(empty.href(), "https://a.example/p?#");

  const Url full = parsed("https://a.example/p?q=1#top");
  EXPECT_EQ(full.query(), "q=1");
  EXPECT_EQ(full.fragment(), "top");
  EXPECT_EQ(full.search(), "?q=1");
  EXPECT_EQ(full.hash(), "#top");
  EXPECT_EQ(full.path(), "/p");
}

TEST(Url, CredentialsAndTheirAbsence) {
  const Url none = parsed("https://a.example/");
  EXPECT_EQ(none.username(), "");
  EXPECT_EQ(none.password(), std::nullopt);

  const Url both = parsed("https://user:secret@a.example/");
  EXPECT_EQ(both.username(), "user");
  EXPECT_EQ(both.password(), "secret");
  EXPECT_EQ(both.host(), "a.example");

  const Url password_only = parsed("https://:secret@a.example/");
  EXPECT_EQ(password_only.username(), "");
  EXPECT_EQ(password_only.password(), "secret");

  // An empty password is no password; the serialisation drops it.
  const Url empty_password = parsed("https://user:@a.example/");
  EXPECT_EQ(empty_password.password(), std::nullopt);
  EXPECT_EQ(empty_password.href(), "https://user@a.example/");
}

TEST(Url, PortAgainstTheSchemeDefault) {
  const Url implicit = parsed("https://a.example/");
  EXPECT_EQ(implicit.port(), std::nullopt);
  EXPECT_EQ(implicit.port_or_default(), 443);

  const Url spelled_default = parsed("https://a.example:443/");
  EXPECT_EQ(spelled_default.port(), std::nullopt);
  EXPECT_EQ(spelled_default.href(), "https://a.example/");

  const Url other = parsed("https://a.example:8443/");
  EXPECT_EQ(other.port(), 8443);
  EXPECT_EQ(other.port_or_default(), 8443);
  EXPECT_EQ(other.port_text(), "8443");
  EXPECT_EQ(other.host_and_port(), "a.example:8443");
  EXPECT_EQ(other.hostname(), "a.example");

  EXPECT_EQ(parsed("http://a.example/").port_or_default(), 80);
  EXPECT_EQ(parsed("mailto:x@a.example").port_or_default(), std::nullopt);
  EXPECT_EQ(parsed("file:///tmp").port_or_default(), std::nullopt);
}

TEST(Url, NullEmptyAndOpaqueHosts) {
  const Url mail = parsed("mailto:someone@a.example?subject=hi");
  EXPECT_EQ(mail.host(), std::nullopt);
  EXPECT_EQ(mail.username(), "");  // the at-sign belongs to the path
  EXPECT_EQ(mail.path(), "someone@a.example");
  EXPECT_TRUE(mail.has_opaque_path());

  const Url file = parsed("file:///etc/hosts");
  EXPECT_EQ(file.host(), "");
  EXPECT_FALSE(file.has_opaque_path());

  const Url opaque = parsed("foo://Some%20Host/x");
  EXPECT_EQ(opaque.host(), "Some%20Host");

  // Without a host, a path starting with an empty segment gets "/." in the serialisation only.
  const Url dotted = parsed("web+demo:/.//not-a-host/");
  EXPECT_EQ(dotted.href(), "web+demo:/.//not-a-host/");
  EXPECT_EQ(dotted.path(), "//not-a-host/");
  EXPECT_EQ(dotted.host(), std::nullopt);
}

TEST(Url, RelativeReferencesKeepTheBase) {
  const Url base = parsed("https://user@a.example:8443/dir/page?q#f");
  EXPECT_EQ(parsed("other", &base).href(), "https://user@a.example:8443/dir/other");
  EXPECT_EQ(parsed("../up", &base).href(), "https://user@a.example:8443/up");
  EXPECT_EQ(parsed("?n", &base).href(), "https://user@a.example:8443/dir/page?n");
  EXPECT_EQ(parsed("#g", &base).href(), "https://user@a.example:8443/dir/page?q#g");
  EXPECT_EQ(parsed("//b.example/x", &base).href(), "https://b.example/x");
  EXPECT_EQ(parsed("", &base).href(), "https://user@a.example:8443/dir/page?q");
  EXPECT_EQ(parse_url("relative"), std::nullopt);
}

TEST(Url, CopiesCompareBySerialisation) {
  const Url original = parsed("HTTPS://A.Example/%7Euser");
  const Url copy = original;  // NOLINT(performance-unnecessary-copy-initialization)
  EXPECT_EQ(copy, original);
  EXPECT_EQ(copy.host(), "a.example");
  EXPECT_EQ(copy.href(), "https://a.example/%7Euser");
}

}  // namespace
}  // namespace veltrano
