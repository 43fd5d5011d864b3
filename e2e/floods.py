"""Floods of navigations, each from a service page's timer: the page's own capture-phase
`navigate` listener that stops the event, then script navigations to another host (the link
watcher's listener comes first all the same, and stops them before the engine starts anything);
`mailto:` addresses, which the client refuses as soon as the engine asks about them; and a frame
of another site that sends the top document elsewhere over and over once the user has clicked in
it, which only the engine's filter stops. Each flood ends on its own at a wall-clock time, also
in a reloaded page, so that F5 and Alt+Home (which load it again) can be tried while it runs."""

import time

import service
from foreign import FOREIGN_HOST

# How long a key has to load the flood's page again.
KEY_TIMEOUT = 10

FLOOD_COLOR = "#e9e2f7"
FRAME_PATH = "/flood-frame"
# What the flood's page asks the service for once it has loaded: a key that loads the page is
# seen by it.
LOADED_PATH = "/flood-loaded"
_LOADED = "<script>addEventListener('load', () => fetch('%s'));</script>" % LOADED_PATH

_TIMER = """
const end = %(end)d;
let n = 0;
const timer = setInterval(() => {
  if (Date.now() > end) { clearInterval(timer); return; }
  %(navigation)s
}, %(every)d);"""

# What each flood's timer does, and whether it needs a click in the frame to start.
NAVIGATIONS = {
    "stopped-navigate": "location.href = 'https://%s/n' + (n++);" % FOREIGN_HOST,
    "mailto": "location.href = 'mailto:someone' + (n++) + '@%s';" % FOREIGN_HOST,
    "frame-top": "top.location = 'https://%s/t' + (n++);" % FOREIGN_HOST,
}
NEEDS_CLICK = {"frame-top"}
# Those that the client refuses before the engine starts a load: the engine starts no web process
# for them.
REFUSED_BEFORE_LOADING = {"stopped-navigate", "mailto"}


def _timer(kind, seconds, every_ms):
    return _TIMER % {"end": int((time.time() + seconds) * 1000), "every": every_ms,
                     "navigation": NAVIGATIONS[kind]}


def pages(kind, seconds, every_ms=10):
    """The service's pages for a flood of `kind` that runs for `seconds` from now: /home first."""
    style = "<style>body{background:%s;margin:0}</style>" % FLOOD_COLOR
    if kind == "frame-top":
        frame = service.Page(service.document("Frame", """
<p>A frame of another site.</p>
<script>
addEventListener('click', () => { %s }, {once: true});
</script>""" % _timer(kind, seconds, every_ms), head=style))
        home = service.Page(service.document("Flood", (
            '<iframe src="%s%s" style="position:fixed;inset:0;width:100%%;height:100%%;border:0">'
            '</iframe>' % (service.OTHER, FRAME_PATH)) + _LOADED, head=style))
        return {"/home": home, service.OTHER_HOST + FRAME_PATH: frame}
    script = _timer(kind, seconds, every_ms)
    if kind == "stopped-navigate":
        # Registered after the client's own listener, which is a capture listener too: the
        # page's comes second and stops the event too late.
        script = ("navigation.addEventListener('navigate', (e) => e.stopImmediatePropagation(),"
                  " {capture: true});" + script)
    return {"/home": service.Page(service.document(
        "Flood", "<p>Flood.</p><script>%s</script>%s" % (script, _LOADED), head=style))}


class Driver:
    """A client's flood of `kind`, with every confirmation answered Cancel as it comes (Escape),
    and the keys that load the page again. `on_tend` runs at every look at the screen."""

    def __init__(self, case, client, kind, on_tend=lambda: None):
        self.case, self.client, self.kind, self.on_tend = case, client, kind, on_tend
        self.cancelled = 0
        self.most_dialogs = 0
        self.keys = []  # (seconds since the driver began, key, loaded the page, seconds it took)
        self.began = time.monotonic()

    def tend(self):
        dialogs = self.client.dialogs()
        self.most_dialogs = max(self.most_dialogs, len(dialogs))
        for wid, _ in dialogs:
            self.case.display.key(wid, "Escape")
            self.cancelled += 1
        self.on_tend()

    def wait(self, seconds, until=lambda: False):
        """Tends the client for `seconds`, or until `until` holds; returns whether it does."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.tend()
            if until():
                return True
            time.sleep(0.2)
        return until()

    def press(self, key):
        """Presses the key in the main window; true when it loads the flood's page again, whose
        flood then starts again."""
        since = self.case.service.mark()
        pressed = time.monotonic()
        self.case.display.key(self.client.main_window(), key)
        loaded = self.wait(KEY_TIMEOUT, lambda: self.case.service.seen(LOADED_PATH, since=since))
        self.keys.append((pressed - self.began, key, loaded, time.monotonic() - pressed))
        if loaded and self.kind in NEEDS_CLICK:
            self.wait(1)  # the frame has loaded
            left, top, width, height = self.case.display.geometry(self.client.main_window())
            # Never where the pointer is: xdotool's --sync would wait long for it to move.
            self.case.display.click_screen(left + width // 2 + len(self.keys) % 2,
                                           top + height // 2)
        return loaded
