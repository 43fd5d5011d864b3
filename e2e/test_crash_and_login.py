"""An ended web process and HTTP login requests. A foreign frame's 401 gets no login prompt and
no credentials; a service page's 401 gets the engine's own prompt, which stays however long the
user takes and whose credentials reach the service. Killing the web process brings the recovery
page within 2 s, and F5 reconnects."""

import os
import signal
import time

import harness
import processes
import service
from harness import CONNECTING_TITLE, PRODUCT_TITLE
from test_recovery import LIGHT

LOGIN_BAND = service.band_color(0)
HOME = service.Page(service.document("Home", """
<a class="band" style="top:0;background:%s" href="/account">Your account</a>
<iframe src="%s/widget" style="position:absolute;top:200px;width:600px;height:150px"></iframe>
""" % (LOGIN_BAND, service.OTHER)))
ACCOUNT_BACKGROUND = "#f0e6c8"
ACCOUNT = service.Page(service.document(
    "Account", "<p>Signed in.</p>", head="<style>body{background:%s}</style>" % ACCOUNT_BACKGROUND),
    login=("Veltrano account", "alice:secret"))
FOREIGN_WIDGET = service.Page("", login=("A foreign realm", "alice:secret"))


def kill_page_process(case, client):
    """Ends the page's web process as a crash would; the recovery page follows within 2 s."""
    for pid in processes.settled_web_processes(client.process.pid):
        os.kill(pid, signal.SIGKILL)
    killed = time.monotonic()
    case.expect_painted("crash-recovery", LIGHT, 2,
                        "the recovery page is shown within 2 s of the web process's end")
    print("   recovery page painted %.2f s after the kill" % (time.monotonic() - killed))


def crashed_page_and_login_prompts(case):
    case.service.pages[service.OTHER_HOST + "/widget"] = FOREIGN_WIDGET
    case.service.pages["/account"] = ACCOUNT
    client = case.start_at(HOME)
    case.expect_request("/widget", 0, 10, "the foreign frame asked for its page",
                        host=service.OTHER_HOST)
    time.sleep(1.5)  # a prompt would be up by now
    shown = case.look("login-foreign-frame")
    widget = case.service.seen("/widget", host=service.OTHER_HOST)
    case.check_all([
        (shown.count(LOGIN_BAND) > 50000, "no login prompt covers the page",
         "%s painted, not dimmed" % LOGIN_BAND, "%d pixels" % shown.count(LOGIN_BAND)),
        (not [r for r in widget if "Authorization" in r.headers],
         "no credentials went to the foreign host", "no Authorization header",
         [r.headers.get("Authorization") for r in widget]),
        (not client.dialogs(), "no dialog", "none", client.dialogs()),
    ])

    since = case.service.mark()
    case.click_color(LOGIN_BAND, "login-home")
    clicked = time.monotonic()
    case.expect_request("/account", since, 10, "the click asks the service for /account")
    case.expect(lambda: case.look("login-prompt").count(LOGIN_BAND) < 1000, 10,
                "the engine's login prompt dims the page", "%s no longer painted" % LOGIN_BAND,
                lambda: "still painted")
    # The service has answered: a user who takes long to type keeps the prompt.
    case.expect_stays(lambda: client.title() == PRODUCT_TITLE and
                      case.look("login-prompt-later").count(LOGIN_BAND) < 1000,
                      clicked + 32 - time.monotonic(),
                      "the prompt stays, with the title 'Veltrano', for 32 s after the click",
                      "the prompt, not the recovery page", lambda: repr(client.title()))
    wid = client.main_window()
    case.display.key(wid, *"alice", "Tab", *"secret", "Return")
    case.expect(lambda: [r for r in case.service.seen("/account", since=since)
                         if r.headers.get("Authorization") ==
                         service.basic_credentials("alice:secret")], 10,
                "the credentials typed into the prompt reach the service",
                "a request for /account with them", lambda: repr(case.service.requests[since:]))
    case.expect_painted("login-account", {ACCOUNT_BACKGROUND: 200000}, 10,
                        "the service's account page is shown")
    case.expect_title(client, PRODUCT_TITLE, 10, "the account page has loaded")

    kill_page_process(case, client)
    case.check(client.title() == PRODUCT_TITLE, "the title is 'Veltrano'", repr(PRODUCT_TITLE),
               repr(client.title()))
    case.service.pages["/home"] = service.Page(HOME.body, delay=1)  # the connecting title shows
    since = case.service.mark()
    case.display.key(client.main_window(), "F5")
    case.expect_title(client, CONNECTING_TITLE, 10, "F5 on the recovery page starts a load")
    case.expect_request("/home", since, 10, "F5 asks the service for /home")
    case.expect_title(client, PRODUCT_TITLE, 10, "the title returns to 'Veltrano' once /home loads")
    case.expect_painted("crash-reconnected", {LOGIN_BAND: 50000}, 10,
                        "the service's home page is back")


if __name__ == "__main__":
    harness.main({"crashed_page_and_login_prompts": crashed_page_and_login_prompts})
