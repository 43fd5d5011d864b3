/*
 * Splits the configured policy into directives, adds one response's sources to the style and
 * script ones, and joins the result into a header value. For a page with placeholders,
 * fill_nonce_placeholders has to run first, since the nonces it returns go into the header. Both
 * sides write a nonce through nonce_text, so the page's attribute and the header's source match
 * digit for digit.
 */
#include "assets/content_security_policy.h"

#include <algorithm>

namespace veltrano {
namespace {

// The name is a view into the policy text or a literal, so the policy must outlive the directive;
// sources are owned because nonce sources are built on the spot.
struct Directive {
  std::string_view name;
  std::vector<std::string> sources;
};

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\n\f\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\n\f\r");
  return text.substr(first, last - first + 1);
}

std::vector<Directive> parse_policy(std::string_view policy) {
  std::vector<Directive> directives;
  while (!policy.empty()) {
    const auto end = std::min(policy.find(';'), policy.size());
    std::string_view text = trim(policy.substr(0, end));
    // The last directive may lack a semicolon; end is then the size, and removing end + 1
    // characters would run past the view.
    policy.remove_prefix(std::min(end + 1, policy.size()));
    if (text.empty()) continue;
    Directive directive;
    bool first = true;
    while (!text.empty()) {
      const auto space = std::min(text.find(' '), text.size());
      const auto word = text.substr(0, space);
      text.remove_prefix(std::min(space + 1, text.size()));
      if (word.empty()) continue;
      if (first) {
        directive.name = word;
        first = false;
      } else {
        directive.sources.emplace_back(word);
      }
    }
    directives.push_back(std::move(directive));
  }
  return directives;
}

void add_sources(std::vector<Directive>& directives, std::string_view name,
                 const AddedSources& added) {
  // Without this return, a page with nothing to add would still gain 'self' or a new directive,
  // which would change the configured policy.
  if (added.nonces.empty() && added.hash_sources.empty()) return;
  auto found = std::ranges::find(directives, name, &Directive::name);
  if (found == directives.end()) {
    directives.push_back({name, {}});
    // push_back may have moved the elements, so the iterator is taken again.
    found = directives.end() - 1;
  }
  auto& sources = found->sources;
  if (std::ranges::find(sources, "'self'") == sources.end()) sources.emplace_back("'self'");
  for (const auto nonce : added.nonces) {
    sources.push_back("'nonce-" + nonce_text(nonce) + "'");
  }
  sources.insert(sources.end(), added.hash_sources.begin(), added.hash_sources.end());
}

}  // namespace

std::string build_policy_header(std::string_view policy, const AddedSources& styles,
                                const AddedSources& scripts) {
  auto directives = parse_policy(policy);
  add_sources(directives, "style-src", styles);
  add_sources(directives, "script-src", scripts);
  std::string header;
  for (const auto& directive : directives) {
    if (!header.empty()) header += "; ";
    header += directive.name;
    for (const auto& source : directive.sources) {
      header += ' ';
      header += source;
    }
  }
  return header;
}

std::string nonce_text(Nonce nonce) {
  std::string digits;
  // Digits come out lowest first and go in at the front: 42 gives "2", then "42". The body runs
  // once even for zero, which gives "0".
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(nonce % 10)));
    nonce /= 10;
  } while (nonce != 0);
  return digits;
}

std::vector<Nonce> fill_nonce_placeholders(std::string& page, std::string_view placeholder,
                                           const std::function<Nonce()>& next_nonce) {
  std::vector<Nonce> nonces;
  for (auto at = page.find(placeholder); at != std::string::npos; at = page.find(placeholder, at)) {
    nonces.push_back(next_nonce());
    const auto text = nonce_text(nonces.back());
    page.replace(at, placeholder.size(), text);
    // The search resumes behind the inserted digits, so replaced text is not scanned again.
    at += text.size();
  }
  return nonces;
}

}  // namespace veltrano
