// A framework whose build can fail and whose "event loop" runs the setup hook and ends at once,
// with the exit code requested meanwhile (0 when none was).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fake/fake_app.h"
#include "platform/platform.h"

namespace veltrano::fake {

class FakeFramework : public Framework {
 public:
  Result<void> build() override;
  int run(std::function<void(const AppHandle&)> setup) override;

  void fail_build(std::string text) { build_error_ = std::move(text); }
  // The application the loop runs; configure it before run().
  const std::shared_ptr<FakeApp>& app() const { return app_; }
  bool built() const { return built_; }
  bool ran() const { return ran_; }

 private:
  std::optional<std::string> build_error_;
  std::shared_ptr<FakeApp> app_ = std::make_shared<FakeApp>();
  bool built_ = false;
  bool ran_ = false;
};

}  // namespace veltrano::fake
