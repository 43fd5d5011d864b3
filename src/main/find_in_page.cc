/*
 * Words a match count as none, exact or over the limit.
 */
#include "main/find_in_page.h"

namespace veltrano {

std::string match_count_text(unsigned matches) {
  if (matches == 0) return "无匹配";
  // A count of 1000 is still shown exactly; 1001 is not.
  if (matches > kFindMatchLimit) return "超过 " + std::to_string(kFindMatchLimit) + " 处匹配";
  return "共 " + std::to_string(matches) + " 处匹配";
}

}  // namespace veltrano
