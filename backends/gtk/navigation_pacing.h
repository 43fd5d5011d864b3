// When the engine's questions about navigations that the top-level filter would block are
// answered (see NavigationPacer). A question that is kept and answered late costs the engine
// memory in the client's own process that it never gives back once a newer navigation of the
// same document has replaced it, which a page that navigates from a timer does many times a
// second; a question answered at once, either way, costs nothing that stays.
// So a few are kept, for the frames of a page that load together, and a flood is dropped.
#pragma once

#include <cstddef>
#include <cstdint>

namespace veltrano::gtk {

enum class PacedAnswer {
  Now,   // the navigation goes ahead at once
  Keep,  // kept, and goes ahead at the release (release_due)
  Drop,  // ignored at once: it goes nowhere
};

// Pure; times in microseconds of a monotonic clock, never going back.
class NavigationPacing {
 public:
  static constexpr std::int64_t kInterval = 250 * 1000;
  // Kept for one release at the most: the frames of another site that a page adds together.
  static constexpr std::size_t kMostKept = 4;
  // Releases in a row that had questions kept, without a quiet interval between them: a page
  // that keeps navigating, if slowly.
  static constexpr int kBusyReleases = 8;
  // How long after the last question it dropped a page counts as flooding, pauses included.
  static constexpr std::int64_t kFloodMemory = 2 * 1000 * 1000;

  // A question at `now`. Keep: the caller releases what it keeps at release_due().
  PacedAnswer question(std::int64_t now);
  // The kept questions went ahead at `now`.
  void released(std::int64_t now);
  // A question that was refused at `now` before it came here: nothing is kept and no answer is
  // paced, but it counts for flooded_lately(), as the paced ones do: more than kMostKept + 1
  // within an interval (one answered, kMostKept kept) are a flood.
  void refused(std::int64_t now);
  // When the kept questions are due; meaningful while any are kept.
  std::int64_t release_due() const { return last_answer_ + kInterval; }
  // Whether a question was dropped within kFloodMemory before `now`. While flooding, every
  // question is dropped until one comes a whole interval after the last.
  bool flooded_lately(std::int64_t now) const {
    return dropped_ && now - last_drop_ < kFloodMemory;
  }

 private:
  PacedAnswer drop(std::int64_t now);

  std::int64_t last_answer_ = 0;
  std::int64_t last_question_ = 0;
  bool answered_ = false;  // last_answer_ is set
  std::size_t kept_ = 0;
  int busy_releases_ = 0;
  bool flooding_ = false;
  bool dropped_ = false;  // last_drop_ is set
  std::int64_t last_drop_ = 0;
  bool refusing_ = false;  // refused_since_ is set
  std::int64_t refused_since_ = 0;
  std::size_t refused_ = 0;  // since refused_since_
};

}  // namespace veltrano::gtk
