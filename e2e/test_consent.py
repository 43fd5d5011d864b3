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


# Each band opens an empty window on the user's click, as applications do.
EMPTY_POPUP_BANDS = [
    # The report first: the window's page replaces this one and would cancel its request.
    ("#3a7bd5", "const w = window.open();"
                "fetch('/report?opened=' + (w !== null)).then(() => { w.location = '/page2'; });"),
    ("#2e9e5b", "window.open('', 'side'); const form = document.createElement('form');"
                "form.action = '/found'; form.target = 'side';"
                "form.innerHTML = '<input name=q value=1>'; document.body.append(form);"
                "form.submit();"),
    ("#c9822b", "const idle = window.open();"
                "setTimeout(() => fetch('/idle?closed=' + idle.closed), 6500);"),
]


def band_style(index, color):
    return ('style="position:fixed;left:0;right:0;top:%d%%;height:33%%;border:0;background:%s"'
            % (33 * index, color))


def bands(items):
    body = "".join('<button %s onclick="%s">%d</button>' % (band_style(i, color), script, i)
                   for i, (color, script) in enumerate(items))
    return page(body)


def empty_popups_are_addressed_later(case):
    """Real applications open a window first and address it later; the client gives them a
    hidden stand-in, and what they send it to is decided as their pop-up: a service page lands in
    the one window, as the page's own navigation."""
    for path in ("/page2", "/found"):
        case.service.pages[path] = service.Page(service.document(path, "<p>%s" % path))
    client = case.start_at(bands(EMPTY_POPUP_BANDS))

    def click(index, name):
        since = case.service.mark()
        case.display.key(client.main_window(), "alt+Home")
        case.expect_request("/home", since, 10, "back on the page with the bands")
        case.expect_title(client, PRODUCT_TITLE, 10, "the page has loaded")
        case.click_color(EMPTY_POPUP_BANDS[index][0], name)
        return since

    since = click(0, "empty-popup-0")
    case.expect_request("/report?opened=true", since, 10, "window.open() returns a window")
    request = case.expect_request("/page2", since, 10, "the address given to it loads")
    case.check(request.headers.get("Referer") == service.SERVICE + "/home",
               "with the page's Referer", service.SERVICE + "/home", request.headers.get("Referer"))
    case.expect_title(client, PRODUCT_TITLE, 10, "in the main window")
    since = click(1, "empty-popup-1")
    case.expect_request("/found?q=1", since, 10, "a form sent to a named empty window loads")
    case.check(len(case.display.windows()) == 1, "no other window ever shows",
               "the main window alone", repr(case.display.windows()))
    since = click(2, "empty-popup-2")
    case.expect_request("/idle?closed=true", since, 15, "an empty window never addressed closes")
    case.check(not client.dialogs(), "no dialog came", "none", repr(client.dialogs()))


# Each band posts a form into a window of its own when the user presses its button, each in
# another way the engine has: the submit() of a form sent to a named empty window, a click on a form's button
# (the submit event), and a requestSubmit() whose submitter names the method and the target.
POPUP_FORM_COLORS = ["#3a7bd5", "#2e9e5b", "#c9822b"]
POPUP_FORM_PAGE = page(
    '<button %s onclick="%s">0</button>' % (
        band_style(0, POPUP_FORM_COLORS[0]),
        "window.open('', 'side'); const form = document.createElement('form');"
        "form.method = 'post'; form.action = '/posted?via=named'; form.target = 'side';"
        "form.innerHTML = '<input name=q value=named>'; document.body.append(form);"
        "form.submit();") +
    '<form method=post action="/posted?via=blank" target=_blank>'
    '<button name=q value=blank %s>1</button></form>' % band_style(1, POPUP_FORM_COLORS[1]) +
    '<form id=later action="/posted?via=submitter"><input name=q value=submitter>'
    '<button formmethod=post formtarget=_blank hidden></button></form>'
    '<button %s onclick="%s">2</button>' % (
        band_style(2, POPUP_FORM_COLORS[2]),
        "const form = document.getElementById('later');"
        "form.requestSubmit(form.querySelector('button'));"))

