// The dialog facility and the opener of the Win32 App, with the framework's message loop
// running on the main thread as in the client. Needs a display (Wine: X).
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "main/show_notice.h"
#include "main/worker_stacks.h"
#include "utf.h"
#include "win32_app.h"
#include "win32_framework.h"

namespace veltrano::win32 {
namespace {

using namespace std::chrono_literals;

// Runs `scenario` on a worker while the framework's loop runs on this thread, as the shell's
// dialog workers do.
void run_with_event_loop(const std::function<void(App&)>& scenario) {
  Win32Framework framework;
  ASSERT_TRUE(framework.build());
  const int status = framework.run([&](const AppHandle& app) {
    ASSERT_TRUE(app->start_thread(
        [app, &scenario] {
          scenario(*app);
          app->request_exit(0);
        },
        kOpenerWorkerStack));
  });
  EXPECT_EQ(status, 0);
}

HWND wait_for_dialog(const std::wstring& caption) {
  for (auto waited = 0ms; waited < 10s; waited += 20ms) {
    if (HWND dialog = FindWindowW(L"#32770", caption.c_str())) return dialog;
    std::this_thread::sleep_for(20ms);
  }
  return nullptr;
}

enum class Close { Ok, Cancel, CloseButton, Escape };

struct DialogCase {
  const char* name;
  DialogButtons buttons;
  Close close;
  bool answer;
};

// Names the case in test names (instead of its bytes).
void PrintTo(const DialogCase& c, std::ostream* out) { *out << c.name; }

class TaskDialogAnswers : public testing::TestWithParam<DialogCase> {};

TEST_P(TaskDialogAnswers, TrueOnlyForOk) {
  const DialogCase& c = GetParam();
  const std::string title = std::string("打开外部链接 · ") + c.name;
  const DWORD loop_thread = GetCurrentThreadId();
  run_with_event_loop([&](App& app) {
    std::thread closer([&] {
      HWND dialog = wait_for_dialog(to_utf16(title));
      ASSERT_NE(dialog, nullptr) << "no task dialog titled " << title;
      // Created through the event loop, owned by no window.
      EXPECT_EQ(GetWindowThreadProcessId(dialog, nullptr), loop_thread);
      EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr);
      switch (c.close) {
        case Close::Ok:
          PostMessageW(dialog, TDM_CLICK_BUTTON, IDOK, 0);
          break;
        case Close::Cancel:
          PostMessageW(dialog, TDM_CLICK_BUTTON, IDCANCEL, 0);
          break;
        case Close::CloseButton:
          PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
          break;
        case Close::Escape:
          PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
          break;
      }
    });
    const bool answer = app.show_message_dialog(
        MessageDialog{.title = title, .message = "https://example.com/", .buttons = c.buttons});
    closer.join();
    EXPECT_EQ(answer, c.answer);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Win32App, TaskDialogAnswers,
    testing::Values(DialogCase{"ok", DialogButtons::Ok, Close::Ok, true},
                    DialogCase{"ok of two", DialogButtons::OkCancel, Close::Ok, true},
                    DialogCase{"cancel", DialogButtons::OkCancel, Close::Cancel, false},
                    DialogCase{"close button", DialogButtons::Ok, Close::CloseButton, false},
                    DialogCase{"escape", DialogButtons::OkCancel, Close::Escape, false}),
    [](const testing::TestParamInfo<DialogCase>& param) {
      std::string name = param.param.name;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

bool wait_until(const std::function<bool()>& condition) {
  for (auto waited = 0ms; waited < 10s; waited += 20ms) {
    if (condition()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return condition();
}

// The confirmation's guard against keys meant for the page: Return answers Cancel, its default,
// and OK cannot be chosen until the delay has passed.
TEST(Win32App, ConfirmationDefaultsToCancelAndHoldsOkBack) {
  const MessageDialog confirmation{.title = "打开外部链接 · guarded",
                                   .message = "即将在系统浏览器或其他应用打开链接，是否继续？",
                                   .buttons = DialogButtons::OkCancel,
                                   .detail = "https://example.com/help",
                                   .default_button = DialogButton::Cancel,
                                   // Long enough that a loaded machine still sees OK held back.
                                   .ok_delay = 2s};
  run_with_event_loop([&](App& app) {
    std::thread typist([&] {
      HWND dialog = wait_for_dialog(to_utf16(confirmation.title));
      ASSERT_NE(dialog, nullptr);
      PostMessageW(dialog, WM_KEYDOWN, VK_RETURN, 0);
    });
    EXPECT_FALSE(app.show_message_dialog(confirmation)) << "Return answers Cancel";
    typist.join();

    // Under a title of its own: the first dialog's window may still be on its way out.
    MessageDialog again = confirmation;
    again.title += " · again";
    std::thread reader([&] {
      HWND dialog = wait_for_dialog(to_utf16(again.title));
      ASSERT_NE(dialog, nullptr);
      HWND ok = GetDlgItem(dialog, IDOK);
      ASSERT_NE(ok, nullptr);
      EXPECT_FALSE(IsWindowEnabled(ok)) << "OK is held back at first";
      EXPECT_TRUE(wait_until([&] { return IsWindowEnabled(ok) != FALSE; }))
          << "and can be chosen after the delay";
      PostMessageW(dialog, TDM_CLICK_BUTTON, IDOK, 0);
    });
    const auto shown = std::chrono::steady_clock::now();
    EXPECT_TRUE(app.show_message_dialog(again));
    EXPECT_GE(std::chrono::steady_clock::now() - shown, 1900ms);
    reader.join();
  });
}

// The loop has ended (its thread pumps no more) while a worker waits for a dialog: the queued
// request is dropped and answers false, a later one is refused with false, and the notice that
// asked frees the gate for the dialogs that come after.
TEST(Win32App, DialogRequestsDroppedWhenTheLoopEndsAnswerFalse) {
  auto ui = std::make_shared<UiThread>();
  ASSERT_TRUE(ui->valid());
  const AppHandle app = std::make_shared<Win32App>(ui);
  bool answer = true;
  std::thread worker([&] {
    answer = app->show_message_dialog(MessageDialog{.title = "Veltrano", .message = "dropped"});
  });
  MSG message;
  const bool queued =
      wait_until([&] { return PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) != 0; });
  ui->close();  // as the framework does once its loop has ended
  worker.join();
  EXPECT_TRUE(queued) << "the request was refused, not dropped";
  EXPECT_FALSE(answer);

  const auto gate = std::make_shared<DialogGate>(false);
  show_notice(app, "refused", gate);
  EXPECT_TRUE(wait_until([&] { return !gate->load(); }));
}

// Exiting from a worker after the loop has ended must not end the process under the loop
// thread: the request has nowhere to go and is dropped.
TEST(Win32App, ExitRequestedAfterTheLoopEndedLeavesTheProcessRunning) {
  Win32Framework framework;
  ASSERT_TRUE(framework.build());
  AppHandle kept;
  EXPECT_EQ(framework.run([&](const AppHandle& app) {
    kept = app;
    app->request_exit(0);
  }),
            0);
  std::thread([&] { kept->request_exit(3); }).join();
  SUCCEED() << "the process is still running";
}

// What the framework set up on the window thread goes with it: COM among it, so that the
// thread may then enter another apartment.
TEST(Win32Framework, UndoesItsComInitialisationWhenItGoes) {
  {
    Win32Framework framework;
    ASSERT_TRUE(framework.build());
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  }
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  EXPECT_EQ(com, S_OK);
  if (SUCCEEDED(com)) CoUninitialize();
}

// A URL scheme registered for the current user whose handler is opener_recorder.exe, which
// writes the URL it was given to a file.
class RecordingScheme {
 public:
  static constexpr wchar_t kScheme[] = L"veltrano-opener-test";

  RecordingScheme() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::filesystem::path recorder =
        std::filesystem::path(path).parent_path() / L"opener_recorder.exe";
    log_ = std::filesystem::temp_directory_path() /
           (L"veltrano-opener-" + std::to_wstring(GetCurrentProcessId()) + L".txt");
    std::filesystem::remove(log_);
    register_in(HKEY_CURRENT_USER, kUserClasses, recorder);
    // Windows merges the user's classes into HKEY_CLASSES_ROOT; Wine does not.
    HKEY merged = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kScheme, 0, KEY_READ, &merged) == ERROR_SUCCESS) {
      RegCloseKey(merged);
    } else {
      register_in(HKEY_CLASSES_ROOT, L"", recorder);
      registered_in_root_ = true;
    }
  }
  ~RecordingScheme() {
    RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(kUserClasses) + kScheme).c_str());
    if (registered_in_root_) RegDeleteTreeW(HKEY_CLASSES_ROOT, kScheme);
    std::filesystem::remove(log_);
  }

