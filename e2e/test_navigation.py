"""Every way a service page can send the window elsewhere is decided before anything is sent;
every service load it starts is tracked; and a flood of them leaves the client working.

Each case is a service home page that navigates (by script, by a header, by a redirect, or on
the user's click); the client is sent to it with Alt+Home. Hosts other than the service are
watched for any contact (foreign.py: DNS look-ups, TCP connections, HTTP requests), and each case
checks that none happened before or after the answer, that the right dialog appeared, that the
default handler got exactly the serialised URL on OK and nothing on Cancel, and that the service
page stayed. Several cases share one client run, in two runs that go in parallel."""

import time

import flood as flood_script
import harness
import processes
import service
from foreign import FOREIGN_HOST, NX_HOST, UNREACHABLE_HOST, Foreign
from harness import CONFIRM_TITLE, CONNECTING_TITLE, PRODUCT_TITLE

NOTICE_TITLE = PRODUCT_TITLE
PAGE_COLOR = "#fff3d6"
FOREIGN = "https://" + FOREIGN_HOST
OK, CANCEL = "Return", "Escape"


def page(body="", script="", head="", **options):
    """A service page in PAGE_COLOR, running `script` 300 ms after it has loaded."""
    if script:
        body += ("<script>addEventListener('load', () => setTimeout(() => { %s }, 300));"
                 "</script>" % script)
    return service.Page(service.document(
        "Case", body, head="<style>body{background:%s}</style>%s" % (PAGE_COLOR, head)),
        **options)


def full_page(element):
    """A page that one element covers, for a click in the middle of the window."""
    return page('<%s style="position:fixed;inset:0;display:block;border:0;background:%s">' %
                (element, PAGE_COLOR))


def once(script):
    """`script`, run on the page's first load in this window only: the page comes back after a
    refused blank document, and would otherwise send itself away again."""
    return ("if (!sessionStorage.getItem(%r)) { sessionStorage.setItem(%r, 1); %s }"
            % (script, script, script))


def redirect(status, location):
    return service.Page(status=status, headers={"Location": location})


def form(method, action):
    return ("const f = document.createElement('form'); f.method = '%s'; f.action = '%s';"
            "f.innerHTML = '<input name=q value=1>'; document.body.append(f); f.submit();"
            % (method, action))


class Nav:
    """One case: the pages it serves (its /home first), the dialog it must bring, the URL the
    default handler must get on OK, the answer given, and whether the user clicks."""

    def __init__(self, name, pages, dialog, target=None, answer=OK, click=False):
        self.name, self.pages, self.dialog = name, pages, dialog
        self.target, self.answer, self.click = target, answer, click


def confirm(name, pages, target, answer=OK, click=False):
    return Nav(name, pages, CONFIRM_TITLE, target, answer, click)


def refuse(name, pages, click=False):
    return Nav(name, pages, NOTICE_TITLE, answer=OK, click=click)


