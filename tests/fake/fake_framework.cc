/*
 * Scripts what happens around the application at start-up: claiming the single instance, building
 * and running. Scripted answers are used up from the front, one per call, and a default applies
 * once none are left.
 */
#include "fake/fake_framework.h"

namespace veltrano::fake {

Result<InstanceClaim> FakeInstanceLock::try_claim() {
  ++record_.claims_tried;
  // With one scripted claim, the first try returns it and the second gets Claimed.
  if (script_.claims.empty()) return InstanceClaim::Claimed;
  Result<InstanceClaim> claim = script_.claims.front();
  script_.claims.pop_front();
  return claim;
}

bool FakeInstanceLock::ask_holder_to_show() {
  ++record_.holder_asked;
  if (script_.holder_answers.empty()) return false;
  const bool answered = script_.holder_answers.front();
  script_.holder_answers.pop_front();
  return answered;
}

void FakeInstanceLock::serve(std::function<void(std::string_view activation)> show) {
  record_.show = std::move(show);
}

std::optional<std::filesystem::path> FakeFramework::local_data_folder() const {
  return app_->configured_local_data_folder();
}

Result<std::unique_ptr<InstanceLock>> FakeFramework::instance_lock(
    const std::filesystem::path& profile_folder) {
  // Noted before the error check, so a failed request still shows which profile was asked for.
  instance_record_.profiles.push_back(profile_folder);
  if (instance_lock_error_) return Error{*instance_lock_error_};
  return std::unique_ptr<InstanceLock>(
      std::make_unique<FakeInstanceLock>(instance_script_, instance_record_));
}

Result<void> FakeFramework::build() {
  if (build_error_) return Error{*build_error_};
  built_ = true;
  return {};
}

int FakeFramework::run(std::function<void(const AppHandle&)> setup) {
  ran_ = true;
  const AppHandle handle = app_;
  // Runs on the calling thread with no event loop after it, so only exit requests recorded before
  // the next line count.
  setup(handle);
  const AppRecord record = app_->record();
  // The first request decides: codes 3 then 0 return 3.
  return record.exit_requests.empty() ? 0 : record.exit_requests.front();
}

}  // namespace veltrano::fake
