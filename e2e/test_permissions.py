"""What a page may ask for. The service's request for notifications brings the client's own
question, once: the answer holds for the rest of the run and after a restart. A frame of another
site that asks for the camera, the microphone, notifications and the location, and the service
asking for the location, get a denial and no dialog of any kind. Each page reports what it got
as a request to its own host, which the fake service logs."""

import time

import harness
import service
from harness import PRODUCT_TITLE

ASK_BAND = service.band_color(0)

# Reports each outcome as GET /report?<what>=<outcome> to the document's own host.
_REPORT = """<script>
function report(what, outcome) {
  fetch("/report?" + what + "=" + encodeURIComponent(outcome)).catch(() => {});
}
</script>"""

NOTIFYING_HOME = service.Page(service.document("Home", _REPORT + """
<button class="band" style="top:0;background:%s" onclick="
  Notification.requestPermission().then((answer) => report('notifications', answer))">
  Ask for notifications</button>""" % ASK_BAND))

# Every request at load, without a user gesture, as a frame that tries its luck does.
_ASK_EVERYTHING = _REPORT + """<script>
Notification.requestPermission().then((a) => report("notifications", a));
navigator.mediaDevices.getUserMedia({video: true, audio: true}).then(
    () => report("media", "granted"), (e) => report("media", e.name));
navigator.geolocation.getCurrentPosition(() => report("geolocation", "granted"),
    (e) => report("geolocation", e.code === e.PERMISSION_DENIED ? "denied" : "error-" + e.code));
</script><p>A frame of another site.</p>"""
FRAMED_HOME = service.Page(service.document("Home", _REPORT + """
<iframe src="%s/asking" style="position:absolute;top:120px;width:600px;height:200px"></iframe>
<script>
navigator.geolocation.getCurrentPosition(() => report("geolocation", "granted"),
    (e) => report("geolocation", e.code === e.PERMISSION_DENIED ? "denied" : "error-" + e.code));
</script>""" % service.OTHER))


def reports(case, host=service.SERVICE_HOST):
    """What the pages of `host` reported so far, as {what: outcome}."""
    found = {}
    for request in case.service.requests:
        if request.host == host and request.path.startswith("/report?"):
            what, _, outcome = request.path[len("/report?"):].partition("=")
            found[what] = outcome
    return found


def expect_report(case, what, outcome, host=service.SERVICE_HOST):
    case.expect(lambda: reports(case, host).get(what) == outcome, 10,
                "%s's page got %s=%s" % (host, what, outcome), "%s=%s" % (what, outcome),
                lambda: repr(reports(case, host)))


def ask_for_notifications(case, since):
    case.click_color(ASK_BAND, "permissions-home")
    return case.expect(lambda: [r for r in case.service.requests[since:]
                                if r.path.startswith("/report?notifications=")], 10,
                       "the page got an answer", "a report", lambda: "none")[0]


def service_notifications_asked_once(case):
    dirs = case.user_dirs()
    client = case.start_at(NOTIFYING_HOME, dirs)
    case.click_color(ASK_BAND, "permissions-home")
    wid = case.expect_dialog(client, PRODUCT_TITLE, 10, "the client asks the user itself")
    case.look_dialog("permissions-question", wid)
    case.choose_ok(wid)
    expect_report(case, "notifications", "granted")
    case.check(not client.dialogs(), "the question has closed", "no dialog", client.dialogs())

    since = case.service.mark()
    answer = ask_for_notifications(case, since)
    case.check(answer.path.endswith("=granted") and not client.dialogs(),
               "asked again in the same run: granted, no question", "granted, no dialog",
               "%s, dialogs %r" % (answer, client.dialogs()))

    client.stop()
    client = case.start_at(NOTIFYING_HOME, dirs)
    since = case.service.mark()
    answer = ask_for_notifications(case, since)
    time.sleep(1)  # a question would be up by now
    case.check(answer.path.endswith("=granted") and not client.dialogs(),
               "after a restart: granted, no question", "granted, no dialog",
               "%s, dialogs %r" % (answer, client.dialogs()))


def others_denied_without_a_dialog(case):
    case.service.pages[service.OTHER_HOST + "/asking"] = service.Page(
        service.document("Asking", _ASK_EVERYTHING))
    client = case.start_at(FRAMED_HOME)
    dialogs = set()

    def no_dialog():
        dialogs.update(t for _, t in client.dialogs())
        return not dialogs

    expect_report(case, "geolocation", "denied")
    expect_report(case, "notifications", "denied", host=service.OTHER_HOST)
    expect_report(case, "geolocation", "denied", host=service.OTHER_HOST)
    case.expect(lambda: reports(case, service.OTHER_HOST).get("media"), 10,
                "the frame's camera and microphone request ended", "a report", lambda: "none")
    media = reports(case, service.OTHER_HOST)["media"]
    case.check(media != "granted", "the frame got no camera or microphone", "not granted", media)
    case.expect_stays(no_dialog, 3, "no dialog of any kind appeared", "none",
                      lambda: repr(dialogs))
    case.look("permissions-denied")


if __name__ == "__main__":
    harness.main({
        "service_notifications_asked_once": service_notifications_asked_once,
        "others_denied_without_a_dialog": others_denied_without_a_dialog,
    })
