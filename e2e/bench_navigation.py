"""How long a page's script waits for the client's question, and what a flood of navigations
costs in memory. A benchmark, not a test: it prints figures and judges nothing.

    bench_navigation.py --client PATH [--runs N]
    bench_navigation.py --client PATH --flood SECONDS

The client runs as in the end-to-end tests (sandbox, fake service, Xvfb). Needs root.

The delay is from a script's navigation off the service to the confirmation ("打开外部链接") on
the screen. Each run loads a service page whose script, 300 ms after the load, notes the time and
sets location.href to another host (or a mailto: address), or clicks a link to one, telling the
service the time it noted; the delay ends when the dialog's window is visible (polled about every
5 ms), on the same clock. The dialog is then cancelled and the next run starts. Prints each delay
and the median, minimum and maximum per kind of navigation.

With --flood, a client for each kind of navigation (link clicks, assignments to location) loads
a page that navigates to other hosts 1000 times a second for SECONDS; prints the proportional set
size (PSS, MiB) of the client's own process, its web processes and its network process: idle
before, the peak during, and 5 s after the flood.
"""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import flood  # noqa: E402
import harness  # noqa: E402
import processes  # noqa: E402
import sandbox  # noqa: E402
import service  # noqa: E402

# A link click, and where the engine announces them a script's location, are stopped in the page
# and start no navigation; mailto:, which the engine does not announce, waits for its refusal in
# a new web process (as do the others on an engine without the announcement).
LOCATION = "location.href = '%s';"
CLICK = "const a = document.createElement('a'); a.href = '%s'; document.body.append(a); a.click();"
TARGETS = {
    "the same other site": (LOCATION, "https://elsewhere.example/page?run=%d"),
    "a new site each time": (LOCATION, "https://site%d.example/"),
    "mailto:": (LOCATION, "mailto:someone%d@elsewhere.example"),
    "link click, a new site each time": (CLICK, "https://link%d.example/"),
}


def script_page(run, navigation):
    return service.Page(service.document("Bench", """<script>
addEventListener('load', () => setTimeout(() => {
  fetch('/mark?%d&' + (performance.timeOrigin + performance.now()), {keepalive: true});
  %s
}, 300));</script>""" % (run, navigation)))


def dialog_visible(display):
    return display._xdotool("search", "--onlyvisible", "--name", "^%s$" % harness.CONFIRM_TITLE,
                            check=False).split()


def measure(case, client, run, navigation):
    case.service.pages["/home"] = script_page(run, navigation)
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


def pss_mib(client):
    """PSS in MiB of the client's own process, its web processes, the rest (the network
    process), and all of them."""
    tree = processes.tree(client.process.pid)
    web = processes.web_processes(tree)
    rest = [p for p in tree if p != client.process.pid and p not in web]
    parts = [processes.pss_kib(pids)[0] / 1024 for pids in ([client.process.pid], web, rest)]
    return parts + [sum(parts)]


def measure_flood(case, kind, seconds):
    """The figures of one client flooded by `kind` for `seconds`: idle, peak (each part's own
    peak) and after, and the navigations the page made."""
    client = case.start_at(service.Page(service.document("Bench", "<p>Bench</p>")))
    time.sleep(3)
    idle = pss_mib(client)
    case.service.pages["/home"] = service.Page(service.document("Flood", (
        "<script>addEventListener('load', () => setTimeout(() => {%s}, 300));</script>") %
        flood.script(seconds, 1.0 if kind == "clicks" else 0.0)))
    since = case.service.mark()
    case.display.key(client.main_window(), "alt+Home")
    peak, deadline = idle, time.monotonic() + seconds + 30
    while flood.navigations(case.service.requests[since:]) is None:
        if time.monotonic() > deadline:
            raise RuntimeError("the flood did not end")
        peak = [max(p, n) for p, n in zip(peak, pss_mib(client))]
        time.sleep(1)
    time.sleep(5)
    after = pss_mib(client)
    count = flood.navigations(case.service.requests[since:])
    client.stop()
    return idle, peak, after, count


def bench_floods(case, seconds):
    rows = [(kind,) + measure_flood(case, kind, seconds) for kind in flood.NAVIGATIONS]
    print("\nflood of %d s, PSS in MiB: idle / peak / 5 s after" % seconds)
    print("%-10s %12s %20s %20s %20s %20s" % ("kind", "navigations", "client process",
                                              "web processes", "network process", "all"))
    for kind, idle, peak, after, count in rows:
        print("%-10s %12d" % (kind, count) + "".join(
            " %20s" % ("%d / %d / %d" % figures) for figures in zip(idle, peak, after)) +
            "   peak %.2f times idle" % (peak[3] / idle[3]))


def bench_delays(case, runs):
    client = case.start_at(service.Page(service.document("Bench", "<p>Bench</p>")))
    results = {kind: [] for kind in TARGETS}
    for run in range(runs):
        for kind, (how, target) in TARGETS.items():
            delay = measure(case, client, sum(map(len, results.values())), how % (target % run))
            results[kind].append(delay)
            print("run %d %-32s %4.0f ms" % (run + 1, kind, delay * 1000), flush=True)
    print("\nnavigation to confirmation, %d runs           median     min     max" % runs)
    for kind, delays in results.items():
        print("%-40s %5.0f ms %5.0f ms %5.0f ms" % (kind, statistics.median(delays) * 1000,
                                                    min(delays) * 1000, max(delays) * 1000))


def main():
    parser = argparse.ArgumentParser(description="navigation to confirmation delay; floods")
    parser.add_argument("--client", required=True)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--flood", type=int, metavar="SECONDS",
                        help="measure the memory of floods of this length instead")
    args = parser.parse_args()
    with harness.benchmark_case("bench-navigation", args.client) as case:
        if args.flood:
            bench_floods(case, args.flood)
        else:
            bench_delays(case, args.runs)

if __name__ == "__main__":
    main()
