"""A service that never answers: after 30 seconds the client gives the load up and shows its
built-in recovery page, in the light and the dark scheme, from which the user reconnects with the
button or the page menu's keys."""

import os
import time

import harness
import service
from harness import CONNECTING_TITLE, PRODUCT_TITLE

LIGHT = {"#f5f8fa": 200000, "#087e8b": 3000}  # background, button
DARK = {"#0b1521": 200000, "#50d0da": 3000}
ANSWERING_HOME = service.Page(service.document("Home", "<p>The service answers again.</p>"),
                              delay=1)


def stall_until_recovery(case, client, screenshot, colors):
    """Starts with /home never answering; checks the 30 s give-up and the recovery page."""
    request = case.expect_request("/home", 0, 20, "the client asked the service for /home")
    connecting = case.expect(lambda: client.title() == CONNECTING_TITLE and time.monotonic(), 10,
                             "the title says the client is connecting",
                             repr(CONNECTING_TITLE), lambda: repr(client.title()))
    # The navigation started before both the request and the connecting title were seen.
    started = min(request.time, connecting)
    case.expect_stays(lambda: client.title() == CONNECTING_TITLE,
                      started + 28 - time.monotonic(),
                      "the title keeps saying connecting for 28 s", repr(CONNECTING_TITLE),
                      lambda: repr(client.title()))
    gave_up = case.expect(lambda: client.title() == PRODUCT_TITLE and time.monotonic(), 10,
                          "the title returns to 'Veltrano' when the load is given up",
                          repr(PRODUCT_TITLE), lambda: repr(client.title()))
    waited = gave_up - started
    case.check(29 <= waited <= 32, "the load was given up 30 s after it started",
               "29 to 32 s (30 s, give or take the polling)", "%.1f s" % waited)
    case.expect_painted(screenshot, colors, 10, "the recovery page is shown (%s)" % screenshot)


def expect_reconnect(case, client, since, how):
    """A new connecting load of /home, which finishes now that the service answers."""
    case.expect_title(client, CONNECTING_TITLE, 10, how + " starts a connecting load")
    case.expect_request("/home", since, 10, how + " asks the service for /home")
    case.expect_title(client, PRODUCT_TITLE, 10, "the title returns to 'Veltrano' once /home loads")


def reconnect_button(case):
    case.service.pages["/home"] = service.STALL
    client = case.start_client()
    stall_until_recovery(case, client, "recovery-light", LIGHT)
    case.service.pages["/home"] = ANSWERING_HOME
    since = case.service.mark()
    case.click_color("#087e8b", "recovery-light-before-click")
    expect_reconnect(case, client, since, "clicking 重新连接")


def dark_scheme_and_refresh(case):
    dirs = case.user_dirs()
    # The desktop's "prefer dark" setting, which WebKitGTK reports to pages as
    # prefers-color-scheme: dark (GTK_THEME=Adwaita:dark does the same).
    os.makedirs(os.path.join(dirs.config, "gtk-4.0"))
    with open(os.path.join(dirs.config, "gtk-4.0", "settings.ini"), "w") as f:
        f.write("[Settings]\ngtk-application-prefer-dark-theme=true\n")
    case.service.pages["/home"] = service.STALL
    client = case.start_client(dirs)
    stall_until_recovery(case, client, "recovery-dark", DARK)
    case.service.pages["/home"] = ANSWERING_HOME
    since = case.service.mark()
    case.display.key(client.main_window(), "F5")
    expect_reconnect(case, client, since, "F5 on the recovery page")


def keys_on_recovery_page(case):
    case.service.pages["/home"] = service.STALL
    client = case.start_client()
    stall_until_recovery(case, client, "recovery-keys", LIGHT)
    case.service.pages["/home"] = ANSWERING_HOME
    since = case.service.mark()
    case.display.key(client.main_window(), "alt+Left")
    case.expect_stays(lambda: client.title() == PRODUCT_TITLE and case.service.mark() == since, 2,
                      "Alt+Left on the recovery page does nothing",
                      "title 'Veltrano', no request", lambda: "title %r, requests %r" % (
                          client.title(), case.service.requests[since:]))
    case.expect_painted("recovery-after-back", LIGHT, 2, "the recovery page is still shown")
    dirs = client.dirs
    client.choose("页面", "在浏览器打开")
    wid = case.expect_dialog(client, harness.CONFIRM_TITLE, 10,
                             "在浏览器打开 on the recovery page asks 打开外部链接")
    case.choose_ok(wid)
    case.expect(lambda: dirs.handled() == [service.SERVICE + "/home"], 10,
                "OK hands the service's home page, not the recovery page, to the default handler",
                repr([service.SERVICE + "/home"]), lambda: repr(dirs.handled()))
    case.display.key(client.main_window(), "alt+Home")
    expect_reconnect(case, client, since, "Alt+Home on the recovery page")


if __name__ == "__main__":
    harness.main({
        "reconnect_button": reconnect_button,
        "dark_scheme_and_refresh": dark_scheme_and_refresh,
        "keys_on_recovery_page": keys_on_recovery_page,
    })
