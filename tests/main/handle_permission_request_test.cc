// The client's own permission question: asked once through the dialog gate, remembered, and
// never for anybody but the service.
#include "main/handle_permission_request.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fake/fake_core.h"
#include "temp_folder.h"
#include "veltrano/config/app_settings.h"

namespace veltrano {
namespace {

using fake::AppRecord;
using fake::DialogAnswer;
using fake::FakeCore;
using Kind = PermissionKind;

// The engine's side of one request: the answer it was given, from whichever thread.
struct Asked {
  std::shared_ptr<std::optional<bool>> answer = std::make_shared<std::optional<bool>>();
  int answers = 0;
};

// GoogleTest builds a new fixture for each test, so the dialog record, the gate and the stored
// answers start fresh. ask() reads `answers` when it is called, so a test can swap in another
// store to play a restart.
struct PermissionFixture : ::testing::Test {
  // Runs one request and waits for its question's worker, answering the question if one opens.
  std::optional<bool> ask(const std::string& origin, std::vector<Kind> kinds,
                          std::optional<DialogAnswer> user = std::nullopt) {
    // The callback keeps its own references to both values, so they live as long as it does. The
    // counter is atomic because the call may come from a worker thread.
    auto answer = std::make_shared<std::optional<bool>>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    // The answer is set before the request, since the worker may open its question at once.
    // Callers that pass no `user` expect no question.
    if (user) core.app->answer_dialog(*user);
    handle_permission_request(
        core.app, {.origin = origin, .kinds = std::move(kinds), .gesture = UserGesture::Yes},
        [answer, calls](bool allowed) {
          *answer = allowed;
          calls->fetch_add(1);
        },
        answers, core.state.dialog_gate);
    // This wait must come before both reads: `answer` points to a plain optional without a lock,
    // and the worker may still be writing it.
    core.app->wait_for_threads();
    EXPECT_EQ(calls->load(), 1) << "answered exactly once";
    return *answer;
  }
  std::size_t dialogs() const { return core.app->record().dialogs.size(); }

