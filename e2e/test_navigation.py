"""Every way a service page can send the window elsewhere is decided before anything is sent.

Each case is a service home page that navigates (by script, by a header, by a redirect, or on
the user's click); the client is sent to it with Alt+Home. Hosts other than the service are
watched for any contact (foreign.py: DNS look-ups, TCP connections, HTTP requests), and each case
checks that none happened before or after the answer, that the right dialog appeared, that the
default handler got exactly the serialised URL on OK and nothing on Cancel, and that the service
page stayed. Several cases share one client run, in two runs that go in parallel."""

import harness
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


def refuse(name, pages):
    return Nav(name, pages, NOTICE_TITLE, answer=OK)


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
]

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
    case.display.key(wid, nav.answer)
    case.expect(lambda: not client.dialogs(), 10, "%s: %s closes it" % (nav.name, nav.answer),
                "no dialog", lambda: repr(client.dialogs()))
    want = [nav.target] if nav.dialog == CONFIRM_TITLE and nav.answer == OK else []
    case.expect(lambda: client.dirs.handled()[handled:] == want, 5,
                "%s: the default handler gets %r" % (nav.name, want), repr(want),
                lambda: repr(client.dirs.handled()[handled:]))
    case.expect_painted("navigation", {PAGE_COLOR: 200000}, 5,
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


def scripted(case):
    run_table(case, SCRIPTED)


def redirected_and_clicked(case):
    run_table(case, REDIRECTED_AND_CLICKED)


if __name__ == "__main__":
    harness.main({
        "scripted": scripted,
        "redirected_and_clicked": redirected_and_clicked,
    })
