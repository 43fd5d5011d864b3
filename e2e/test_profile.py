"""What lasts between runs and how a run ends: the service's cookie persists in the user-data
folder, closing the window ends the client with status 0, and without a display, or with a
profile in which the navigation filter cannot be stored, it does not start at all (status 101,
the reason on standard error, nothing asked of the service)."""

import os

import harness
import service

COOKIE = "session=kept-between-runs"
STARTUP_FAILURE_TEXT = "桌面客户端未能启动"


def cookie_persists_and_close(case):
    dirs = case.user_dirs()
    home = service.Page(service.document("Home", "<p>Signed in.</p>"), headers={
        "Set-Cookie": COOKIE + "; Max-Age=86400; Path=/; Secure; HttpOnly"})
    client = case.start_at(home, dirs)
    first = case.service.seen("/home")[0]
    case.check("Cookie" not in first.headers, "the first run sends no cookie", "no Cookie header",
               repr(first.headers.get("Cookie")))
    profile = os.path.join(dirs.data, "com.veltrano.desktop", "webview-profile")
    case.check(os.path.isdir(profile), "the web view keeps its data in "
               "$XDG_DATA_HOME/com.veltrano.desktop/webview-profile", "a folder at " + profile,
               repr(os.listdir(dirs.data)))

    case.display.close(client.main_window())
    case.expect_exit(client, 0, 10, "closing the main window as its close button does "
                     "(WM_DELETE_WINDOW) ends the client with exit status 0")

    since = case.service.mark()
    case.service.pages["/home"] = service.demo_pages()["/home"]
    second = case.start_client(dirs)
    request = case.expect_request("/home", since, 20, "the second run asks for /home")
    case.check(COOKIE in request.headers.get("Cookie", ""),
               "the cookie set in the first run is sent in the second", repr(COOKIE),
               repr(request.headers.get("Cookie")))
    case.expect_title(second, harness.PRODUCT_TITLE, 10, "the demo's home page loaded")
    case.expect_painted("demo-home", {"#172f40": 200}, 10, "the demo's home page is shown")


def expect_start_up_failure(case, client, text, why):
    case.expect_exit(client, 101, 20, why + ", the client ends with exit status 101")
    stderr = client.stderr()
    case.check(text in stderr, "standard error says why it did not start", repr(text),
               repr(stderr[-500:]))
    case.check(case.service.mark() == 0, "it asked the service for nothing", "no request",
               repr(case.service.requests))


def no_display(case):
    expect_start_up_failure(case, case.start_client(display=False), STARTUP_FAILURE_TEXT,
                            "without a display")


def filter_not_stored(case):
    # The engine compiles the filter in the background and stores it under this name; a folder
    # in its place makes the compilation fail after the window exists.
    dirs = case.user_dirs()
    stored = os.path.join(dirs.data, "com.veltrano.desktop", "webview-profile",
                          "content-filters", "ContentRuleList-top-level-documents")
    os.makedirs(os.path.join(stored, "in-the-way"))
    case.session.give(dirs.root)
    expect_start_up_failure(
        case, case.start_client(dirs), "setup failed: cannot create the main window: "
        "the top-level document filter does not compile: ",
        "when the navigation filter cannot be stored")


if __name__ == "__main__":
    harness.main({
        "cookie_persists_and_close": cookie_persists_and_close,
        "no_display": no_display,
        "filter_not_stored": filter_not_stored,
    })
