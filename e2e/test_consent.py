"""A page may ask the user only in its own name, and not again and again: another site's frame
gets no dialog without the user's gesture and never moves the main window, a page whose request
the user declined asks no more until the user acts, and a service pop-up loads as the page's own
navigation, with the page's Referer and its fetch metadata."""

import time

import harness
import service
from harness import CONFIRM_TITLE, PRODUCT_TITLE

PAGE_COLOR = "#e6eefc"
FOREIGN_FRAME_COLOR = "#d04a2a"
LOOP_SECONDS = 8


def page(body, script=""):
    if script:
        body += "<script>addEventListener('load', () => setTimeout(() => { %s }, 300));</script>" % (
            script)
    return service.Page(service.document(
        "Consent", body, head="<style>body{background:%s}</style>" % PAGE_COLOR))


# Another site's frame that, with no click, asks for everything at once and keeps at it: a
# service page in a pop-up (the main window with the user's full session), another site in a
# pop-up, and the top document itself.
LOOPING_FRAME = service.Page(service.document("Frame", """
<style>body{background:%(color)s}</style><p>another site</p>
<script>
setInterval(() => {
  window.open('%(service)s/strict?from=frame');
  window.open('%(other)s/popup?from=frame');
  try { top.location = '%(other)s/top?from=frame'; } catch (e) {}
}, 200);
</script>""" % {"color": FOREIGN_FRAME_COLOR, "service": service.SERVICE,
                "other": service.OTHER}))


def dialogs_during(client, seconds):
    seen = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        seen += [d for d in client.dialogs() if d not in seen]
        time.sleep(0.2)
    return seen


def foreign_frame_asks_nothing(case):
    case.service.pages[service.OTHER_HOST + "/looping"] = LOOPING_FRAME
    case.service.pages["/strict"] = service.Page(service.document("Strict", "<p>strict"))
    client = case.start_at(page(
        '<iframe src="%s/looping" width=400 height=150></iframe>' % service.OTHER))
    since = case.service.mark()
    seen = dialogs_during(client, LOOP_SECONDS)
    case.check(not seen, "another site's frame brings no dialog in %d s" % LOOP_SECONDS,
               "no dialog", repr(seen))
    strict = case.service.seen("/strict?from=frame", since=since)
    case.check(not strict, "nor does it make the main window load a service page",
               "no request for /strict", repr(strict))
    other = [r for r in case.service.requests[since:] if r.host == service.OTHER_HOST and
             r.path != "/looping"]
    case.check(not other, "nothing reached the other site", "no request", repr(other))
    case.expect_painted("consent-foreign-frame", {PAGE_COLOR: 200000, FOREIGN_FRAME_COLOR: 5000},
                        5, "the service page and its frame stay")
    case.check(client.title() == PRODUCT_TITLE, "the title is 'Veltrano'", PRODUCT_TITLE,
               client.title())


def declined_page_asks_no_more(case):
    looping = "setInterval(() => { location = '%s/again'; }, 300);" % service.OTHER
    client = case.start_at(page(
        '<button id=b style="position:fixed;inset:0;background:%s" '
        'onclick="location = \'%s/clicked\'">go</button>' % (PAGE_COLOR, service.OTHER),
        looping))
    wid = case.expect_dialog(client, CONFIRM_TITLE, 10, "the page's first request asks")
    case.display.key(wid, "Escape")
    seen = dialogs_during(client, LOOP_SECONDS)
    case.check(not seen, "after Cancel the page asks no more for %d s" % LOOP_SECONDS,
               "no dialog", repr(seen))
    # The user's own click asks again.
    case.click_color(PAGE_COLOR, "consent-declined")
    wid = case.expect_dialog(client, CONFIRM_TITLE, 10, "the user's click asks again")
    case.display.key(wid, "Escape")
    case.expect(lambda: not client.dialogs(), 10, "Cancel closes it", "no dialog",
                lambda: repr(client.dialogs()))
    case.check(client.dirs.handled() == [], "nothing was opened", "[]",
               repr(client.dirs.handled()))


def service_popup_is_the_pages_own(case):
    case.service.pages["/opened"] = service.Page(service.document("Opened", "<p>opened"))
    client = case.start_at(page("<p>opens a pop-up</p>",
                                "window.open('%s/opened?x=1');" % service.SERVICE))
    request = case.expect_request("/opened?x=1", 0, 10, "the pop-up's page loads")
    headers = {k.lower(): v for k, v in request.headers.items()}
    case.check_all([
        (headers.get("referer") == service.SERVICE + "/home",
         "it carries the page's Referer", service.SERVICE + "/home", headers.get("referer")),
        (headers.get("sec-fetch-site") == "same-origin",
         "as the page's own navigation", "same-origin", headers.get("sec-fetch-site")),
        (len(case.main_windows()) == 1, "in the one main window", "1",
         repr(case.display.windows())),
    ])
    case.expect_title(client, PRODUCT_TITLE, 10, "it loads in the main window")


if __name__ == "__main__":
    harness.main({
        "foreign_frame_asks_nothing": foreign_frame_asks_nothing,
        "declined_page_asks_no_more": declined_page_asks_no_more,
        "service_popup_is_the_pages_own": service_popup_is_the_pages_own,
    })