  test::TempFolder folder;
  FakeCore core;
  // Declared after `folder`, because members are initialized in declaration order and this one
  // needs the folder's path.
  std::shared_ptr<PermissionAnswers> answers =
      std::make_shared<PermissionAnswers>(folder.path() / "answers");
  const std::string service = fake::service_page("");
};

TEST_F(PermissionFixture, TheServiceIsAskedOnceAndTheAnswerIsRemembered) {
  for (const DialogAnswer user : {DialogAnswer::Ok, DialogAnswer::Cancel}) {
    SCOPED_TRACE(user == DialogAnswer::Ok ? "allowed" : "denied");
    // Each round needs an empty profile: the answer remembered in the first would suppress the
    // question in the second.
    test::TempFolder profile;
    answers = std::make_shared<PermissionAnswers>(profile.path() / "answers");
    // `core` serves both rounds, so the count is relative: it goes from 0 to 1 in the first round
    // and from 1 to 2 in the second.
    const std::size_t before = dialogs();
    EXPECT_EQ(ask(service, {Kind::Notifications}, user), user == DialogAnswer::Ok);
    ASSERT_EQ(dialogs(), before + 1);
    const MessageDialog asked = core.app->record().dialogs.back();
    EXPECT_EQ(asked.title, config::kProductTitle);
    EXPECT_EQ(asked.message, "是否允许本服务显示通知？");
    EXPECT_EQ(asked.detail, kPermissionDetail);
    EXPECT_EQ(asked.buttons, DialogButtons::OkCancel);
    EXPECT_EQ(asked.default_button, DialogButton::Cancel) << "Return meant for the page denies";
    EXPECT_GT(asked.ok_delay.count(), 0);
    EXPECT_FALSE(core.gate_held());

    // Asked again, in this run and in the next: the same answer, no second question.
    EXPECT_EQ(ask(service, {Kind::Notifications}), user == DialogAnswer::Ok);
    // A new store on the same path has only the file to learn the answer from.
    answers = std::make_shared<PermissionAnswers>(profile.path() / "answers");
    EXPECT_EQ(ask(service, {Kind::Notifications}), user == DialogAnswer::Ok);
    EXPECT_EQ(dialogs(), before + 1);
  }
}

TEST_F(PermissionFixture, OthersAndWhatTheServiceNeverGetsAreDeniedWithoutAQuestion) {
  const std::vector<std::pair<std::string, std::vector<Kind>>> cases = {
      {"https://other.example", {Kind::Notifications}},
      {"https://other.example", {Kind::Camera, Kind::Microphone}},
      {"https://other.example", {Kind::Geolocation}},
      {service, {Kind::Geolocation}},
      {service, {Kind::Camera, Kind::Geolocation}},  // all or nothing
      {"", {Kind::Notifications}},                   // the engine did not say who asks
      {"not a url", {Kind::Notifications}},
      {service, {}},
  };
  for (const auto& [origin, kinds] : cases) {
    SCOPED_TRACE(origin);
    // An empty optional is not equal to false, so this also fails when no answer came.
    EXPECT_EQ(ask(origin, kinds), false);
  }
  EXPECT_EQ(dialogs(), 0u);
  EXPECT_FALSE(answers->find(Kind::Camera).has_value()) << "a denial by policy is not an answer";
}

TEST_F(PermissionFixture, ACallsCameraAndMicrophoneAreAskedTogether) {
  EXPECT_EQ(ask(service, {Kind::Camera, Kind::Microphone}, DialogAnswer::Ok), true);
  ASSERT_EQ(dialogs(), 1u);
  EXPECT_EQ(core.app->record().dialogs[0].message, "是否允许本服务使用摄像头、使用麦克风？");
  // One OK is stored under each kind separately, so a later request for either can use it.
  EXPECT_EQ(answers->find(Kind::Camera), true);
  EXPECT_EQ(answers->find(Kind::Microphone), true);

  // One remembered denial denies the whole request; only what is unanswered is asked about.
  answers->remember(Kind::Microphone, false);
  EXPECT_EQ(ask(service, {Kind::Camera, Kind::Microphone}), false);
  // The first store already answers both kinds. This one knows just the camera, which leaves the
  // microphone as the only thing to ask.
  answers = std::make_shared<PermissionAnswers>(folder.path() / "other-answers");
  answers->remember(Kind::Camera, true);
  EXPECT_EQ(ask(service, {Kind::Camera, Kind::Microphone}, DialogAnswer::Cancel), false);
  ASSERT_EQ(dialogs(), 2u);
  EXPECT_EQ(core.app->record().dialogs[1].message, "是否允许本服务使用麦克风？");
  // Cancel counts for the kind in the question; the camera's earlier yes survives it.
  EXPECT_EQ(answers->find(Kind::Camera), true);
}

TEST_F(PermissionFixture, AQuestionThatFindsTheGateTakenIsDeniedAndAskedLater) {
  // Stands for another dialog being open.
  core.state.dialog_gate->store(true);
  EXPECT_EQ(ask(service, {Kind::Notifications}), false);
  EXPECT_EQ(dialogs(), 0u);
  // A stored false here would deny the service for good, and the request below would never reach
  // the user.
  EXPECT_FALSE(answers->find(Kind::Notifications).has_value());
  core.state.dialog_gate->store(false);
  EXPECT_EQ(ask(service, {Kind::Notifications}, DialogAnswer::Ok), true);
  EXPECT_EQ(dialogs(), 1u);
}

TEST_F(PermissionFixture, NoWorkerNoQuestionAndTheGateIsFree) {
  core.app->refuse_threads(true);
  EXPECT_EQ(ask(service, {Kind::Notifications}), false);
  // A gate left taken would deny each later question.
  EXPECT_FALSE(core.gate_held());
  // Without a worker the request is denied, not moved to a blocking dialog on the loop thread.
  EXPECT_EQ(core.app->record().blocking_calls_on_loop_thread, 0);
}

}  // namespace
}  // namespace veltrano