  std::string wait_for_record() const {
    for (auto waited = 0ms; waited < 15s; waited += 50ms) {
      std::ifstream in(log_);
      std::stringstream text;
      text << in.rdbuf();
      if (!text.str().empty() && text.str().back() == '\n') return text.str();
      std::this_thread::sleep_for(50ms);
    }
    return "";
  }

 private:
  static constexpr wchar_t kUserClasses[] = L"Software\\Classes\\";

  void register_in(HKEY root, const std::wstring& classes,
                   const std::filesystem::path& recorder) const {
    const std::wstring key = classes + kScheme;
    const std::wstring command =
        L"\"" + recorder.native() + L"\" \"" + log_.native() + L"\" \"%1\"";
    set(root, key, nullptr, L"URL:Veltrano opener test");
    set(root, key, L"URL Protocol", L"");
    set(root, key + L"\\shell\\open\\command", nullptr, command);
  }
  static void set(HKEY root, const std::wstring& key, const wchar_t* name,
                  const std::wstring& value) {
    ASSERT_EQ(RegSetKeyValueW(root, key.c_str(), name, REG_SZ, value.c_str(),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }

  std::filesystem::path log_;
  bool registered_in_root_ = false;
};

TEST(Win32AppOpener, HandsTheUrlToTheSchemesDefaultHandler) {
  RecordingScheme scheme;
  run_with_event_loop([&](App& app) {
    EXPECT_TRUE(app.open_with_default_handler("veltrano-opener-test:page?q=%E4%B8%AD#top"));
  });
  EXPECT_EQ(scheme.wait_for_record(), "veltrano-opener-test:page?q=%E4%B8%AD#top\n");
}

TEST(Win32AppOpener, ReportsASchemeWithoutHandler) {
  run_with_event_loop(
      [](App& app) { EXPECT_FALSE(app.open_with_default_handler("veltrano-no-such-scheme:x")); });
}

}  // namespace
}  // namespace veltrano::win32
