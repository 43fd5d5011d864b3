#include "platform/instance_name.h"

#include <gtest/gtest.h>

namespace veltrano {
namespace {

// A client of another build looks for the running one under the same name.
TEST(InstanceName, IsTheSameInEveryBuild) {
  EXPECT_EQ(instance_name("/home/tester/.local/share/com.veltrano.desktop"),
            "com.veltrano.desktop-b687ee67b7e98154");
}

TEST(InstanceName, OneProfileOneName) {
  EXPECT_EQ(instance_name("/home/tester/.local/share/com.veltrano.desktop"),
            instance_name("/home/tester/.local/share/./com.veltrano.desktop"));
  EXPECT_NE(instance_name("/home/tester/.local/share/com.veltrano.desktop"),
            instance_name("/home/other/.local/share/com.veltrano.desktop"));
}

TEST(InstanceName, FitsASocketPathAndAnObjectName) {
  const std::string name = instance_name("/home/测试/.local/share/com.veltrano.desktop");
  EXPECT_EQ(name.size(), std::string("com.veltrano.desktop-").size() + 16);
  EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.-"), std::string::npos);
}

}  // namespace
}  // namespace veltrano
