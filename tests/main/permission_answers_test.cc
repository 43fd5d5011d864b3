// The remembered answers: kept across a restart, written whole, and a damaged file asks again.
#include "main/permission_answers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "temp_folder.h"

namespace veltrano {
namespace {

using Kind = PermissionKind;

// Reads the file unchanged, line ends included; one that cannot be opened gives an empty string.
std::string read(const std::filesystem::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PermissionAnswers, AnswersOutliveTheProgram) {
  test::TempFolder folder;
  const auto file = folder.path() / "answers";
  {
    // The scope destroys this store before the next one opens the file, so nothing but the file
    // carries the answers over.
    PermissionAnswers answers(file);
    EXPECT_EQ(answers.find(Kind::Notifications), std::nullopt) << "nothing asked yet";
    EXPECT_TRUE(answers.remember(Kind::Notifications, true));
    EXPECT_TRUE(answers.remember(Kind::Camera, false));
    EXPECT_EQ(answers.find(Kind::Notifications), true);
  }
  PermissionAnswers restarted(file);
  EXPECT_EQ(restarted.find(Kind::Notifications), true);
  EXPECT_EQ(restarted.find(Kind::Camera), false);
  EXPECT_EQ(restarted.find(Kind::Microphone), std::nullopt);
  // Pins the format on disk. A changed spelling would make answers in existing files unreadable,
  // and the user would be asked again.
  EXPECT_EQ(read(file), "notifications=allow\ncamera=deny\n");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "answers.new")) << "renamed into place";
}

TEST(PermissionAnswers, TheProfileFolderIsMadeWhenTheEngineHasNotMadeItYet) {
  test::TempFolder folder;
  const auto file = folder.path() / "profile" / "answers";
  // Two separate temporary stores, so the second must find the answer in the file.
  EXPECT_TRUE(PermissionAnswers(file).remember(Kind::Camera, true));
  EXPECT_EQ(PermissionAnswers(file).find(Kind::Camera), true);
}

TEST(PermissionAnswers, OnlyTheKindsAskedAboutAreKept) {
  test::TempFolder folder;
  PermissionAnswers answers(folder.path() / "answers");
  // A refused kind is not kept in memory either, unlike an answer whose file could not be written.
  EXPECT_FALSE(answers.remember(Kind::Geolocation, true));
  EXPECT_EQ(answers.find(Kind::Geolocation), std::nullopt);
}

TEST(PermissionAnswers, WhatTheFileDoesNotSayClearlyIsAskedAgain) {
  test::TempFolder folder;
  const auto file = folder.path() / "answers";
  // In turn: an unknown value, no equals sign, no kind, a kind that is never kept, then two good
  // lines. Bad lines are skipped without losing the good ones. The temporary stream closes at the
  // end of the statement, so the text is on disk before the store reads it.
  std::ofstream(file) << "camera=yes\nmicrophone\n=allow\ngeolocation=allow\nnotifications=deny\n"
                         "clipboard-read=allow";  // no line end after the last line
  PermissionAnswers answers(file);
  EXPECT_EQ(answers.find(Kind::Camera), std::nullopt);
  EXPECT_EQ(answers.find(Kind::Microphone), std::nullopt);
  EXPECT_EQ(answers.find(Kind::Geolocation), std::nullopt);
  EXPECT_EQ(answers.find(Kind::Notifications), false);
  EXPECT_EQ(answers.find(Kind::ClipboardRead), true);
}

TEST(PermissionAnswers, AFileThatCannotBeWrittenKeepsTheAnswerForThisRun) {
  test::TempFolder folder;
  // A regular file where the parent folder should be makes the write fail whatever rights the test
  // runs with.
  std::ofstream(folder.path() / "a-file") << "not a folder";
  PermissionAnswers answers(folder.path() / "a-file" / "answers");
  EXPECT_FALSE(answers.remember(Kind::Camera, true));
  EXPECT_EQ(answers.find(Kind::Camera), true);
}

}  // namespace
}  // namespace veltrano
