"""The installed web engine still behaves as the client relies on (engine_check.cc, run with the
client's rule list and settings): a top-level load of another host fails with the content
blocker's policy error, naming the address, before anything reaches that host, while a frame of
another site loads; so with the rule list compiled anew and with the list that an earlier start
stored. The blocker's error code is not in the engine's public enumeration, so this is where an
engine update that changes it shows."""

import os
import subprocess

import harness
import sandbox
import service
from foreign import FOREIGN_HOST, Foreign

TARGET = "https://%s/top-level?q=1" % FOREIGN_HOST
PAGE = service.Page(service.document("Engine check", (
    '<iframe src="%s/framed" onload="location.href = \'%s\'"></iframe>' %
    (service.OTHER, TARGET))))


def blocked_before_anything_is_sent(case):
    world = Foreign(case.work, allowed_names=case.sandbox.hosts + ("localhost",))
    case.service.pages["/home"] = PAGE
    dirs = case.user_dirs()
    store = os.path.join(dirs.root, "filters")
    for start in ("compiled anew", "loaded from the store"):
        print("-- the rule list %s" % start)
        since, contacts_since = case.service.mark(), len(world.since(0))
        result = subprocess.run(
            [case.client_path, service.SERVICE + "/home", store],
            env=dirs.env(), stdin=subprocess.DEVNULL, capture_output=True, text=True,
            timeout=60, preexec_fn=sandbox.end_with_parent, **case.session.as_user())
        print(result.stdout, end="")
        lines = result.stdout.splitlines()
        framed = case.service.seen("/framed", host=service.OTHER_HOST, since=since)
        contacts = world.since(contacts_since)
        case.check_all([
            (result.returncode == 0, "the top-level load failed", "exit status 0",
             "%d, stderr %s" % (result.returncode, result.stderr[-500:])),
            ("load-failed WebKitPolicyError 104 " + TARGET in lines,
             "with the content blocker's policy error and the refused address",
             "load-failed WebKitPolicyError 104 " + TARGET, lines[:1]),
            ("blocked by the content blocker: yes" in lines, "the client reads it so", "yes",
             lines),
            (len(framed) == 1, "the other site's frame loaded first", "one request for its page",
             len(framed)),
            (not contacts, "nothing reached the refused host", "no DNS, TCP or HTTP contact",
             contacts),
        ])


if __name__ == "__main__":
    harness.main({"blocked_before_anything_is_sent": blocked_before_anything_is_sent})
