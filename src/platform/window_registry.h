// The windows a backend has open: added and removed on its event loop, looked up from any
// thread (App::find_window). A backend keeps its own window type here so that it can reach its
// native parts without a cast.
#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace veltrano {

template <typename NativeWindow>
class WindowRegistry {
 public:
  void add(std::shared_ptr<NativeWindow> window) {
    std::lock_guard lock(mutex_);
    windows_.push_back(std::move(window));
  }

  // Forgets `window`; true when it was the last one open.
  bool remove(const Window& window) {
    std::lock_guard lock(mutex_);
    const auto removed = std::erase_if(windows_, [&](const auto& open) {
      return static_cast<const Window*>(open.get()) == &window;
    });
    return removed > 0 && windows_.empty();
  }

  // The first open window for which `matches` holds, or null. The lock is held meanwhile, so
  // `matches` must not call back into the registry.
  template <typename Predicate>
  std::shared_ptr<NativeWindow> find_if(Predicate matches) const {
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(windows_.begin(), windows_.end(),
                                    [&](const auto& window) { return matches(*window); });
    return found != windows_.end() ? *found : nullptr;
  }

  std::shared_ptr<NativeWindow> find(std::string_view label) const {
    return find_if([label](const NativeWindow& window) { return window.label() == label; });
  }

  // The open windows at this moment, for a caller that acts on them without holding the lock.
  std::vector<std::shared_ptr<NativeWindow>> snapshot() const {
    std::lock_guard lock(mutex_);
    return windows_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<NativeWindow>> windows_;
};

}  // namespace veltrano
