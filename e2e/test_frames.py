"""Frames inside a service page, added after it has loaded: one from the service host, one from
another site. Neither is a navigation of the window: no dialog, no connecting title, and no
recovery page 30 s later, which a watchdog started for a frame's load would bring."""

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
  setTimeout(() => addFrame("%s/framed"), 1500);
});
</script>""" % service.OTHER, head="<style>body{background:%s}</style>" % PAGE_BACKGROUND))


def frames_after_load(case):
    client = case.start_at(FRAMES_PAGE)
    loaded = time.monotonic()
    titles, dialogs = set(), set()

    def observe():
        titles.add(client.title())
        dialogs.update(t for _, t in client.dialogs())
        return time.monotonic() - loaded > 33

    while not observe():
        time.sleep(0.3)
    same = case.service.seen("/framed")
    other = case.service.seen("/framed", host=service.OTHER_HOST)
    print("   observed over 33 s: titles %r, dialogs %r, frame requests: service host %d, "
          "other host %d" % (sorted(titles), sorted(dialogs), len(same), len(other)))
    shown = case.look("frames")
    case.check_all([
        (len(same) == 1, "the service's frame loads", "one request for /framed", len(same)),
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
