"""How long a page's script waits for the client's question: the delay from a script's
navigation off the service to the confirmation ("打开外部链接") on the screen. A benchmark, not
a test: it prints figures and judges nothing.

    bench_navigation.py --client PATH [--runs N]

The client runs as in the end-to-end tests (sandbox, fake service, Xvfb). Each run loads a
service page whose script, 300 ms after the load, notes the time and sets location.href to another
host (or a mailto: address), telling the service the time it noted; the delay ends when the
dialog's window is visible (polled about every 5 ms), on the same clock. The dialog is then
cancelled and the next run starts. Prints each delay and the median, minimum and maximum per
kind of target. Needs root.
"""

import argparse
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import sandbox  # noqa: E402
import service  # noqa: E402

# The engine refuses a navigation to another site in a web process for that site: the same site
# again finds one it keeps, a new site (or mailto:) waits for a new one.
TARGETS = {
    "the same other site": "https://elsewhere.example/page?run=%d",
    "a new site each time": "https://site%d.example/",
    "mailto:": "mailto:someone%d@elsewhere.example",
}


def script_page(run, target):
    return service.Page(service.document("Bench", """<script>
addEventListener('load', () => setTimeout(() => {
  fetch('/mark?%d&' + (performance.timeOrigin + performance.now()), {keepalive: true});
  location.href = '%s';
}, 300));</script>""" % (run, target)))


def dialog_visible(display):
    return display._xdotool("search", "--onlyvisible", "--name", "^%s$" % harness.CONFIRM_TITLE,
                            check=False).split()


def measure(case, client, run, target):
    case.service.pages["/home"] = script_page(run, target)
    since = case.service.mark()
    case.display.key(client.main_window(), "alt+Home")
    deadline = time.monotonic() + 20
    while True:
        found = dialog_visible(case.display)
        if found:
            break
        if time.monotonic() > deadline:
            raise RuntimeError("no confirmation within 20 s")
        time.sleep(0.005)
    seen = time.time()
    marks = sandbox.wait_until(lambda: [r for r in case.service.requests[since:]
                                        if r.path.startswith("/mark?%d&" % run)], 5)
    if not marks:
        raise RuntimeError("the page did not report its navigation")
    delay = seen - float(marks[0].path.split("&")[1]) / 1000
    case.display.key(found[0], "Escape")
    if sandbox.wait_until(lambda: not dialog_visible(case.display), 10) is None:
        raise RuntimeError("the confirmation did not close")
    return delay


def main():
    parser = argparse.ArgumentParser(description="script navigation to confirmation delay")
    parser.add_argument("--client", required=True)
    parser.add_argument("--runs", type=int, default=10)
    args = parser.parse_args()
    sandbox.require_root()
    client_path = os.path.abspath(args.client)
    sandbox.enter_namespace()
    work = tempfile.mkdtemp(prefix="veltrano-bench-navigation-")
    case = harness.Case("bench-navigation", client_path, work, os.path.join(work, "shots"))
    try:
        client = case.start_at(service.Page(service.document("Bench", "<p>Bench</p>")))
        results = {kind: [] for kind in TARGETS}
        for run in range(args.runs):
            for kind, target in TARGETS.items():
                delay = measure(case, client, sum(map(len, results.values())), target % run)
                results[kind].append(delay)
                print("run %d %-22s %4.0f ms" % (run + 1, kind, delay * 1000), flush=True)
    finally:
        case.close()
    print("\nscript navigation to confirmation, %d runs   median     min     max" % args.runs)
    for kind, delays in results.items():
        print("%-40s %5.0f ms %5.0f ms %5.0f ms" % (kind, statistics.median(delays) * 1000,
                                                    min(delays) * 1000, max(delays) * 1000))


if __name__ == "__main__":
    main()
