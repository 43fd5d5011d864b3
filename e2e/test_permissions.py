"""What a page may ask for. The service's request for notifications brings the client's own
question, once: the answer holds for the rest of the run and after a restart. A frame of another
site that asks for the camera, the microphone, notifications and the location, and the service
asking for the location, get a denial and no dialog of any kind. Once allowed, the service's
notifications reach the desktop's notification service (one of the test's own on the session
bus), a click on one reaches the page, and a foreign frame's never arrive. Each page reports what
it got as a request to its own host, which the fake service logs."""

import json
import os
import signal
import subprocess
import time

import sandbox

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


NOTIFY_BAND = service.band_color(1)
NOTIFYING_WITH_FRAME = service.Page(service.document("Home", _REPORT + """
<button class="band" style="top:0;background:%s" onclick="
  Notification.requestPermission().then((answer) => report('notifications', answer))">
  Ask for notifications</button>
<button class="band" style="top:100px;background:%s" onclick="
  const shown = new Notification('服务通知', {body: '你有一条新消息'});
  shown.onshow = () => report('shown', 'yes');
  shown.onclick = () => report('clicked', 'yes');">Notify</button>
<iframe src="%s/notifying" style="position:absolute;top:220px;width:600px;height:150px"></iframe>
""" % (ASK_BAND, NOTIFY_BAND, service.OTHER)))
# A frame of another site that tries again and again, also after the service was allowed.
FOREIGN_NOTIFYING = service.Page(service.document("Notifying", _REPORT + """
<script>
let tries = 0;
const timer = setInterval(() => {
  const shown = new Notification("foreign", {body: "from another site"});
  shown.onshow = () => report("shown", "yes");
  shown.onerror = () => report("refused", String(++tries));
}, 500);
</script>"""))


class NotificationServer:
    """The test's own desktop notification service on the session's bus, as the session's
    user."""

    def __init__(self, case):
        folder = case.session.own_folder("notifications")
        self.log = os.path.join(folder, "sent.jsonl")
        env = dict(case.session.env(), PATH="/usr/bin:/bin", HOME=folder)
        self.process = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(os.path.dirname(__file__), "notification_server.py"),
             self.log], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
            preexec_fn=sandbox.end_with_parent, **case.session.as_user())
        ready = self.process.stdout.readline().strip()
        if ready != "ready":
            raise RuntimeError("the notification server did not start: " + ready +
                               self.process.stdout.read())

    def sent(self):
        try:
            with open(self.log) as f:
                return [json.loads(line) for line in f]
        except FileNotFoundError:
            return []

    def click_last(self):
        os.kill(self.process.pid, signal.SIGUSR1)

    def close(self):
        self.process.terminate()
        self.process.wait()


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


def notifications_reach_the_desktop(case):
    case.service.pages[service.OTHER_HOST + "/notifying"] = FOREIGN_NOTIFYING
    server = NotificationServer(case)
    try:
        client = case.start_at(NOTIFYING_WITH_FRAME)
        case.click_color(ASK_BAND, "notifications-home")
        wid = case.expect_dialog(client, PRODUCT_TITLE, 10, "the client asks the user itself")
        case.choose_ok(wid)
        expect_report(case, "notifications", "granted")
        case.click_color(NOTIFY_BAND, "notifications-allowed")
        case.expect(lambda: [n for n in server.sent() if n["summary"] == "服务通知"], 10,
                    "the service's notification reaches the desktop's notification service",
                    "a notification titled 服务通知", lambda: repr(server.sent()))
        sent = [n for n in server.sent() if n["summary"] == "服务通知"][0]
        case.check(sent["body"] == "你有一条新消息", "with the page's text", "你有一条新消息",
                   repr(sent["body"]))
        server.click_last()
        expect_report(case, "clicked", "yes")
        # The foreign frame has tried all along; none of its notifications arrived.
        case.expect(lambda: int(reports(case, service.OTHER_HOST).get("refused", "0")) >= 4, 10,
                    "the foreign frame tried again after the service was allowed",
                    "four refusals", lambda: repr(reports(case, service.OTHER_HOST)))
        foreign = [n for n in server.sent() if n["summary"] != "服务通知"]
        case.check_all([
            (not foreign, "no notification of the foreign frame reached the desktop", "none",
             repr(foreign)),
            ("shown" not in reports(case, service.OTHER_HOST), "the foreign frame showed none",
             "no report", repr(reports(case, service.OTHER_HOST))),
        ])
    finally:
        server.close()


if __name__ == "__main__":
    harness.main({
        "notifications_reach_the_desktop": notifications_reach_the_desktop,
        "service_notifications_asked_once": service_notifications_asked_once,
        "others_denied_without_a_dialog": others_denied_without_a_dialog,
    })
