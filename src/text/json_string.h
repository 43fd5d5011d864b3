// A JSON string literal, which is also an ECMAScript one: for text put into a rule list or a
// script that the web engine reads.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace veltrano {

inline void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[7];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace veltrano
