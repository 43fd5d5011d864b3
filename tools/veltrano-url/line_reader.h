// Reads standard input line by line with a bound on the line length, so that a huge line costs
// no more memory than the bound and still counts as exactly one line.
#pragma once

#include <cstdio>
#include <string>

namespace veltrano::tool {

class LineReader {
 public:
  LineReader(std::FILE* in, std::size_t max_length) : in_(in), max_length_(max_length) {}

  // The next line without its "\n" (and without a "\r" before it). False at the end of input.
  // A line longer than the bound comes back empty, with `too_long` set.
  bool next(std::string& line, bool& too_long);

 private:
  bool fill();

  std::FILE* in_;
  std::size_t max_length_;
  char buffer_[64 * 1024];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
};

}  // namespace veltrano::tool
