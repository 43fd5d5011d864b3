"""Floods of navigations (floods.py: a page's own capture-phase `navigate` listener that means to
come before the client's, `mailto:` addresses, a frame of another site's `top.location` after a
click in it), each from a timer for FLOOD_SECONDS with every confirmation answered Cancel: F5
and Alt+Home load the page during the flood and after it, one dialog at a time, nothing reaches
another host or the default handler, the client keeps running, and a flood that the client
refuses before the engine loads anything costs no web process more. How much memory a longer
flood takes: e2e/bench_floods.py."""

import time

import floods
import harness
import processes
import service
from foreign import Foreign

FLOOD_SECONDS = 20
IDLE_PAGE = service.Page(service.document("Idle", "<p>Idle.</p>"))


def flood(kind):
    def scenario(case):
        world = Foreign(case.work, allowed_names=case.sandbox.hosts + ("localhost",))
        client = case.start_at(IDLE_PAGE)
        idle_web = len(processes.settled_web_processes(client.process.pid))
        mark = world.mark()
        case.service.pages.update(floods.pages(kind, FLOOD_SECONDS))
        run = floods.Driver(case, client, kind)
        case.check(run.press("alt+Home"), "Alt+Home loads the flood's page", "loaded",
                   "nothing within %d s" % floods.KEY_TIMEOUT)
        run.wait(FLOOD_SECONDS / 4)
        for key in ("F5", "alt+Home"):
            case.check(run.press(key), "%s loads the page during the flood" % key, "loaded",
                       "nothing within %d s" % floods.KEY_TIMEOUT)
            run.wait(FLOOD_SECONDS / 4)
        run.wait(max(0.0, FLOOD_SECONDS + 1 - (time.monotonic() - run.began)))
        for key in ("F5", "alt+Home"):
            case.check(run.press(key), "%s loads the page after the flood" % key, "loaded",
                       "nothing within %d s" % floods.KEY_TIMEOUT)
        run.wait(2)
        print("   %d confirmations answered Cancel" % run.cancelled)
        web = len(processes.settled_web_processes(client.process.pid))
        case.check_all([
            (kind not in floods.REFUSED_BEFORE_LOADING or web <= idle_web,
             "no web process more than idle", "<= %d" % idle_web, web),
            (run.cancelled >= 1, "the flood brought the confirmation", ">= 1", run.cancelled),
            (run.most_dialogs <= 1, "one dialog at a time", "<= 1", run.most_dialogs),
            (not world.since(mark), "nothing reached another host", "no contact",
             world.since(mark)[:10]),
            (not client.dirs.handled(), "the default handler got nothing", "nothing",
             client.dirs.handled()),
            (client.process.poll() is None, "the client is still running", "running",
             client.process.poll()),
        ])
        case.expect_painted("flood-" + kind, {floods.FLOOD_COLOR: 200000}, 5,
                            "the flood's page is shown")
    return scenario


if __name__ == "__main__":
    harness.main({kind.replace("-", "_"): flood(kind) for kind in floods.NAVIGATIONS})
