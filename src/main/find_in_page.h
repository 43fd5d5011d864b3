// The texts of the find bar, where the desktop's engine has none of its own (Linux): the
// field's hint and the number of matches on the page.
#pragma once

#include <string>
#include <string_view>

namespace veltrano {

inline constexpr std::string_view kFindPlaceholder = "在页面中查找";
inline constexpr std::string_view kFindCloseTooltip = "关闭查找栏";
// Counting stops here: a page with more matches is not counted to its end.
inline constexpr unsigned kFindMatchLimit = 1000;

// What the bar says once the engine has counted; `matches` above the limit means "more".
std::string match_count_text(unsigned matches);

}  // namespace veltrano
