"""A small fake of the hosted service: HTTPS on 127.0.0.1:443 for the service host (and for
another site), serving a handful of pages, recording every request it sees.

Its default content is the demo that tools/run.sh shows a newcomer: service links, external,
mailto, tel and fragment links, links the client refuses, window.open calls, frames and a page
that never answers. Tests replace or add pages (`service.pages[path] = Page(...)`).
"""

import base64
import html
import http.server
import ssl
import threading
import time

from sandbox import OTHER_HOST, SERVICE_HOST

SERVICE = "https://" + SERVICE_HOST
OTHER = "https://" + OTHER_HOST
# The demo home's background, which no other page and not the client's recovery page has: the
# start-up benchmark knows by it that /home itself is on the screen.
HOME_BACKGROUND = "#f4efe1"


class Page:
    """What the service answers for a path: a page, after `delay` seconds, or (stall) never an
    answer at all."""

    def __init__(self, body="", status=200, headers=None, stall=False, delay=0,
                 content_type="text/html; charset=utf-8", login=None):
        self.body = body.encode() if isinstance(body, str) else body
        self.status = status
        self.headers = dict(headers or {})
        self.stall = stall
        self.delay = delay
        self.content_type = content_type
        # (realm, "user:password"): HTTP basic authentication, a 401 until a request has them.
        self.login = login


STALL = Page(stall=True)


class Request:
    def __init__(self, host, path, headers, method="GET", body=b""):
        self.host = host
        self.path = path
        self.headers = headers
        self.method = method
        self.body = body
        self.time = time.monotonic()

    def __repr__(self):
        return "%s%s%s" % ("" if self.method == "GET" else self.method + " ", self.host, self.path)


class Service:
    """Serves `pages` (keyed by path, or by "host/path" for one host only) until close()."""

    def __init__(self, cert, key, pages=None):
        self.pages = dict(demo_pages() if pages is None else pages)
        self.requests = []
        self._seen = threading.Condition()
        self._closing = threading.Event()
        service = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                service._answer(self)

            def do_POST(self):
                length = int(self.headers.get("Content-Length") or 0)
                service._answer(self, "POST", self.rfile.read(length))

            def log_message(self, *args):
                pass

        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 443), Handler)
        self._server.daemon_threads = True
        # The handshake happens on the request's own thread, so a slow client blocks no other.
        self._server.socket = context.wrap_socket(self._server.socket, server_side=True,
                                                  do_handshake_on_connect=False)
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def close(self):
        self._closing.set()
        self._server.shutdown()
        self._server.server_close()

    def _answer(self, handler, method="GET", body=b""):
        host = handler.headers.get("Host", "").split(":")[0]
        path = handler.path
        with self._seen:
            self.requests.append(Request(host, path, dict(handler.headers.items()), method, body))
            self._seen.notify_all()
        bare = path.split("?")[0]
        page = (self.pages.get(host + path) or self.pages.get(path) or
                self.pages.get(host + bare) or self.pages.get(bare))
        if page is None:
            page = Page("<title>Not found</title><p>Nothing here.</p>", status=404)
        if page.stall:
            self._closing.wait()
            return
        if page.delay and self._closing.wait(page.delay):
            return
        if page.login and not _authorized(handler, page.login[1]):
            page = Page("<title>Login required</title>", status=401, headers={
                "WWW-Authenticate": 'Basic realm="%s"' % page.login[0]})
        handler.send_response(page.status)
        handler.send_header("Content-Type", page.content_type)
        handler.send_header("Content-Length", str(len(page.body)))
        handler.send_header("Cache-Control", "no-store")
        for name, value in page.headers.items():
            handler.send_header(name, value)
        handler.end_headers()
        handler.wfile.write(page.body)

    def seen(self, path, host=SERVICE_HOST, since=0):
        """Requests for host and path (the query included), from index `since` on."""
        with self._seen:
            return [r for r in self.requests[since:] if r.host == host and r.path == path]

    def wait_for(self, path, host=SERVICE_HOST, since=0, timeout=10):
        """Waits until the service has seen a request for path; returns it, or None."""
        deadline = time.monotonic() + timeout
        with self._seen:
            while True:
                found = [r for r in self.requests[since:] if r.host == host and r.path == path]
                if found:
                    return found[0]
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self._seen.wait(left)

    def mark(self):
        """An index into the request log: what comes after it happened later."""
        with self._seen:
            return len(self.requests)


def basic_credentials(user_and_password):
    return "Basic " + base64.b64encode(user_and_password.encode()).decode()


def _authorized(handler, user_and_password):
    return handler.headers.get("Authorization") == basic_credentials(user_and_password)


# --- Pages -------------------------------------------------------------------------------------

_STYLE = """
body { font: 15px/1.6 system-ui, sans-serif; margin: 0; background: #ffffff; color: #172f40; }
main { max-width: 760px; margin: 0 auto; padding: 24px; }
h1 { font-size: 24px; } li { margin: 6px 0; } code { color: #617586; }
.band { position: absolute; left: 0; right: 0; height: 90px; border: 0; margin: 0;
        font: 18px system-ui, sans-serif; color: #000; display: flex; align-items: center;
        padding-left: 24px; text-decoration: none; cursor: pointer; }
"""


def document(title, body, head=""):
    return ('<!doctype html><html lang="en"><head><meta charset="utf-8"><title>%s</title>'
            '<style>%s</style>%s</head><body>%s</body></html>'
            % (html.escape(title), _STYLE, head, body))


def band_color(index):
    """The colour of band `index` in a bands_page: a test finds the band on screen by it."""
    return "#%02x%02x%02x" % (0x30 + 0x18 * index, 0xa0, 0xd0 - 0x10 * index)


