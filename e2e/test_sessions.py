"""What a user does first, in every kind of desktop session (X11 and Wayland, with a session bus
and without): start-up to the painted home page, a menu accelerator, the confirmation and its
hand-off, a refusal notice, a download's notice, the recovery page and its reconnect, the
recovery after the page's process ended, and the window's close ending the client with status 0.
Driven by keys alone: a headless Wayland seat has no pointer."""

import os
import signal
import time

import harness
import processes
import service
from harness import CONFIRM_TITLE, CONNECTING_TITLE, PRODUCT_TITLE
from service import band_color
from test_downloads import REPORT, files_under
from test_recovery import ANSWERING_HOME, LIGHT, stall_until_recovery

EXTERNAL = "https://example.org/help"
BANDS = [("link", EXTERNAL), ("link", "https://example.org/#part"), ("link", "/files/report")]
HOME = service.bands_page("Home", BANDS, delay=1)  # slow enough to see the connecting title


def expect_home(case, client, since, how):
    case.expect_title(client, CONNECTING_TITLE, 10, how + " shows the connecting title")
    case.expect_request("/home", since, 10, how + " asks the service for /home")
    case.expect_title(client, PRODUCT_TITLE, 10, "the title is 'Veltrano' once /home has loaded")
    case.expect_painted("home-after-" + how.replace(" ", "-"), {band_color(0): 50000}, 10,
                        "the home page is painted")


def answer(case, client, wid, key, what):
    case.display.key(wid, key)
    case.expect(lambda: not client.dialogs(), 10, what, "no dialog open",
                lambda: repr(client.dialogs()))


def start_and_quit(case):
    case.service.pages["/home"] = HOME
    client = case.start_client()
    expect_home(case, client, 0, "start-up")
    case.expect_sandboxed(client)
    since = case.service.mark()
    case.display.key(client.main_window(), "F5")
    expect_home(case, client, since, "F5")
    since = case.service.mark()
    case.display.key(client.main_window(), "alt+Home")
    expect_home(case, client, since, "Alt+Home")
    case.display.close(client.main_window())
    case.expect_exit(client, 0, 10, "closing the window ends the client with status 0")


def links_and_notices(case):
    case.service.pages["/files/report"] = service.Page(
        REPORT, content_type="application/pdf",
        headers={"Content-Disposition": 'attachment; filename="report.pdf"'})
    dirs = case.user_dirs()
    client = case.start_at(service.bands_page("Links", BANDS), dirs)
    case.look("links")

    case.display.key(client.main_window(), "1", "Return")
    wid = case.expect_dialog(client, CONFIRM_TITLE, 10, "a link to another site asks 打开外部链接")
    case.look_dialog("confirmation", wid)
    answer(case, client, wid, "Return", "Return answers the confirmation")
    case.expect(lambda: dirs.handled() == [EXTERNAL], 10, "OK hands the link to the default "
                "handler", repr([EXTERNAL]), lambda: repr(dirs.handled()))

    case.display.key(client.main_window(), "2", "Return")
    wid = case.expect_dialog(client, PRODUCT_TITLE, 10, "an unsupported link is refused with a "
                             "notice")
    case.look_dialog("refusal-notice", wid)
    answer(case, client, wid, "Return", "OK closes the notice")

    since = case.service.mark()
    case.display.key(client.main_window(), "3", "Return")
    case.expect_request("/files/report", since, 10, "a service file is asked for")
    wid = case.expect_dialog(client, PRODUCT_TITLE, 10, "a notice announces the download")
    case.look_dialog("download-notice", wid)
    saved = [f for f in files_under(dirs.home) if f.endswith("report.pdf")]
    case.check(len(saved) == 1 and open(os.path.join(dirs.home, saved[0]), "rb").read() == REPORT,
               "the file is in the download folder", "report.pdf with the service's bytes",
               repr(files_under(dirs.home)))
    answer(case, client, wid, "Return", "OK closes the notice")
    case.check(dirs.handled() == [EXTERNAL] and client.title() == PRODUCT_TITLE,
               "nothing else was handed over and the page stays",
               "one URL handed over, title 'Veltrano'", "%r, %r" % (dirs.handled(),
                                                                     client.title()))


def recovery_and_reconnect(case):
    case.service.pages["/home"] = service.STALL
    client = case.start_client()
    stall_until_recovery(case, client, "recovery", LIGHT)
    case.service.pages["/home"] = ANSWERING_HOME
    since = case.service.mark()
    case.display.key(client.main_window(), "Tab", "Return")  # the page's one link: 重新连接
    case.expect_title(client, CONNECTING_TITLE, 10, "重新连接 starts a connecting load")
    case.expect_request("/home", since, 10, "重新连接 asks the service for /home")
    case.expect_title(client, PRODUCT_TITLE, 10, "the title returns to 'Veltrano' once /home loads")

    for pid in processes.settled_web_processes(client.process.pid):
        os.kill(pid, signal.SIGKILL)
    killed = time.monotonic()
    case.expect_painted("crash-recovery", LIGHT, 3,
                        "the recovery page is shown when the page's process ended")
    print("   recovery page painted %.2f s after the kill" % (time.monotonic() - killed))
    case.service.pages["/home"] = HOME
    since = case.service.mark()
    case.display.key(client.main_window(), "F5")
    expect_home(case, client, since, "F5 on the recovery page")


if __name__ == "__main__":
    harness.main({
        "start_and_quit": start_and_quit,
        "links_and_notices": links_and_notices,
        "recovery_and_reconnect": recovery_and_reconnect,
    })
