/*
 * Copies text in bulk and stops just at the bytes that change: `run_start` marks the first input
 * byte not yet copied, and the stretch after the last change is appended at the end.
 */
#include "url/percent_encode.h"

namespace veltrano::url_internal {

void append_percent_encoded(std::string& out, std::string_view input, const ByteSet& set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t run_start = 0;
  for (std::size_t i = set.find_in(input); i < input.size(); i = set.find_in(input, i + 1)) {
    const auto byte = static_cast<unsigned char>(input[i]);
    out.append(input.data() + run_start, i - run_start);
    const char escaped[3] = {'%', kHex[byte >> 4], kHex[byte & 15]};
    out.append(escaped, 3);
    run_start = i + 1;
  }
  out.append(input.data() + run_start, input.size() - run_start);
}

void append_percent_decoded(std::string& out, std::string_view input) {
  std::size_t run_start = 0;
  for (std::size_t i = 0; i < input.size(); ++i) {
    // A '%' without two hex digits after it stays in the run and is copied literally.
    if (input[i] != '%' || i + 2 >= input.size() || !is_ascii_hex_digit(input[i + 1]) ||
        !is_ascii_hex_digit(input[i + 2])) {
      continue;
    }
    out.append(input.data() + run_start, i - run_start);
    out.push_back(
        static_cast<char>(hex_digit_value(input[i + 1]) * 16 + hex_digit_value(input[i + 2])));
    // Skipping both digits means output is not decoded again: "%2541" gives "%41".
    i += 2;
    run_start = i + 1;
  }
  out.append(input.data() + run_start, input.size() - run_start);
}

}  // namespace veltrano::url_internal
