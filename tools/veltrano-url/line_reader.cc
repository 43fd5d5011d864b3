/*
 * Splits a stream into lines through a fixed buffer. next() takes text from the unread range
 * between begin_ and end_ and calls fill() whenever that is empty, so a line may span several
 * fills. Once the end of input is seen, no further read is tried.
 */
#include "line_reader.h"

#include <cstring>

namespace veltrano::tool {

bool LineReader::fill() {
  if (eof_) return false;
  // Whoever reads the answers interactively sees them before the program waits for more input.
  std::fflush(stdout);
  begin_ = 0;
  end_ = std::fread(buffer_, 1, sizeof buffer_, in_);
  if (end_ == 0) eof_ = true;
  return end_ != 0;
}

bool LineReader::next(std::string& line, bool& too_long) {
  line.clear();
  too_long = false;
  bool any = false;
  for (;;) {
    if (begin_ == end_ && !fill()) break;
    any = true;
    const char* start = buffer_ + begin_;
    const void* newline = std::memchr(start, '\n', end_ - begin_);
    const std::size_t length =
        newline != nullptr ? static_cast<const char*>(newline) - start : end_ - begin_;
    if (!too_long) {
      // The text is dropped, but the loop still runs on to the newline, so the rest is not taken
      // for another line.
      if (line.size() + length > max_length_) {
        too_long = true;
        line.clear();
        line.shrink_to_fit();
      } else {
        line.append(start, length);
      }
    }
    begin_ += length;
    if (newline != nullptr) {
      ++begin_;
      break;
    }
  }
  if (!any) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace veltrano::tool
