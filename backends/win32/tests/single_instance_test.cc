// The profile's lock: one holder per name, found by later launches through what it publishes.
#include "single_instance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace veltrano::win32 {
namespace {

// Each test a name of its own; two locks in one process conflict as two processes' do.
std::wstring test_name() {
  return L"Local\\veltrano-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(reinterpret_cast<std::uintptr_t>(
             testing::UnitTest::GetInstance()->current_test_info()));
}

TEST(Win32InstanceLock, OneHolderWhichShowsItselfOnceServing) {
  const std::wstring name = test_name();
  Win32InstanceLock holder(name);
  ASSERT_EQ(*holder.try_claim(), InstanceClaim::Claimed);
  Win32InstanceLock later(name);
  ASSERT_EQ(*later.try_claim(), InstanceClaim::HeldElsewhere);
  // Before the holder serves, there is no window to find: the launch asks again later.
  EXPECT_FALSE(later.ask_holder_to_show());

  int shown = 0;
  holder.serve([&shown](std::string_view activation) {
    EXPECT_EQ(activation, "");
    ++shown;
  });
  ASSERT_EQ(*later.try_claim(), InstanceClaim::HeldElsewhere);
  EXPECT_TRUE(later.ask_holder_to_show());
  EXPECT_EQ(shown, 1);
}

// The system removes the object with its last holder, a crash included.
TEST(Win32InstanceLock, AnEndedHolderLeavesTheProfileFree) {
  const std::wstring name = test_name();
  {
    Win32InstanceLock holder(name);
    ASSERT_EQ(*holder.try_claim(), InstanceClaim::Claimed);
    holder.serve([](std::string_view) {});
  }
  Win32InstanceLock next(name);
  EXPECT_EQ(*next.try_claim(), InstanceClaim::Claimed);
}

// A launch that found a holder which ended meanwhile lets go, so the next attempt can claim.
TEST(Win32InstanceLock, AskingLetsGoOfTheObject) {
  const std::wstring name = test_name();
  auto holder = std::make_unique<Win32InstanceLock>(name);
  ASSERT_EQ(*holder->try_claim(), InstanceClaim::Claimed);
  Win32InstanceLock later(name);
  ASSERT_EQ(*later.try_claim(), InstanceClaim::HeldElsewhere);
  holder.reset();
  EXPECT_FALSE(later.ask_holder_to_show());
  EXPECT_EQ(*later.try_claim(), InstanceClaim::Claimed);
}

}  // namespace
}  // namespace veltrano::win32