def bands_page(title, bands, **page_options):
    """A page of full-width coloured bands, 100 px apart, that a test can click without a layout
    engine of its own. Each band is (kind, url): "link" a plain link, "blank" a link with
    target=_blank, "open" a button that calls window.open(url). The key 1 gives the first band
    the focus, 2 the second and so on, for sessions without a pointer."""
    parts = []
    for i, (kind, url) in enumerate(bands):
        style = "top:%dpx;background:%s" % (i * 100, band_color(i))
        label = html.escape("%s %s" % (kind, url))
        if kind == "open":
            parts.append('<button class="band" style="%s" onclick="window.open(%s)">%s</button>'
                         % (style, html.escape(repr(url)), label))
        else:
            target = ' target="_blank"' if kind == "blank" else ""
            parts.append('<a class="band" style="%s" href="%s"%s>%s</a>'
                         % (style, html.escape(url), target, label))
    parts.append(_BAND_KEYS)
    return Page(document(title, "".join(parts)), **page_options)


_BAND_KEYS = """<script>
addEventListener("keydown", (event) => {
  const band = document.querySelectorAll(".band")[event.key - 1];
  if (band) { band.focus(); event.preventDefault(); }
});
</script>"""


def _links(items):
    return "<ul>%s</ul>" % "".join(
        '<li>%s <code>%s</code></li>' % (text, html.escape(link)) for text, link in items)


def _a(href, text, extra=""):
    return '<a href="%s"%s>%s</a>' % (html.escape(href), extra, html.escape(text))


def _open(url, text):
    return '<button onclick="window.open(%s)">%s</button>' % (html.escape(repr(url)),
                                                              html.escape(text))


def demo_pages():
    """The demo service that tools/run.sh starts: every behaviour of the client, one click away."""
    home = document("Veltrano demo", """
<main>
<h1>Veltrano demo service</h1>
<p>This is a local stand-in for the hosted service, served at <code>%(service)s</code> to the
unmodified client. Try each kind of link, and the commands of the 页面 menu
(首页 Alt+Home, 返回 Alt+Left, 刷新 / 重新连接 F5).</p>
<h2>Stays in the window</h2>
%(internal)s
<h2>Leaves the window after you confirm (打开外部链接)</h2>
%(external)s
<h2>Refused with a notice</h2>
%(refused)s
<h2>New windows</h2>
%(windows)s
<h2>The recovery page</h2>
<p>%(stall)s never answers: the title stays 正在连接… · Veltrano, and after 30 seconds the
client shows its built-in recovery page, whose 重新连接 button brings you back here.</p>
</main>""" % {
        "service": SERVICE,
        "internal": _links([
            (_a("/page/2", "Another service page"), "/page/2"),
            (_a("/home?from=demo#top", "This page with a query and a fragment"), "/home?…#top"),
            (_a("/frames", "A page with frames"), "/frames"),
            (_a("/cookie", "Set a cookie"), "it persists in the profile between runs"),
        ]),
        "external": _links([
            (_a("https://example.org/", "Another web site"), "https://example.org/"),
            (_a("https://EXAMPLE.org:443/a b", "The same, spelled oddly"), "the parsed form opens"),
            (_a("mailto:hello@example.org", "Write an e-mail"), "mailto:hello@example.org"),
            (_a("tel:+1-555-0100", "Call"), "tel:+1-555-0100"),
        ]),
        "refused": _links([
            (_a("https://example.org/#section", "Another site, with a fragment"), "#section"),
            (_a("http://%s/home" % SERVICE_HOST, "The service over plain http"), "http:"),
            (_a("https://user@%s/home" % SERVICE_HOST, "The service with a user name"),
             "user@"),
            (_a("mailto:?subject=hi", "An e-mail without an address"), "mailto:?subject=hi"),
            (_a("ftp://example.org/", "An ftp link"), "ftp:"),
        ]),
        "windows": _links([
            (_open(SERVICE + "/page/2", "window.open a service page"), "opens in this window"),
            (_open("https://example.org/", "window.open another site"), "asks first"),
            (_a("/page/2", "A target=_blank service link", ' target="_blank"'),
             "opens in this window"),
        ]),
        "stall": _a("/stall", "This link"),
    }, head="<style>body { background: %s; }</style>" % HOME_BACKGROUND)
    page2 = document("Another service page", """
<main><h1>Another service page</h1>
<p>返回 (Alt+Left) goes back; 首页 (Alt+Home) goes home.</p>
<p>%s</p></main>""" % _a("/home", "Back to the demo home"))
    frames = document("Frames", """
<main><h1>Frames</h1>
<p>A frame of this service and one of another site, both added after the page loaded.</p>
<div id="frames"></div></main>
<script>
window.addEventListener("load", () => {
  for (const src of ["/framed", "%s/framed"]) {
    const frame = document.createElement("iframe");
    frame.src = src;
    frame.width = 320;
    frame.height = 120;
    document.getElementById("frames").appendChild(frame);
  }
});
</script>""" % OTHER)
    framed = document("Framed", "<p>A framed page.</p>")
    cookie = document("Cookie", "<main><h1>A cookie was set</h1><p>%s</p></main>"
                      % _a("/home", "Back to the demo home"))
    return {
        "/home": Page(home),
        "/page/2": Page(page2),
        "/frames": Page(frames),
        "/framed": Page(framed),
        "/cookie": Page(cookie, headers={
            "Set-Cookie": "demo=remembered; Max-Age=31536000; Path=/; Secure; HttpOnly"}),
        "/stall": STALL,
    }