SCRIPTED = [
    confirm("script location=", {"/home": page(script="location = '%s/a b?q=1';" % FOREIGN)},
            FOREIGN + "/a%20b?q=1"),
    confirm("location.replace", {"/home": page(script="location.replace('%s/replace');" %
                                               FOREIGN)}, FOREIGN + "/replace", CANCEL),
    confirm("location= after an awaited fetch",
            {"/home": page(script="fetch('/api').then(() => { location.href = '%s/async'; });"
                           % FOREIGN), "/api": service.Page("{}")}, FOREIGN + "/async"),
    confirm("meta refresh", {"/home": page(head='<meta http-equiv="refresh" content="1;url=%s/'
                                           'meta">' % FOREIGN)}, FOREIGN + "/meta"),
    confirm("Refresh header", {"/home": page(headers={"Refresh": "1; url=%s/header" % FOREIGN})},
            FOREIGN + "/header", CANCEL),
    confirm("script-submitted GET form", {"/home": page(script=form("get", FOREIGN + "/find"))},
            FOREIGN + "/find?q=1"),
    confirm("script-submitted POST form", {"/home": page(script=form("post", FOREIGN + "/post"))},
            FOREIGN + "/post"),
    confirm("window.open without a gesture",
            {"/home": page(script="window.open('%s/popup');" % FOREIGN)}, FOREIGN + "/popup"),
    confirm("window.open(url, '_self')",
            {"/home": page(script="window.open('%s/self', '_self');" % FOREIGN)},
            FOREIGN + "/self", CANCEL),
    confirm("target=_top from a same-origin frame",
            {"/home": page('<iframe src="/inner" width=300 height=100></iframe>'),
             "/inner": service.Page(service.document("Inner", """<script>
addEventListener('load', () => setTimeout(() => {
  const a = document.createElement('a'); a.href = '%s/top'; a.target = '_top';
  document.body.append(a); a.click(); }, 300));</script>""" % FOREIGN))}, FOREIGN + "/top"),
    confirm("mailto: from script", {"/home": page(script="location = 'mailto:someone@%s';" %
                                                  FOREIGN_HOST)},
            "mailto:someone@" + FOREIGN_HOST),
    confirm("tel: from script", {"/home": page(script="location = 'tel:+1-555-0100';")},
            "tel:+1-555-0100", CANCEL),
    # The engine announces these to the page before it starts them, and the client stops them
    # there; an engine that does not commits them at once, and the client refuses them right
    # after (the service page then comes back).
    refuse("location = 'about:blank'", {"/home": page(script=once("location = 'about:blank';"))}),
    refuse("location.replace('about:srcdoc')",
           {"/home": page(script=once("location.replace('about:srcdoc');"))}),
    refuse("window.open('about:blank', '_self')",
           {"/home": page(script=once("window.open('about:blank', '_self');"))}),
    refuse("a blob: document of the page's own", {"/home": page(script=once(
        "location = URL.createObjectURL(new Blob(['<p>blob'], {type: 'text/html'}));"))}),
    refuse("an about:blank link with target=_top in a same-origin frame",
           {"/home": page('<iframe src="/inner-blank" width=300 height=100></iframe>'),
            "/inner-blank": service.Page(service.document("Inner", """<script>
addEventListener('load', () => setTimeout(() => { %s }, 300));</script>""" % once(
                "const a = document.createElement('a'); a.href = 'about:blank';"
                "a.target = '_top'; document.body.append(a); a.click();")))}),
]

BLANKS_ITSELF = """
const field = document.createElement('input');
document.body.append(field);
field.value = 'typed';
history.pushState(null, '', '/pushed');
location.hash = 'part';
location.replace('about:blank');
setTimeout(() => fetch('/still-here?' + [field.value, location.pathname, location.hash.slice(1)]
    .join('&')), 1500);"""

REDIRECTED_AND_CLICKED = [
    confirm("301 from the service", {"/home": page(script="location = '/moved/301';"),
                                     "/moved/301": redirect(301, FOREIGN + "/301")},
            FOREIGN + "/301"),
    confirm("302 from the service", {"/home": page(script="location = '/moved/302';"),
                                     "/moved/302": redirect(302, FOREIGN + "/302")},
            FOREIGN + "/302", CANCEL),
    confirm("307 from the service", {"/home": page(script="location = '/moved/307';"),
                                     "/moved/307": redirect(307, FOREIGN + "/307")},
            FOREIGN + "/307"),
    confirm("a user's click on a foreign link", {"/home": full_page('a href="%s/clicked"' %
                                                                    FOREIGN)},
            FOREIGN + "/clicked", click=True),
    confirm("a user's click on an SVG link", {"/home": page(
        '<svg style="position:fixed;inset:0;width:100%%;height:100%%"><a href="%s/svg">'
        '<rect width="100%%" height="100%%" fill="%s"/></a></svg>' % (FOREIGN, PAGE_COLOR))},
            FOREIGN + "/svg", click=True),
    confirm("window.open on a user's click",
            {"/home": full_page("button onclick=\"window.open('%s/opened')\"" % FOREIGN)},
            FOREIGN + "/opened", CANCEL, click=True),
    confirm("an unreachable host", {"/home": page(script="location = 'https://%s/';" %
                                                  UNREACHABLE_HOST)},
            "https://%s/" % UNREACHABLE_HOST),
    confirm("a host that does not exist", {"/home": page(script="location = 'https://%s/';" %
                                                         NX_HOST)},
            "https://%s/" % NX_HOST, CANCEL),
    refuse("plain http to the service host",
           {"/home": page(script="location = 'http://%s/home?secret=1';" % service.SERVICE_HOST)}),
    refuse("data:", {"/home": page(script="location = 'data:text/html,<p>data';")}),
    refuse("view-source:", {"/home": page(script="location = 'view-source:%s/home';" %
                                          service.SERVICE)}),
    refuse("a foreign link with a fragment", {"/home": page(script="location = '%s/#part';" %
                                                            FOREIGN)}),
    refuse("a user's click on a file: link", {"/home": full_page('a href="file:///etc/hosts"')},
           click=True),
]

