/*
 * Decides each answer from the time since the last question and the last answer; after a Keep the
 * caller must call released(), which empties the kept count and restarts the interval.
 */
#include "navigation_pacing.h"

namespace veltrano::gtk {

PacedAnswer NavigationPacing::question(std::int64_t now) {
  const bool quiet = now - last_question_ >= kInterval;
  last_question_ = now;
  if (flooding_) {
    if (!quiet) return drop(now);
    flooding_ = false;
    busy_releases_ = 0;
  }
  // While questions are kept, a new one is not answered at once even if the interval has passed,
  // so it cannot overtake them.
  if (kept_ == 0 && (!answered_ || now - last_answer_ >= kInterval)) {
    answered_ = true;
    last_answer_ = now;
    if (quiet) busy_releases_ = 0;
    return PacedAnswer::Now;
  }
  if (kept_ < kMostKept) {
    ++kept_;
    return PacedAnswer::Keep;
  }
  flooding_ = true;
  return drop(now);
}

PacedAnswer NavigationPacing::drop(std::int64_t now) {
  dropped_ = true;
  last_drop_ = now;
  return PacedAnswer::Drop;
}

void NavigationPacing::released(std::int64_t now) {
  kept_ = 0;
  answered_ = true;
  last_answer_ = now;
  if (++busy_releases_ >= kBusyReleases) flooding_ = true;
}

void NavigationPacing::refused(std::int64_t now) {
  if (!refusing_ || now - refused_since_ >= kInterval) {
    refusing_ = true;
    refused_since_ = now;
    refused_ = 0;
  }
  if (++refused_ > kMostKept + 1) drop(now);
}

}  // namespace veltrano::gtk
