"""Memory of the client, and whether F5 and Alt+Home still load the page, during and after a
flood of navigations that only the engine sees (floods.py), every confirmation answered Cancel as
it comes. A benchmark, not a test: it prints figures and judges nothing.

    bench_floods.py FLOOD --client PATH [--seconds 180] [--every-ms 10]

FLOOD is one of floods.NAVIGATIONS. The client first shows a plain service page for IDLE_SECONDS
(idle); then its /home becomes the flood's page and Alt+Home loads it. Every KEYS_EVERY seconds
during the flood and once after it, F5 and then Alt+Home are pressed and each counts as loading
the page when the page, loaded again, asks the service for floods.LOADED_PATH within
floods.KEY_TIMEOUT seconds (the flood starts again in the loaded page; a frame's flood after a
click in it). PSS is sampled every SAMPLE_EVERY seconds, of the client's own process and summed
over its web processes apart (processes.py), and once more SETTLE_SECONDS after the flood; with
the web processes' anonymous PSS, their own memory, which the engine's libraries that other
programs on the machine map too leave alone. Runs
in the sandbox of the end-to-end tests (namespace, fake service, Xvfb, the client as an ordinary
user). Needs root.
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import floods  # noqa: E402
import harness  # noqa: E402
import processes  # noqa: E402
import service  # noqa: E402

IDLE_SECONDS = 10
SAMPLE_EVERY = 2
KEYS_EVERY = 45
SETTLE_SECONDS = 30
IDLE_PAGE = service.Page(service.document("Idle", "<p>Idle.</p>"))


def memory(client):
    """(PSS of the client's own process, PSS and anonymous PSS summed over its web processes,
    their number), in MiB."""
    web = processes.web_processes(processes.tree(client.process.pid))
    web_pss, web_anon = processes.pss_kib(web)
    return (processes.pss_kib([client.process.pid])[0] / 1024, web_pss / 1024, web_anon / 1024,
            len(web))


class Samples:
    def __init__(self, client):
        self.client = client
        self.rows = []  # (seconds since the flood began,) + memory()
        self.began = time.monotonic()

    def take(self):
        self.rows.append((time.monotonic() - self.began,) + memory(self.client))
        return self.rows[-1][1:]

    def due(self):
        if not self.rows or time.monotonic() - self.began >= self.rows[-1][0] + SAMPLE_EVERY:
            self.take()


def main():
    parser = argparse.ArgumentParser(description="memory and keys under a navigation flood")
    parser.add_argument("flood", choices=sorted(floods.NAVIGATIONS))
    parser.add_argument("--client", required=True)
    parser.add_argument("--seconds", type=int, default=180)
    parser.add_argument("--every-ms", type=int, default=10, help="the flood's timer interval")
    args = parser.parse_args()
    with harness.benchmark_case("bench-floods-" + args.flood, args.client) as case:
        client = case.start_at(IDLE_PAGE)
        time.sleep(IDLE_SECONDS)
        idle = memory(client)
        case.service.pages.update(floods.pages(args.flood, args.seconds, args.every_ms))
        samples = Samples(client)
        run = floods.Driver(case, client, args.flood, on_tend=samples.due)
        run.press("alt+Home")
        while time.monotonic() - run.began < args.seconds:
            if time.monotonic() - run.began >= KEYS_EVERY * (1 + len(run.keys) // 2):
                run.press("F5")
                run.press("alt+Home")
            run.wait(0.5)
        run.wait(5)
        end = samples.take()
        run.press("F5")
        run.press("alt+Home")
        run.wait(SETTLE_SECONDS)
        after = samples.take()

    print("flood %s, one navigation every %d ms for %d s; %d confirmations answered Cancel"
          % (args.flood, args.every_ms, args.seconds, run.cancelled))
    print("   time (s)  client PSS (MiB)  web PSS (MiB)  web anon (MiB)  web processes")
    for row in samples.rows[::10] + [samples.rows[-1]]:
        print("%10.0f %17.1f %14.1f %15.1f %14d" % row)
    peak_client = max(row[1] for row in samples.rows)
    peak_web = max(row[2] for row in samples.rows)
    for name, (client_pss, web_pss, web_anon, web_count) in (
            ("idle", idle), ("end of flood", end), ("%d s after" % SETTLE_SECONDS, after)):
        total, idle_total = client_pss + web_pss, idle[0] + idle[1]
        print("%-13s client %.1f MiB (%.2fx idle), web %.1f MiB (%.2fx), anon %.1f MiB (%.2fx),"
              " in %d processes; total %.1f MiB (%.2fx)"
              % (name, client_pss, client_pss / idle[0], web_pss, web_pss / idle[1], web_anon,
                 web_anon / idle[2], web_count, total, total / idle_total))
    print("peak          client %.1f MiB (%.2fx idle), web %.1f MiB (%.2fx)"
          % (peak_client, peak_client / idle[0], peak_web, peak_web / idle[1]))
    for at, key, loaded, took in run.keys:
        print("%6.0f s  %-8s %s" % (at, key, "loads the page in %.1f s" % took if loaded
                                    else "loads nothing within %d s" % floods.KEY_TIMEOUT))


if __name__ == "__main__":
    main()
