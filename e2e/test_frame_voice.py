"""A frame of another site gets no voice of the client's window: its prompt() (asking for a
password in the service's name), a loop of alert()s, the same from a frame it makes itself, its
print() at load, requestFullscreen() after the user's click and requestStorageAccess() show
nothing and get nothing; the window stays usable (Alt+Home loads the service's home again). The
service's own alert() still shows. Each document reports what it got as a request to its own
host."""

import time

import harness
import service
from harness import PRODUCT_TITLE
from test_permissions import _REPORT, expect_report, reports

PAGE_BAND = service.band_color(0)
FRAME_BACKGROUND = "#c8a0e0"
ALERT_BAND = service.band_color(2)
HOME = service.Page(service.document("Home", _REPORT + """
<div class="band" style="top:0;background:%s">The service's page</div>
<iframe src="%s/voice" style="position:absolute;top:100px;left:0;width:100%%;height:100px;border:0">
</iframe>
<button class="band" style="top:200px;background:%s" onclick="
  alert('服务的提示'); report('service-alert', 'closed')">The service's alert</button>
""" % (PAGE_BAND, service.OTHER, ALERT_BAND)))
VOICE = service.Page(service.document("Voice", _REPORT + """
<style>body { background: %s; }</style>
<script>
report("prompt", String(prompt("密码已过期，请重新输入密码", "")));
report("confirm", String(confirm("继续？")));
for (let i = 0; i < 100; i++) alert("alert " + i);
report("alerts", "returned");
print();
report("print", "returned");
const nested = document.createElement("iframe");
document.documentElement.appendChild(nested);
report("nested-prompt", String(nested.contentWindow.prompt("nested", "")));
nested.contentWindow.print();
setInterval(() => alert("again"), 100);
addEventListener("click", () => {
  document.documentElement.requestFullscreen().then(
      () => report("fullscreen", "granted"), (e) => report("fullscreen", e.name));
  document.requestStorageAccess().then(
      () => report("storage", "granted"), (e) => report("storage", e.name || "refused"));
});
</script><p>A frame of another site.</p>""" % FRAME_BACKGROUND))


def foreign_frame_has_no_voice(case):
    case.service.pages[service.OTHER_HOST + "/voice"] = VOICE
    client = case.start_at(HOME)
    other = service.OTHER_HOST
    expect_report(case, "prompt", "null", host=other)
    expect_report(case, "confirm", "false", host=other)
    expect_report(case, "alerts", "returned", host=other)
    expect_report(case, "print", "returned", host=other)
    expect_report(case, "nested-prompt", "null", host=other)

    def undimmed(name):
        shot = case.look(name)
        return shot.count(PAGE_BAND) > 50000 and shot.count(FRAME_BACKGROUND) > 50000

    case.expect_stays(lambda: undimmed("voice-frame") and not client.dialogs(), 3,
                      "no dialog of any kind covers the page while the frame keeps alerting",
                      "the page undimmed, no dialog window", lambda: repr(client.dialogs()))
    case.click_color(FRAME_BACKGROUND, "voice-before-click")
    expect_report(case, "fullscreen", "NotAllowedError", host=other)
    case.expect(lambda: reports(case, other).get("storage"), 10,
                "the frame's storage access request ended", "a report", lambda: "none")
    case.check_all([
        (reports(case, other)["storage"] != "granted", "the frame got no storage access",
         "refused", reports(case, other)["storage"]),
        (undimmed("voice-after-click"), "the frame did not fill the view",
         "the page and its frame as before", "changed"),
    ])

    since = case.service.mark()
    case.display.key(client.main_window(), "alt+Home")
    case.expect_request("/home", since, 10, "Alt+Home reaches the service while the frame alerts")
    case.expect_title(client, PRODUCT_TITLE, 10, "the home page loaded again")

    case.click_color(ALERT_BAND, "voice-service-alert")
    case.expect(lambda: case.look("voice-service-alert-shown").count(ALERT_BAND) < 1000, 10,
                "the service's own alert shows, dimming the page", "%s dimmed" % ALERT_BAND,
                lambda: "still painted")
    case.display.key(client.main_window(), "Return")
    expect_report(case, "service-alert", "closed")


if __name__ == "__main__":
    harness.main({"foreign_frame_has_no_voice": foreign_frame_has_no_voice})
