#include "fake/fake_framework.h"

namespace veltrano::fake {

Result<void> FakeFramework::build() {
  if (build_error_) return Error{*build_error_};
  built_ = true;
  return {};
}

int FakeFramework::run(std::function<void(const AppHandle&)> setup) {
  ran_ = true;
  const AppHandle handle = app_;
  setup(handle);
  const AppRecord record = app_->record();
  return record.exit_requests.empty() ? 0 : record.exit_requests.front();
}

}  // namespace veltrano::fake
