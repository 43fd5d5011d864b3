"""Start-up time and memory of the client, side by side with two references showing the same
page: the smallest WebKitGTK program (reference/minimal_webview.c) and a Chromium app window.
A benchmark, not a test: it prints figures and judges nothing.

    bench_startup.py --client PATH --minimal PATH [--runs N]

Every run of every program starts cold (a fresh profile, no process left from before) in the
sandbox of the end-to-end tests, on an Xvfb display of its own, against the fake service, whose
/home is a copy of the client's recovery page (ui/index.html and its logo). Measured per run:
  painted   from start until the page's background and button are on the screen;
  loaded    from start until the program says the page has finished loading: the client's title
            turns from "正在连接… · Veltrano" to "Veltrano", the minimal program takes the page's
            title once the load has finished, Chromium shows the page's title (it has no other
            outside sign; the title is parsed before the logo has loaded);
  memory    proportional set size (Pss of /proc/<pid>/smaps_rollup) summed over the program and
            all its descendants (web, network and GPU processes), 3 s after it has loaded.
Each figure is the median of N runs. Needs root; installs Debian's chromium if it is missing.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sandbox  # noqa: E402
import service  # noqa: E402
import xdisplay  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HOME_URL = service.SERVICE + "/home"
CONNECTING_TITLE = "正在连接… · Veltrano"
PAGE_TITLE = "Veltrano"
BACKGROUND, BUTTON = "#f5f8fa", "#087e8b"
# Part of the screen that holds the page's button and plenty of its background in all three
# programs, whatever menu bar they have: (left, top, width, height).
PAGE_MIDDLE = (340, 300, 600, 400)
SETTLE_SECONDS = 3
TIMEOUT_SECONDS = 60


def recovery_page_copy():
    with open(os.path.join(ROOT, "ui", "index.html"), encoding="utf-8") as f:
        page = f.read()
    page = page.replace("@VELTRANO_SERVICE_HOME@", HOME_URL)
    with open(os.path.join(ROOT, "ui", "logo.png"), "rb") as f:
        logo = f.read()
    return {"/home": service.Page(page), "/logo.png": service.Page(logo, content_type="image/png")}


def chromium_path():
    path = shutil.which("chromium")
    if path:
        return path
    print("== installing Debian's chromium for the comparison", flush=True)
    subprocess.run(["apt-get", "install", "-y", "-qq", "--no-install-recommends", "chromium"],
                   check=True, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    return shutil.which("chromium")


def process_tree(root_pid):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        children.setdefault(ppid, []).append(int(entry))
    tree, todo = [], [root_pid]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children.get(pid, []))
    return tree


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/smaps_rollup" % pid) as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
                        break
        except OSError:
            pass  # a process that has just ended
    return total


class Program:
    def __init__(self, name, argv, finished):
        self.name, self.argv, self.finished = name, argv, finished


def client_finished(titles):
    """The client: the connecting title was shown and has given way to the product title."""
    return CONNECTING_TITLE in titles and titles[-1] == PAGE_TITLE


def page_title_shown(titles):
    return bool(titles) and titles[-1] == PAGE_TITLE


def measure(program, display, work):
    dirs = sandbox.UserDirs(sandbox.fresh_dir(work, program.name))
    argv = [a.replace("{profile}", os.path.join(dirs.root, "chromium-profile"))
            for a in program.argv]
    started = time.monotonic()
    process = subprocess.Popen(argv, env=dirs.env(display.name), stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    times = {}

    def watch_pixels():
        while "painted" not in times and time.monotonic() - started < TIMEOUT_SECONDS:
            try:
                image = display.grab(*PAGE_MIDDLE)
            except subprocess.CalledProcessError:
                continue
            if image.count(BUTTON) > 2000 and image.count(BACKGROUND) > 50000:
                times["painted"] = time.monotonic() - started

    pixels = threading.Thread(target=watch_pixels)
    pixels.start()
    titles = []
    while "loaded" not in times and time.monotonic() - started < TIMEOUT_SECONDS:
        for _, title, width, _ in display.windows():
            if width >= 800 and (not titles or titles[-1] != title):
                titles.append(title)
        if program.finished(titles):
            times["loaded"] = time.monotonic() - started
        time.sleep(0.01)
    pixels.join()
    time.sleep(SETTLE_SECONDS)
    times["pss"] = pss_kib(process_tree(process.pid)) / 1024
    try:
        os.killpg(process.pid, 15)
        process.wait(10)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        os.killpg(process.pid, 9)
        process.wait()
    for pid in process_tree(process.pid)[1:]:  # anything that left the group
        try:
            os.kill(pid, 9)
        except ProcessLookupError:
            pass
    time.sleep(1)
    return times


def main():
    parser = argparse.ArgumentParser(description="start-up time and memory, side by side")
    parser.add_argument("--client", required=True)
    parser.add_argument("--minimal", required=True, help="reference/minimal_webview, built")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    sandbox.require_root()
    chromium = chromium_path()  # before the namespace: the package archive is outside it
    sandbox.enter_namespace()
    work = tempfile.mkdtemp(prefix="veltrano-bench-")
    box = sandbox.Sandbox(os.path.join(work, "tls"))
    fake = service.Service(box.cert, box.key, pages=recovery_page_copy())
    xvfb = sandbox.Xvfb()
    display = xdisplay.Display(xvfb.display)
    chromium_flags = ["--no-first-run", "--disable-background-networking",
                      "--disable-component-update", "--disable-sync",
                      "--user-data-dir={profile}", "--window-size=1280,840",
                      # The throw-away CA is in the system bundle, which Chromium does not read.
                      "--ignore-certificate-errors"]
    if os.geteuid() == 0:
        chromium_flags.append("--no-sandbox")
    programs = [
        Program("veltrano", [os.path.abspath(args.client)], client_finished),
        Program("minimal_webview", [os.path.abspath(args.minimal), HOME_URL], page_title_shown),
        Program("chromium --app", [chromium, *chromium_flags, "--app=" + HOME_URL],
                page_title_shown),
    ]
    results = {p.name: [] for p in programs}
    try:
        for run in range(args.runs):
            for program in programs[run % 3:] + programs[:run % 3]:  # no program always first
                times = measure(program, display, work)
                results[program.name].append(times)
                print("run %d %-16s %s" % (run + 1, program.name, "  ".join(
                    "%s %.2f" % item for item in sorted(times.items()))), flush=True)
    finally:
        xvfb.close()
        fake.close()
        shutil.rmtree(work, ignore_errors=True)

    print("\nmedian of %d cold runs    painted (s)   loaded (s)   memory, PSS (MiB)" % args.runs)
    for program in programs:
        runs = results[program.name]

        def median(key):
            values = [r[key] for r in runs if key in r]
            return ("%.2f" % statistics.median(values)) if len(values) == len(runs) else "n/a"

        print("%-24s %12s %12s %19s" % (program.name, median("painted"), median("loaded"),
                                         median("pss")))


if __name__ == "__main__":
    main()