# Within the site the engine refuses a redirect without saying where it went: it reports the
# address the load started with, a service page. Each is refused all the same, with nothing sent.
SERVICE_HOST = service.SERVICE_HOST
REFUSED_REDIRECTS = [
    refuse("a script's load redirected to plain http", {
        "/home": page(script="location = '/r/http';"),
        "/r/http": redirect(302, "http://%s/home?secret=1" % SERVICE_HOST)}),
    confirm("a script's load redirected to another port", {
        "/home": page(script="location = '/r/port';"),
        "/r/port": redirect(302, "https://%s:8443/port" % SERVICE_HOST)},
            "https://%s:8443/port" % SERVICE_HOST, CANCEL),
    confirm("a script's load redirected to a subdomain", {
        "/home": page(script="location = '/r/sub';"),
        "/r/sub": redirect(307, "https://sub.%s/sub" % SERVICE_HOST)},
            "https://sub.%s/sub" % SERVICE_HOST),
    refuse("a script's load redirected to javascript:", {
        "/home": page(script="location = '/r/js';"),
        "/r/js": redirect(302, "javascript:alert(1)")}),
    refuse("a script's load redirected to ftp:", {
        "/home": page(script="location = '/r/ftp';"),
        "/r/ftp": redirect(302, "ftp://%s/file" % SERVICE_HOST)}),
    refuse("a clicked service link redirected to plain http", {
        "/home": full_page('a href="/r/http-click"'),
        "/r/http-click": redirect(301, "http://%s/clicked" % SERVICE_HOST)}, click=True),
    confirm("a clicked service link redirected to a subdomain", {
        "/home": full_page('a href="/r/sub-click"'),
        "/r/sub-click": redirect(302, "https://sub.%s/clicked" % SERVICE_HOST)},
            "https://sub.%s/clicked" % SERVICE_HOST, CANCEL, click=True),
]


def watch_foreign_hosts(case):
    return Foreign(case.work, allowed_names=case.sandbox.hosts + ("localhost",))


def contacts(case, world, since, service_since, allowed_paths):
    """What reached anyone but the service's own pages of this case since the marks."""
    seen = [repr(c) for c in world.since(since)]
    seen += ["HTTPS %r" % r for r in case.service.requests[service_since:]
             if r.host != service.SERVICE_HOST or r.path not in allowed_paths]
    return seen


def go_to(case, client, pages):
    """Serves the case's pages and sends the client to its /home with Alt+Home."""
    case.service.pages.update(pages)
    since = case.service.mark()
    case.display.key(client.main_window(), "alt+Home")
    case.expect_request("/home", since, 10, "Alt+Home loads the case's page")
    case.expect_title(client, PRODUCT_TITLE, 10, "the case's page has loaded")
    return since


