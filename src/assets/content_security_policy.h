// The Content-Security-Policy header of an HTML built-in asset: the configured policy, extended
// for one response by its nonces and the asset's hash sources.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltrano {

// A nonce: 128 random bits (CSP 3 asks for at least 128), written in decimal.
__extension__ typedef unsigned __int128 Nonce;

// `nonce` in decimal, up to 39 digits.
std::string nonce_text(Nonce nonce);

// What one response adds to "style-src" or "script-src".
struct AddedSources {
  std::span<const Nonce> nonces;
  std::span<const std::string_view> hash_sources;
};

// The header value: `policy`'s directives, in their order, with 'self', one 'nonce-N' per nonce
// and the hash sources appended to "style-src" and "script-src" (each created at the end if
// missing) when there is anything to add.
std::string build_policy_header(std::string_view policy, const AddedSources& styles,
                                const AddedSources& scripts);

// Replaces every occurrence of `placeholder` in `page` by its own fresh nonce, written in
// decimal; returns the nonces in page order.
std::vector<Nonce> fill_nonce_placeholders(std::string& page, std::string_view placeholder,
                                           const std::function<Nonce()>& next_nonce);

}  // namespace veltrano
