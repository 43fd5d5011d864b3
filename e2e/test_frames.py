"""Frames inside a service page, added after it has loaded: one from the service host, one from
another site, an empty one, a srcdoc one, one that a redirect takes to the other site, and one
of the other site whose own link the user follows. None is a navigation of the window: they load
in their frames with no dialog, no connecting title, and no recovery page 30 s later, which a
watchdog started for a frame's load would bring."""

import time

import harness
import service
from harness import PRODUCT_TITLE

PAGE_BACKGROUND = "#e8f4ea"
FRAMES_PAGE = service.Page(service.document("Frames", """
<p>Frames added after load.</p><div id="frames"></div>
<script>
function addFrame(src) {
  const frame = document.createElement("iframe");
  frame.src = src;
  frame.width = 400;
  frame.height = 150;
  document.getElementById("frames").appendChild(frame);
}
window.addEventListener("load", () => {
  setTimeout(() => addFrame("/framed"), 500);
  setTimeout(() => addFrame("%(other)s/framed"), 1500);
  setTimeout(() => { addFrame("about:blank"); addFrame("/moved-away"); }, 1700);
  setTimeout(() => {
    const frame = document.createElement("iframe");
    frame.srcdoc = "<p>srcdoc</p>";
    document.getElementById("frames").appendChild(frame);
    addFrame("%(other)s/link-frame");
  }, 1900);
});
</script>""" % {"other": service.OTHER}, head="<style>body{background:%s}</style>" % PAGE_BACKGROUND))
LINK_FRAME_COLOR = "#c04080"
LINK_FRAME = service.Page(service.document("Link frame", (
    '<a href="%s/followed" style="position:fixed;inset:0;background:%s">a link of its own</a>' %
    (service.OTHER, LINK_FRAME_COLOR))))


def frames_after_load(case):
    case.service.pages[service.OTHER_HOST + "/link-frame"] = LINK_FRAME
    case.service.pages["/moved-away"] = service.Page(
        status=302, headers={"Location": service.OTHER + "/redirected"})
    client = case.start_at(FRAMES_PAGE)
    loaded = time.monotonic()
    titles, dialogs = set(), set()
    # The user follows the other site's link inside its frame.
    case.click_color(LINK_FRAME_COLOR, "frames-link")

    def observe():
        titles.add(client.title())
        dialogs.update(t for _, t in client.dialogs())
        return time.monotonic() - loaded > 33

    while not observe():
        time.sleep(0.3)
    same = case.service.seen("/framed")
    other = case.service.seen("/framed", host=service.OTHER_HOST)
    redirected = case.service.seen("/redirected", host=service.OTHER_HOST)
    followed = case.service.seen("/followed", host=service.OTHER_HOST)
    print("   observed over 33 s: titles %r, dialogs %r, frame requests: service host %d, "
          "other host %d" % (sorted(titles), sorted(dialogs), len(same), len(other)))
    shown = case.look("frames")
    case.check_all([
        (len(same) == 1, "the service's frame loads", "one request for /framed", len(same)),
        (len(other) == 1, "the other site's frame loads", "one request", len(other)),
        (len(redirected) == 1, "a frame that a redirect takes to the other site loads there",
         "one request for other.example/redirected", len(redirected)),
        (len(followed) == 1, "a link followed inside the other site's frame loads in the frame",
         "one request for other.example/followed", len(followed)),
        (not dialogs, "no frame asks 打开外部链接 or shows a notice", "no dialog",
         sorted(dialogs)),
        (titles == {PRODUCT_TITLE}, "the title stays 'Veltrano' throughout", [PRODUCT_TITLE],
         sorted(titles)),
        (len(case.main_windows()) == 1, "no second window", "one main window",
         case.display.windows()),
        (shown.count(PAGE_BACKGROUND) > 100000, "the page with its frames is still shown 30 s "
         "later, not the recovery page", "%s painted" % PAGE_BACKGROUND,
         "%s on %d pixels, #f5f8fa on %d" % (PAGE_BACKGROUND, shown.count(PAGE_BACKGROUND),
                                            shown.count("#f5f8fa"))),
    ])


if __name__ == "__main__":
    harness.main({"frames_after_load": frames_after_load})