def run_case(case, client, world, nav):
    print("-- %s" % nav.name, flush=True)
    mark = world.mark()
    service_since = go_to(case, client, nav.pages)
    if nav.click:
        left, top, width, height = case.display.geometry(client.main_window())
        case.display.click_screen(left + width // 2, top + height // 2)
    wid = case.expect_dialog(client, nav.dialog, 10, "%s: the dialog %r" % (nav.name, nav.dialog))
    other = [t for _, t in client.dialogs() if t != nav.dialog]
    handled = len(client.dirs.handled())
    before = contacts(case, world, mark, service_since, nav.pages)
    if nav.dialog == CONFIRM_TITLE and nav.answer == OK:
        case.choose_ok(wid)
    else:
        case.display.key(wid, nav.answer)
    case.expect(lambda: not client.dialogs(), 10, "%s: %s closes it" % (nav.name, nav.answer),
                "no dialog", lambda: repr(client.dialogs()))
    want = [nav.target] if nav.dialog == CONFIRM_TITLE and nav.answer == OK else []
    case.expect(lambda: client.dirs.handled()[handled:] == want, 5,
                "%s: the default handler gets %r" % (nav.name, want), repr(want),
                lambda: repr(client.dirs.handled()[handled:]))
    case.expect_painted("navigation-" + case.name, {PAGE_COLOR: 200000}, 5,
                        "%s: the service page stays" % nav.name)
    case.check_all([
        (not other, "%s: no other dialog" % nav.name, "none", other),
        (not before, "%s: nothing reached another host before the answer" % nav.name,
         "no contact", before),
        (not contacts(case, world, mark, service_since, nav.pages),
         "%s: nor after it" % nav.name, "no contact",
         contacts(case, world, mark, service_since, nav.pages)),
        (client.title() == PRODUCT_TITLE, "%s: the title is 'Veltrano'" % nav.name,
         PRODUCT_TITLE, client.title()),
    ])


def run_table(case, navs):
    world = watch_foreign_hosts(case)
    client = case.start_at(page())
    for nav in navs:
        run_case(case, client, world, nav)
    return client


def scripted(case):
    client = run_table(case, SCRIPTED)
    # A document that replaced a page's history entry goes with it when the page comes back:
    # Back then leads to the page before, not to the refused document again.
    go_to(case, client, {"/home": page(script=once("location = '/second';")),
                         "/second": page(script=once("location.replace('about:blank');"))})
    wid = case.expect_dialog(client, NOTICE_TITLE, 10, "/second blanks itself: the notice")
    case.display.key(wid, OK)
    case.expect(lambda: not client.dialogs(), 10, "the notice closes", "no dialog",
                lambda: repr(client.dialogs()))
    since = case.service.mark()
    case.display.key(client.main_window(), "alt+Left")
    case.expect_request("/home", since, 10, "Back leads to /home")
    case.expect_stays(lambda: not client.dialogs(), 2, "with no notice on the way",
                      "no dialog", lambda: repr(client.dialogs()))
    # A page that blanks itself is stopped before its document goes: it keeps its state (a
    # field's text, an address changed within the document, its timers) and is not loaded
    # again. Changes within the document bring no dialog.
    since = go_to(case, client, {"/home": page(script=BLANKS_ITSELF)})
    wid = case.expect_dialog(client, NOTICE_TITLE, 10, "a page that blanks itself: the notice")
    case.display.key(wid, OK)
    case.expect(lambda: not client.dialogs(), 10, "the notice closes", "no dialog",
                lambda: repr(client.dialogs()))
    case.expect_request("/still-here?typed&/pushed&part", since, 10,
                        "the page lives on with its field, its pushed address and its fragment")
    homes = [r for r in case.service.requests[since:] if r.path == "/home"]
    case.check(len(homes) == 1, "the page was not loaded again", 1, len(homes))
    case.expect_painted("blanks-itself", {PAGE_COLOR: 200000}, 5, "the service page stays")
    case.check(client.title() == PRODUCT_TITLE, "the title is 'Veltrano'", PRODUCT_TITLE,
               client.title())


def redirected_and_clicked(case):
    run_table(case, REDIRECTED_AND_CLICKED)


def refused_redirects(case):
    run_table(case, REFUSED_REDIRECTS)


def script_navigations_tracked(case):
    """A service load that a script starts is tracked like any other: one that a redirect ends
    off the service is over (no recovery page 30 s later), one that stalls gives way to the
    recovery page at 30 s."""
    world = watch_foreign_hosts(case)
    client = case.start_at(page())
    run_case(case, client, world, confirm(
        "a script's service load redirected off the service",
        {"/home": page(script="location = '/moved';"), "/moved": redirect(302, FOREIGN + "/x")},
        FOREIGN + "/x", CANCEL))
    run_case(case, client, world, refuse("a committed about:blank, refused", {
        "/home": page(script=once("location = 'about:blank';"))}))
    case.expect_stays(lambda: client.title() == PRODUCT_TITLE, 31,
                      "the refused redirect and the refused blank document ended their loads: "
                      "31 s on, the title is still 'Veltrano'", repr(PRODUCT_TITLE),
                      lambda: repr(client.title()))
    case.expect_painted("redirected-then-idle", {PAGE_COLOR: 200000}, 2,
                        "and the service page is still shown, not the recovery page")

    go_to(case, client, {"/home": page(script="location = '/stall';"), "/stall": service.STALL})
    request = case.expect_request("/stall", 0, 10, "the page's script loads /stall")
    case.expect_title(client, CONNECTING_TITLE, 5, "the script's load shows the connecting title")
    gave_up = case.expect(lambda: client.title() == PRODUCT_TITLE and time.monotonic(), 35,
                          "the title returns to 'Veltrano' when the load is given up",
                          repr(PRODUCT_TITLE), lambda: repr(client.title()))
    case.check(29 <= gave_up - request.time <= 32, "the load was given up 30 s after it started",
               "29 to 32 s", "%.1f s" % (gave_up - request.time))
    case.expect_painted("script-stall-recovery", {"#f5f8fa": 200000, "#087e8b": 3000}, 10,
                        "the recovery page is shown")


FLOOD_SECONDS = 60
FLOOD = page(script=flood_script.script(FLOOD_SECONDS, 0.5))  # clicks, then location


def flood(case):
    """A page that sends the window to other hosts 1000 times a second for a minute, by link
    clicks and then by script: one dialog at a time, nothing sent, no web process for another
    site (the page's navigations are stopped before they become the engine's), the menu
    answering throughout, and the client works afterwards. Memory is printed, per half; the
    navigation benchmark measures it."""
    world = watch_foreign_hosts(case)
    client = case.start_at(page())
    time.sleep(3)
    idle = processes.pss_kib(processes.tree(client.process.pid))[0]
    mark = world.mark()
    # Before the page's flood clock starts: a sample of the clicks' half is never taken for one
    # of the location's.
    started = time.monotonic()
    service_since = go_to(case, client, {"/home": FLOOD})
    halves = [{"peak": idle, "web processes": 0}, {"peak": idle, "web processes": 0}]
    most_dialogs, menu_checks, moved = 0, 0, set()
    while time.monotonic() - started < FLOOD_SECONDS + 2:
        # A sample near the switch may belong to either half; those of the clicks end early.
        half = halves[0 if time.monotonic() - started < FLOOD_SECONDS / 2 - 2 else 1]
        tree = processes.tree(client.process.pid)
        half["peak"] = max(half["peak"], processes.pss_kib(tree)[0])
        half["web processes"] = max(half["web processes"], len(processes.web_processes(tree)))
        dialogs = client.dialogs()
        most_dialogs = max(most_dialogs, len(dialogs))
        for wid, _ in dialogs:  # off the menu bar, which the dialog covers where it opens
            if wid not in moved:
                case.display.move(wid, *harness.DIALOG_PLACE)
                moved.add(wid)
        if time.monotonic() - started > 15 * (menu_checks + 1):
            menu_checks += 1
            expect_menu_answers(case, client, "during the flood (%d s)" % (
                time.monotonic() - started))
        time.sleep(0.3)
    done = case.expect(lambda: flood_script.navigations(case.service.requests[service_since:]),
                       10, "the page's flood has ended", "a request for /done?<count>",
                       lambda: repr(case.service.requests[service_since:]))
    clicks, script = halves
    print("   %d navigations; PSS idle %d MiB; peak during the clicks %d MiB (%.2f times), "
          "during the script's %d MiB (%.2f times); at most %d and %d web processes" % (
              done, idle / 1024, clicks["peak"] / 1024, clicks["peak"] / idle,
              script["peak"] / 1024, script["peak"] / idle, clicks["web processes"],
              script["web processes"]), flush=True)
    sent = contacts(case, world, mark, service_since, ("/home", "/done?%d" % done))
    case.check_all([
        (most_dialogs <= 1, "one dialog at a time", "<= 1", most_dialogs),
        (not sent, "nothing reached another host", "no contact", sent[:10]),
        (clicks["web processes"] <= 1,
         "the clicks became no navigations: no web process for another site", "1",
         clicks["web processes"]),
        (script["web processes"] <= 1,
         "nor did the script's: no web process for another site", "1",
         script["web processes"]),
        (client.process.poll() is None, "the client is still running", "running",
         client.process.poll()),
    ])
    for wid, _ in client.dialogs():
        case.display.key(wid, CANCEL)
    case.expect(lambda: not client.dialogs(), 10, "the confirmation closes", "no dialog",
                lambda: repr(client.dialogs()))
    go_to(case, client, {"/home": page()})
    case.expect_painted("after-flood", {PAGE_COLOR: 200000}, 5,
                        "after the flood the client still loads and shows a service page")


def expect_menu_answers(case, client, when):
    def popups():
        return [w for w, t, _, _ in case.display.windows() if t == harness.MENU_POPUP_TITLE]

    for wid, _ in client.dialogs():  # a dialog opens over the menu bar
        case.display.move(wid, *harness.DIALOG_PLACE)
    (x, y), _ = harness.MENUS["帮助"]
    left, top, _, _ = case.display.geometry(client.main_window())
    case.display.click_screen(left + x, top + y)
    case.expect(popups, 3, "the menu opens " + when, "a menu popup", lambda: "none")
    # A pixel aside: xdotool's --sync waits for the pointer to move, long if it is there.
    case.display.click_screen(left + x + 1, top + y)
    case.expect(lambda: not popups(), 3, "and closes", "no menu popup", lambda: "still open")


def hints_reach_no_host(case):
    """A service page's hints to other hosts (DNS prefetch, preconnect) and a link's ping make no
    contact with anyone: the engine's features for them are off."""
    world = watch_foreign_hosts(case)
    hints = ('<link rel="dns-prefetch" href="//prefetched.example">'
             '<link rel="preconnect" href="https://preconnected.example">')
    pages = {"/home": page(head=hints, body=(
                 '<a href="/second" ping="https://pinged.example/ping" style="position:fixed;'
                 'inset:0;display:block;background:%s"></a>' % PAGE_COLOR)),
             "/second": page(body="<p>Second</p>")}
    case.service.pages.update(pages)
    mark = world.mark()
    client = case.start_at(pages["/home"])
    since = case.service.mark()
    left, top, width, height = case.display.geometry(client.main_window())
    case.display.click_screen(left + width // 2, top + height // 2)
    case.expect_request("/second", since, 10, "the click follows the link")
    time.sleep(2)
    case.check(not world.since(mark), "no host was looked up, connected to or pinged",
               "no DNS, TCP or HTTP contact", repr(world.since(mark)))


if __name__ == "__main__":
    harness.main({
        "hints_reach_no_host": hints_reach_no_host,
        "scripted": scripted,
        "redirected_and_clicked": redirected_and_clicked,
        "refused_redirects": refused_redirects,
        "script_navigations_tracked": script_navigations_tracked,
        "flood": flood,
    })
