"""What a user does first, in every kind of desktop session (X11 and Wayland, with a session bus
and without): start-up to the painted home page, a menu accelerator, the confirmation and its
hand-off (never answered by keys meant for the page), a refusal notice, a download's notice, the recovery page and its reconnect, the
recovery after the page's process ended, and the window's close ending the client with status 0.
Driven by keys alone: a headless Wayland seat has no pointer."""

import os
import time

import harness
import service
from harness import CONFIRM_TITLE, PRODUCT_TITLE
from test_crash_and_login import kill_page_process
from test_downloads import REPORT, files_under
from test_recovery import ANSWERING_HOME, LIGHT, expect_reconnect, stall_until_recovery
from test_startup import expect_home_load

EXTERNAL = "https://example.org/help"
BANDS = [("link", EXTERNAL), ("link", "https://example.org/#part"), ("link", "/files/report")]
HOME = service.bands_page("Home", BANDS, delay=1)  # slow enough to see the connecting title


def answer(case, client, wid, key, what):
    case.display.key(wid, key)
    case.expect(lambda: not client.dialogs(), 10, what, "no dialog open",
                lambda: repr(client.dialogs()))


def start_and_quit(case):
    case.service.pages["/home"] = HOME
    client = case.start_client()
    expect_home_load(case, client, 0, "start-up")
    case.expect_sandboxed(client)
    since = case.service.mark()
    case.display.key(client.main_window(), "F5")
    expect_home_load(case, client, since, "F5")
    since = case.service.mark()
    case.display.key(client.main_window(), "alt+Home")
    expect_home_load(case, client, since, "Alt+Home")
    case.display.close(client.main_window())
    case.expect_exit(client, 0, 10, "closing the window ends the client with status 0")


def links_and_notices(case):
    case.service.pages["/files/report"] = service.Page(
        REPORT, content_type="application/pdf",
        headers={"Content-Disposition": 'attachment; filename="report.pdf"'})
    dirs = case.user_dirs()
    client = case.start_at(service.bands_page("Links", BANDS), dirs)
    case.look("session-links")

    case.display.key(client.main_window(), "1", "Return")
    wid = case.expect_dialog(client, CONFIRM_TITLE, 10, "a link to another site asks 打开外部链接")
    case.look_dialog("session-confirmation", wid)
    case.choose_ok(wid)
    case.expect(lambda: not client.dialogs(), 10, "OK answers the confirmation", "no dialog open",
                lambda: repr(client.dialogs()))
    case.expect(lambda: dirs.handled() == [EXTERNAL], 10, "OK hands the link to the default "
                "handler", repr([EXTERNAL]), lambda: repr(dirs.handled()))

    case.display.key(client.main_window(), "2", "Return")
    wid = case.expect_dialog(client, PRODUCT_TITLE, 10, "an unsupported link is refused with a "
                             "notice")
    case.look_dialog("session-refusal-notice", wid)
    answer(case, client, wid, "Return", "OK closes the notice")

    since = case.service.mark()
    case.display.key(client.main_window(), "3", "Return")
    case.expect_request("/files/report", since, 10, "a service file is asked for")
    wid = case.expect_dialog(client, PRODUCT_TITLE, 10, "a notice announces the download")
    case.look_dialog("session-download-notice", wid)
    saved = [f for f in files_under(dirs.home) if f.endswith("report.pdf")]
    case.check(len(saved) == 1 and open(os.path.join(dirs.home, saved[0]), "rb").read() == REPORT,
               "the file is in the download folder", "report.pdf with the service's bytes",
               repr(files_under(dirs.home)))
    answer(case, client, wid, "Return", "OK closes the notice")
    case.check(dirs.handled() == [EXTERNAL] and client.title() == PRODUCT_TITLE,
               "nothing else was handed over and the page stays",
               "one URL handed over, title 'Veltrano'", "%r, %r" % (dirs.handled(),
                                                                     client.title()))


TYPING_PAGE = service.Page(service.document("Form", """
<input id="field" autofocus style="font-size:24px;width:600px">
<script>
document.getElementById("field").addEventListener("keydown", () => {
  setTimeout(() => { location.href = "https://example.org/while-typing"; }, 100);
}, {once: true});
</script>"""))


def typing_when_asked(case):
    """The page brings the confirmation up while the user types into it: the keys that follow,
    Return and space among them, open nothing."""
    dirs = case.user_dirs()
    client = case.start_at(TYPING_PAGE, dirs)
    keys = [k for word in ("hello", "world", "again") for k in (*word, "space", "Return")]
    case.display.key(client.main_window(), *keys * 2)
    time.sleep(1)
    asked = client.dialogs(CONFIRM_TITLE)
    if asked:
        case.look_dialog("confirmation-while-typing", asked[0][0])
    case.expect_stays(lambda: not dirs.handled(), 2, "the keys meant for the page open nothing",
                      "nothing handed over", lambda: repr(dirs.handled()))
    print("   (the confirmation is %s)" % ("still open" if asked else "answered Cancel"))


def recovery_and_reconnect(case):
    case.service.pages["/home"] = service.STALL
    client = case.start_client()
    stall_until_recovery(case, client, "session-recovery", LIGHT)
    case.service.pages["/home"] = ANSWERING_HOME
    since = case.service.mark()
    case.display.key(client.main_window(), "Tab", "Return")  # the page's one link: 重新连接
    expect_reconnect(case, client, since, "重新连接")
    kill_page_process(case, client)
    case.service.pages["/home"] = HOME
    since = case.service.mark()
    case.display.key(client.main_window(), "F5")
    expect_home_load(case, client, since, "F5 on the recovery page")


if __name__ == "__main__":
    harness.main({
        "start_and_quit": start_and_quit,
        "links_and_notices": links_and_notices,
        "typing_when_asked": typing_when_asked,
        "recovery_and_reconnect": recovery_and_reconnect,
    })
