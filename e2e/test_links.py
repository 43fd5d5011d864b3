"""Links that leave the service: confirmed with 打开外部链接 and handed to the default handler,
refused with a notice, or, from window.open and target=_blank, never a second window."""

import harness
import service
from harness import CONFIRM_TITLE, CONNECTING_TITLE, PRODUCT_TITLE
from service import band_color

REFUSAL_TITLE = PRODUCT_TITLE  # notices carry the product name as their title


def expect_closed(case, client, wid, key, what):
    case.display.key(wid, key)
    case.expect(lambda: not client.dialogs(), 10, what, "no dialog open",
                lambda: repr(client.dialogs()))


def expect_confirmed(case, client, wid):
    case.choose_ok(wid)
    case.expect(lambda: not client.dialogs(), 10, "OK answers the confirmation", "no dialog open",
                lambda: repr(client.dialogs()))


def expect_handled(case, dirs, urls, what):
    case.expect(lambda: dirs.handled() == urls, 10, what, "default handler given %r" % urls,
                lambda: repr(dirs.handled()))


def expect_untouched(case, client, since, what):
    """The main window stayed on its page: title unchanged, nothing asked of the service."""
    case.check(client.title() == PRODUCT_TITLE and case.service.mark() == since, what,
               "title 'Veltrano', no request to the service",
               "title %r, requests %r" % (client.title(), case.service.requests[since:]))


def external_links(case):
    bands = [
        ("link", "https://EXAMPLE.org:443/a%20b"),
        ("link", "https://example.org/cancelled"),
        ("link", "mailto:hello@example.org"),
        ("link", "https://example.org/#part"),
        ("link", "http://%s/home" % service.SERVICE_HOST),
        ("link", "https://user@%s/home" % service.SERVICE_HOST),
        ("link", "https://example.org/first"),
        ("link", "https://example.org/second"),
    ]
    dirs = case.user_dirs()
    client = case.start_at(service.bands_page("Links", bands), dirs)
    since = case.service.mark()

    case.click_color(band_color(0), "links")
    wid = case.expect_dialog(client, CONFIRM_TITLE, 10, "an https link to another site asks "
                             "打开外部链接")
    case.look_dialog("confirmation", wid)
    expect_confirmed(case, client, wid)
    expect_handled(case, dirs, ["https://example.org/a%20b"],
                   "OK hands the link's parsed form (host in lower case, no :443) to the "
                   "default handler")
    expect_untouched(case, client, since, "the main window stays on its page")

    case.click_color(band_color(1), "links")
    wid = case.expect_dialog(client, CONFIRM_TITLE, 10, "a second external link asks again")
    expect_closed(case, client, wid, "Escape", "Escape cancels the confirmation")
    case.expect_stays(lambda: len(dirs.handled()) == 1, 2, "Cancel opens nothing",
                      "one URL handled so far", lambda: repr(dirs.handled()))

    case.click_color(band_color(2), "links")
    wid = case.expect_dialog(client, CONFIRM_TITLE, 10, "a mailto link asks 打开外部链接")
    expect_confirmed(case, client, wid)
    expect_handled(case, dirs, ["https://example.org/a%20b", "mailto:hello@example.org"],
                   "OK hands the mailto link to the default handler")

    for band, kind in ((3, "another site's link with a fragment"),
                       (4, "an http link to the service host"),
                       (5, "a service link with a user name")):
        case.click_color(band_color(band), "links")
        wid = case.expect_dialog(client, REFUSAL_TITLE, 10, kind + " gets the refusal notice")
        case.check(not client.dialogs(CONFIRM_TITLE), "no confirmation for " + kind,
                   "no 打开外部链接 dialog", repr(client.dialogs()))
        if band == 3:
            case.look_dialog("refusal-notice", wid)
        # Escape frees the dialog gate as OK does: the next link gets its dialog.
        key = "Escape" if band == 4 else "Return"
        expect_closed(case, client, wid, key, "%s closes the refusal notice" % key)
    expect_untouched(case, client, since, "refused links leave the main window alone")
    case.check(len(dirs.handled()) == 2, "refused links open nothing", "two URLs handled",
               repr(dirs.handled()))

    first = case.locate(band_color(6), "links")
    second = case.locate(band_color(7), "links")
    case.display.click_screen(*first)
    case.display.click_screen(*second)
    wid = case.expect_dialog(client, CONFIRM_TITLE, 10, "two external links in quick succession "
                             "ask once")
    case.expect_stays(lambda: len(client.dialogs()) == 1, 1.5, "no second dialog follows",
                      "one dialog", lambda: repr(client.dialogs()))
    expect_confirmed(case, client, wid)
    expect_handled(case, dirs, ["https://example.org/a%20b", "mailto:hello@example.org",
                                "https://example.org/first"],
                   "OK opens the first of the two links")
    case.expect_stays(lambda: not client.dialogs() and len(dirs.handled()) == 3, 2,
                      "the second link is lost, also once the confirmation has closed",
                      "no dialog, three URLs handled",
                      lambda: "dialogs %r, handled %r" % (client.dialogs(), dirs.handled()))
    case.expect_painted("links-at-end", {band_color(0): 50000}, 2,
                        "the links page is still shown")