# Another site's frame that posts to the service into a pop-up of its own, by each way at once.
POSTING_FRAME = service.Page(service.document("Frame", """
<p>another site</p>
<form method=post action="%(service)s/posted?via=frame-blank" target=_blank>
<input name=q value=frame></form>
<form method=post action="%(service)s/posted?via=frame-named" target=side>
<input name=q value=frame></form>
<script>
addEventListener('load', () => setTimeout(() => {
  window.open('', 'side');
  for (const form of document.forms) form.submit();
  document.forms[0].requestSubmit();
}, 300));
</script>""" % {"service": service.SERVICE}))


def popup_forms_post_in_the_main_window(case):
    """A form the page posts into a window of its own posts in the one window, with its body and
    the page's Referer, as the page's own navigation; another site's frame gets nothing posted."""
    case.service.pages["/posted"] = service.Page(service.document("Posted", "<p>posted"))
    case.service.pages[service.OTHER_HOST + "/posting"] = POSTING_FRAME
    client = case.start_at(POPUP_FORM_PAGE)
    ways = [("named", 0, "a form submit()ted to a named empty window"),
            ("blank", 1, "a click on a target=_blank form's button"),
            ("submitter", 2, "a requestSubmit() whose submitter has formtarget=_blank")]
    for via, band, what in ways:
        since = case.service.mark()
        case.display.key(client.main_window(), "alt+Home")
        case.expect_request("/home", since, 10, "back on the page with the bands")
        case.expect_painted("popup-form-" + via, {POPUP_FORM_COLORS[band]: 100000}, 10,
                            "the page with the bands is shown")
        since = case.service.mark()
        # The band's button by keys, as in any session: the page's buttons in their order.
        case.display.key(client.main_window(), *["Tab"] * (band + 1), "Return")
        request = case.expect_request("/posted?via=" + via, since, 10, what + " reaches the service")
        case.check_all([
            (request.method == "POST" and request.body == b"q=" + via.encode(),
             "as a POST with its body", "POST q=" + via, "%s %r" % (request.method, request.body)),
            (request.headers.get("Referer") == service.SERVICE + "/home",
             "with the page's Referer", service.SERVICE + "/home", request.headers.get("Referer")),
            (request.headers.get("Sec-Fetch-Site") == "same-origin",
             "as the page's own navigation", "same-origin", request.headers.get("Sec-Fetch-Site")),
        ])
        case.expect(lambda: client.title() == PRODUCT_TITLE and
                    case.service.seen("/posted?via=" + via, since=since), 10,
                    "the answer is in the main window", "the title " + PRODUCT_TITLE,
                    lambda: repr(client.title()))
        case.check(len(case.display.windows()) == 1, "no other window shows",
                   "the main window alone", repr(case.display.windows()))
    case.service.pages["/home"] = page(
        '<iframe src="%s/posting" width=400 height=150></iframe>' % service.OTHER)
    since = case.service.mark()
    case.display.key(client.main_window(), "alt+Home")
    case.expect_request("/posting", since, 10, "a page with another site's frame loads",
                        host=service.OTHER_HOST)
    time.sleep(LOOP_SECONDS / 2)
    posted = [r for r in case.service.requests[since:] if r.path.startswith("/posted")]
    case.check(not posted, "another site's frame posts nothing to the service", "no request",
               repr(posted))
    case.check(not client.dialogs(), "and brings no dialog", "none", repr(client.dialogs()))
    case.look("popup-form-foreign-frame")


if __name__ == "__main__":
    harness.main({
        "foreign_frame_asks_nothing": foreign_frame_asks_nothing,
        "declined_page_asks_no_more": declined_page_asks_no_more,
        "service_popup_is_the_pages_own": service_popup_is_the_pages_own,
        "empty_popups_are_addressed_later": empty_popups_are_addressed_later,
        "popup_forms_post_in_the_main_window": popup_forms_post_in_the_main_window,
    })
