// A framework whose build can fail and whose "event loop" runs the setup hook and ends at once,
// with the exit code requested meanwhile (0 when none was).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fake/fake_app.h"
#include "platform/platform.h"

namespace veltrano::fake {

// A profile lock whose attempts turn out as the test lists them; what the client asked is kept.
struct FakeInstanceLockScript {
  // One answer per attempt, in order; once used up every attempt claims the lock.
  std::deque<Result<InstanceClaim>> claims;
  std::deque<bool> holder_answers;  // the holder's confirmation of each request; then false
};
struct FakeInstanceLockRecord {
  std::vector<std::filesystem::path> profiles;  // of each lock made
  int claims_tried = 0;
  int holder_asked = 0;
  std::function<void(std::string_view activation)> show;  // as served; empty until then
};

class FakeInstanceLock : public InstanceLock {
 public:
  FakeInstanceLock(FakeInstanceLockScript& script, FakeInstanceLockRecord& record)
      : script_(script), record_(record) {}
  Result<InstanceClaim> try_claim() override;
  bool ask_holder_to_show() override;
  void serve(std::function<void(std::string_view activation)> show) override;

 private:
  FakeInstanceLockScript& script_;
  FakeInstanceLockRecord& record_;
};

class FakeFramework : public Framework {
 public:
  Result<void> build() override;
  int run(std::function<void(const AppHandle&)> setup) override;
  // The app's configured folder, without recording a call of the app.
  std::optional<std::filesystem::path> local_data_folder() const override;
  Result<std::unique_ptr<InstanceLock>> instance_lock(
      const std::filesystem::path& profile_folder) override;

  // How the profile's lock behaves; by default it is claimed at once.
  FakeInstanceLockScript& instance_script() { return instance_script_; }
  const FakeInstanceLockRecord& instance_record() const { return instance_record_; }
  void fail_instance_lock(std::string text) { instance_lock_error_ = std::move(text); }

  void fail_build(std::string text) { build_error_ = std::move(text); }
  // The application the loop runs; configure it before run().
  const std::shared_ptr<FakeApp>& app() const { return app_; }
  bool built() const { return built_; }
  bool ran() const { return ran_; }

 private:
  std::optional<std::string> build_error_;
  std::optional<std::string> instance_lock_error_;
  FakeInstanceLockScript instance_script_;
  FakeInstanceLockRecord instance_record_;
  std::shared_ptr<FakeApp> app_ = std::make_shared<FakeApp>();
  bool built_ = false;
  bool ran_ = false;
};

}  // namespace veltrano::fake