def expect_loaded_in_main_window(case, client, path, since, how):
    case.expect_title(client, CONNECTING_TITLE, 10,
                      how + " starts a connecting load in the main window")
    case.expect_request(path, since, 10, "the main window asks the service for " + path)
    case.expect_title(client, PRODUCT_TITLE, 10, "the title returns to 'Veltrano' once loaded")
    case.check(len(case.main_windows()) == 1 and not client.dialogs(),
               "still one window and no dialog", "one main window, no dialog",
               repr(case.display.windows()))


def new_windows(case):
    for path in ("/page/2", "/page/3"):
        case.service.pages[path] = service.Page(service.document(path, "<p>%s</p>" % path),
                                                delay=1)
    bands = [
        ("open", "https://example.org/popup"),
        ("blank", "https://example.org/blank"),
        ("open", service.SERVICE + "/page/2"),
        ("blank", service.SERVICE + "/page/3"),
    ]
    dirs = case.user_dirs()
    client = case.start_at(service.bands_page("New windows", bands), dirs)
    since = case.service.mark()

    other_site = ((0, "window.open of another site"), (1, "a target=_blank link to another site"))
    for band, kind in other_site:
        case.click_color(band_color(band), "new-windows")
        wid = case.expect_dialog(client, CONFIRM_TITLE, 10, kind + " asks 打开外部链接")
        case.check(len(case.main_windows()) == 1, kind + " opens no second window",
                   "one main window", repr(case.display.windows()))
        expect_closed(case, client, wid, "Escape", "Escape cancels the confirmation")
    expect_untouched(case, client, since, "the main window stays where it was")
    case.check(dirs.handled() == [], "nothing was opened", "no URL handled", repr(dirs.handled()))

    case.click_color(band_color(2), "new-windows")
    expect_loaded_in_main_window(case, client, "/page/2", since, "window.open of a service page")
    case.display.key(client.main_window(), "alt+Left")
    since = case.service.mark()
    case.click_color(band_color(3), "new-windows-again")
    expect_loaded_in_main_window(case, client, "/page/3", since,
                                 "a target=_blank link to a service page")


def script_navigation(case):
    """A page's script (no user gesture) sending the window to another site."""
    page = service.Page(service.document("Script", """<script>
addEventListener("load", () => setTimeout(() => location.href = "%s/elsewhere", 300));
</script>""" % service.OTHER, head="<style>body{background:#fff3d6}</style>"))
    dirs = case.user_dirs()
    client = case.start_at(page, dirs)
    wid = case.expect_dialog(client, CONFIRM_TITLE, 10,
                             "a script's navigation to another site asks 打开外部链接")
    print("   (the other site %s asked before the confirmation)" % (
        "was" if case.service.seen("/elsewhere", host=service.OTHER_HOST) else "was not"))
    expect_confirmed(case, client, wid)
    expect_handled(case, dirs, [service.OTHER + "/elsewhere"],
                   "OK hands the script's target to the default handler")
    case.expect_painted("script-navigation", {"#fff3d6": 100000}, 5,
                        "the main window stays on the service's page")
    case.check(client.title() == PRODUCT_TITLE, "the title stays 'Veltrano'",
               repr(PRODUCT_TITLE), repr(client.title()))


def no_default_handler(case):
    dirs = case.user_dirs(handler=False)
    client = case.start_at(service.bands_page("Links", [("link", "https://example.org/")]), dirs)
    case.click_color(band_color(0), "unhandled")
    wid = case.expect_dialog(client, CONFIRM_TITLE, 10, "an external link asks 打开外部链接")
    case.choose_ok(wid)
    wid = case.expect(lambda: [w for w, _ in client.dialogs(PRODUCT_TITLE)], 10,
                      "with no default handler, OK leads to the open-failure notice",
                      "a dialog titled 'Veltrano'", lambda: repr(client.dialogs()))[0]
    case.look_dialog("open-failure-notice", wid)
    expect_closed(case, client, wid, "Return", "OK closes the open-failure notice")


if __name__ == "__main__":
    harness.main({
        "external_links": external_links,
        "new_windows": new_windows,
        "script_navigation": script_navigation,
        "no_default_handler": no_default_handler,
    })
