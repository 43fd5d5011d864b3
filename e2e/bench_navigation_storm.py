"""Threads and memory of the client during a storm of service navigations: a service page opens
service pages by script, 100 a second for 60 s, each of which never answers, so that every one
starts a connection watchdog that sleeps its 30 s. A benchmark, not a test: it prints figures
and judges nothing.

    bench_navigation_storm.py --client PATH [--seconds 60] [--rate 100]

Sampled once a second for the client process itself (not its web and network processes): the
thread count, the resident set (VmRSS), the mapped address space (VmSize), and the navigations
the service has seen so far; then the same 35 s after the storm, when the watchdogs have ended.
The client runs as in the end-to-end tests (sandbox, fake service, Xvfb). Needs root.
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import service  # noqa: E402


def storm_page(rate, seconds):
    # window.open of a service page loads it in the main window; it never answers, so this
    # page stays and keeps opening.
    return service.Page(service.document("Storm", """
<p>Storm.</p>
<script>
let opened = 0;
const every = 1000 / %d, until = performance.now() + %d * 1000;
const started = performance.now();
function tick() {
  const due = Math.floor((performance.now() - started) / every);
  while (opened < due && performance.now() < until) window.open("/storm?" + opened++);
  if (performance.now() < until) setTimeout(tick, 5);
}
setTimeout(tick, 1000);
</script>""" % (rate, seconds)))


def status(pid):
    values = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            name, _, value = line.partition(":")
            if name in ("Threads", "VmRSS", "VmSize"):
                values[name] = int(value.split()[0])
    return values


def sample(pid, fake, started):
    values = status(pid)
    return (time.monotonic() - started, values["Threads"], values["VmRSS"] / 1024,
            values["VmSize"] / 1024, sum(r.path.startswith("/storm") for r in list(fake.requests)))


def main():
    parser = argparse.ArgumentParser(description="threads and memory under a navigation storm")
    parser.add_argument("--client", required=True)
    parser.add_argument("--seconds", type=int, default=60)
    parser.add_argument("--rate", type=int, default=100, help="navigations a second")
    args = parser.parse_args()
    with harness.benchmark_case("bench-navigation-storm", args.client) as case:
        case.service.pages["/storm"] = service.STALL
        # Loaded; the storm starts 1 s after the page's script ran.
        pid = case.start_at(storm_page(args.rate, args.seconds)).process.pid
        started = time.monotonic()
        rows = [sample(pid, case.service, started)]
        while time.monotonic() - started < args.seconds + 1:
            time.sleep(1)
            rows.append(sample(pid, case.service, started))
        time.sleep(35)
        after = sample(pid, case.service, started)

    print("   time (s)  threads  VmRSS (MiB)  VmSize (MiB)  requests seen")
    for row in rows[::5] + [rows[-1]]:
        print("%10.0f %8d %12.1f %13.0f %17d" % row)
    peak = max(rows, key=lambda row: row[1])
    print("idle before: %d threads, %.1f MiB resident, %.0f MiB mapped" % rows[0][1:4])
    print("peak:        %d threads, %.1f MiB resident, %.0f MiB mapped (at %.0f s)"
          % (peak[1], peak[2], peak[3], peak[0]))
    print("35 s after:  %d threads, %.1f MiB resident, %.0f MiB mapped" % after[1:4])
    watchdogs = peak[1] - rows[0][1]
    if watchdogs > 0:
        print("per watchdog thread: %.1f KiB resident, %.0f KiB mapped"
              % ((peak[2] - rows[0][2]) * 1024 / watchdogs,
                 (peak[3] - rows[0][3]) * 1024 / watchdogs))


if __name__ == "__main__":
    main()
