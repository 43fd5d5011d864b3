"""Start-up time and memory of the client, side by side with two references showing the same
page: the smallest WebKitGTK program (reference/minimal_webview.c) and a Chromium app window.
A benchmark, not a test: it prints figures and judges nothing.

    bench_startup.py --client PATH --minimal PATH --paint-watch PATH [--runs N] [--session KIND]

All three run in the sandbox of the end-to-end tests against the fake service's demo /home, in
one desktop session of the tests' kinds (e2e/session.py: X11 or Wayland, with a session bus or
without, as an ordinary user), one program at a time, the order rotating from run to run. Each run of a
program is a cold start (fresh HOME, profile and caches: the first start) followed by a warm one
(the same folders again: the usual start); the system's file cache stays as it is. Measured per
start:
  painted   from just before exec until a few pixels of the page, where only /home's own
            background can be (service.HOME_BACKGROUND, which the client's recovery page does not
            have), all show it: the same event for all three, seen by paint_watch polling X
            every 2 ms; under Wayland by screenshots (grim), each taking some 20-40 ms, the
            start of the first that shows it counting;
  PSS       proportional set size summed over every process of the start, MEMORY_AFTER seconds
            after painted: the benchmark is the child subreaper of whatever the program starts,
            so web, network, GPU, zygote and crash-handler processes are found even when they
            detach; anon PSS is the part that is not file-backed, which depends less on what else
            runs;
  idle CPU  the CPU time all those processes used in the IDLE_WINDOW before that sample, in % of
            one core.
Prints medians with min–max, and each figure's ratio to Chromium's. Needs root; installs
Debian's chromium and the NSS tools when they are missing. Chromium trusts the sandbox's
throw-away CA through the NSS database in its HOME, as a user's Chromium would after an import;
under Wayland it runs with --ozone-platform=wayland.
"""

import argparse
import ctypes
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
from processes import descendants, pss_kib  # noqa: E402
import service  # noqa: E402
import session as desktop_session  # noqa: E402
import xdisplay  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HOME_URL = service.SERVICE + "/home"
# Screen points that lie on the page's background, outside its text column, in all three windows
# (each at the top left of a display without window manager, 1280 wide, whatever its menu bar or
# title bar; under sway each fills the screen).
PROBE_POINTS = ["40,250", "40,650", "1200,250", "1200,650", "640,820"]
TIMEOUT_SECONDS = 60
MEMORY_AFTER = 5
IDLE_WINDOW = 3
PR_SET_CHILD_SUBREAPER = 36


def install_references():
    if not (shutil.which("chromium") and shutil.which("certutil")):
        print("== installing Debian's chromium and NSS tools for the comparison", flush=True)
        subprocess.run([os.path.join(ROOT, "tools", "install_packages.sh"), "chromium",
                        "libnss3-tools"], check=True)
    return shutil.which("chromium")


def trust_in_nss(dirs, ca_cert):
    """The throw-away CA in the user's NSS database, which Chromium reads on Linux."""
    db = "sql:" + os.path.join(dirs.home, ".pki", "nssdb")
    os.makedirs(os.path.join(dirs.home, ".pki", "nssdb"))
    subprocess.run(["certutil", "-N", "-d", db, "--empty-password"], check=True)
    subprocess.run(["certutil", "-A", "-d", db, "-n", "veltrano-throwaway-ca", "-t", "C,,",
                    "-i", ca_cert], check=True)
    dirs.session.give(dirs.home)


def cpu_ticks(pids):
    """{pid: CPU time used so far, in clock ticks}."""
    ticks = {}
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            ticks[pid] = int(fields[11]) + int(fields[12])  # utime, stime
        except OSError:
            pass
    return ticks


class Program:
    def __init__(self, name, argv, prepare=None):
        self.name, self.argv, self.prepare = name, argv, prepare


def stop(process, others):
    """Ends the program and everything it started, detached or not."""
    try:
        os.killpg(process.pid, 15)
        process.wait(10)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        pass
    deadline = time.monotonic() + 10
    while True:
        left = descendants(os.getpid(), others)
        if not left:
            break
        for pid in left:
            try:
                os.kill(pid, 15 if time.monotonic() < deadline else 9)
                os.waitpid(pid, os.WNOHANG)  # orphans are ours to reap
            except (ProcessLookupError, ChildProcessError):
                pass
        time.sleep(0.1)
    time.sleep(0.5)  # the X server drops the windows of the closed connections


def cpu_percent(ticks):
    return 100.0 * ticks / os.sysconf("SC_CLK_TCK") / IDLE_WINDOW


def process_name(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            # Some programs rewrite their command line into one string.
            argv = f.read().replace(b"\0", b" ").decode(errors="replace").split()
        kind = [a[len("--type="):] for a in argv if a.startswith("--type=")]
        return os.path.basename(argv[0]) + (" " + kind[0] if kind else "")
    except OSError:
        return "?"


class PaintWatch:
    """Watches the session's screen for /home; wait() gives the monotonic time it was painted,
    or None at the timeout."""

    def __init__(self, watcher, session, timeout):
        self._thread = self._process = None
        if session.wayland:
            self._result = None
            self._stop = threading.Event()
            self._thread = threading.Thread(target=self._poll_screenshots,
                                            args=(session, timeout), daemon=True)
            self._thread.start()
            return
        self._process = subprocess.Popen(
            [watcher, service.HOME_BACKGROUND[1:], str(timeout), *PROBE_POINTS],
            env=session.display.env_for_clients(), stdout=subprocess.PIPE, text=True)
        if self._process.stdout.readline().strip() != "ready":
            raise RuntimeError("paint_watch did not start")

    def pids(self):
        return {self._process.pid} if self._process else set()

    def _poll_screenshots(self, session, timeout):
        points = [tuple(map(int, p.split(","))) for p in PROBE_POINTS]
        deadline = time.monotonic() + timeout
        while not self._stop.is_set() and time.monotonic() < deadline:
            taken = time.monotonic()
            shot = session.run_as_user(["grim", "-t", "ppm", "-"], capture_output=True).stdout
            if not shot:
                continue
            image = xdisplay.Image.parse(shot)
            if all(image.pixel(x, y) == service.HOME_BACKGROUND for x, y in points):
                self._result = taken
                return

    def wait(self):
        if self._thread:
            self._thread.join()
            return self._result
        line = self._process.stdout.readline().split()
        self._process.wait()
        return float(line[1]) if line[:1] == ["painted"] else None

    def stop(self):
        if self._thread:
            self._stop.set()
            self._thread.join()
        elif self._process.poll() is None:
            self._process.kill()
            self._process.wait()


def measure(program, dirs, session, watcher, others, screenshot, verbose):
    """One start of the program; `others` are the benchmark's own children (the session's
    servers)."""
    argv = [a.replace("{profile}", os.path.join(dirs.root, "chromium-profile"))
            for a in program.argv]
    watch = PaintWatch(watcher, session, TIMEOUT_SECONDS)
    others = others | watch.pids()
    started = time.monotonic()
    process = subprocess.Popen(argv, env=dirs.env(), stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True, **session.as_user())
    result = {}
    try:
        painted = watch.wait()
        if painted is None:
            return result
        result["painted"] = painted - started
        time.sleep(max(0.0, painted + MEMORY_AFTER - IDLE_WINDOW - time.monotonic()))
        before = cpu_ticks(descendants(os.getpid(), others))
        time.sleep(max(0.0, painted + MEMORY_AFTER - time.monotonic()))
        pids = descendants(os.getpid(), others)
        after = cpu_ticks(pids)
        pss, anon = pss_kib(pids)
        result["pss"], result["anon"] = pss / 1024, anon / 1024
        used = {pid: after[pid] - before.get(pid, 0) for pid in after}
        result["cpu"] = cpu_percent(sum(used.values()))
        result["processes"] = len(pids)
        if verbose:
            for pid in pids:
                print("    %-22s PSS %4.0f MiB  anon %4.0f MiB  idle CPU %5.1f %%" % (
                    process_name(pid), pss_kib([pid])[0] / 1024, pss_kib([pid])[1] / 1024,
                    cpu_percent(used.get(pid, 0))))
        if screenshot:
            session.display.screenshot(screenshot)
    finally:
        watch.stop()
        stop(process, others)
    return result


FIGURES = (("painted", "painted (s)", "%.2f"), ("pss", "PSS (MiB)", "%.0f"),
           ("anon", "anon PSS (MiB)", "%.0f"), ("cpu", "idle CPU (%)", "%.1f"))


def summary(programs, results, start, runs):
    reference = programs[-1].name
    header = "| %s start, %d runs | " % (start, runs) + " | ".join(f[1] for f in FIGURES) + " |"
    lines = [header, "|---" * (len(FIGURES) + 1) + "|"]
    for program in programs:
        cells = []
        for key, _, form in FIGURES:
            values = [r[key] for r in results[program.name][start] if key in r]
            if len(values) < runs:
                cells.append("n/a (%d of %d)" % (len(values), runs))
                continue
            cell = (form + " (" + form + "–" + form + ")") % (
                statistics.median(values), min(values), max(values))
            theirs = [r[key] for r in results[reference][start] if key in r]
            if program.name != reference and theirs and statistics.median(theirs) > 0:
                cell += ", %.2f×" % (statistics.median(values) / statistics.median(theirs))
            cells.append(cell)
        lines.append("| %s | %s |" % (program.name, " | ".join(cells)))
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description="start-up time and memory, side by side")
    parser.add_argument("--client", required=True)
    parser.add_argument("--compare", action="append", default=[], metavar="NAME=PATH",
                        help="another build of the client, measured alongside (repeatable)")
    parser.add_argument("--minimal", required=True, help="reference/minimal_webview, built")
    parser.add_argument("--paint-watch", required=True, help="paint_watch, built")
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--screenshots", help="keep a screenshot of each program's first starts")
    parser.add_argument("--processes", action="store_true", help="print each process's figures")
    parser.add_argument("--session", choices=desktop_session.KINDS,
                        default=desktop_session.DEFAULT_KIND, help="the kind of desktop session")
    args = parser.parse_args()
    sandbox.require_root()
    chromium = install_references()  # before the namespace: the package archive is outside it
    sandbox.enter_namespace()
    # Processes that a program detaches come to this one instead of init, where they are found.
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1)
    work = tempfile.mkdtemp(prefix="veltrano-bench-")
    os.chmod(work, 0o755)  # the session's user goes through it to its folders
    box = sandbox.Sandbox(os.path.join(work, "tls"))
    fake = service.Service(box.cert, box.key)
    session = desktop_session.Session(args.session)
    user_work = session.reach(work, "work")
    chromium_flags = ["--no-first-run", "--no-default-browser-check",
                      "--disable-background-networking", "--disable-component-update",
                      "--disable-sync", "--user-data-dir={profile}", "--window-position=0,0",
                      "--window-size=1280,840"]
    if session.wayland:
        chromium_flags.append("--ozone-platform=wayland")
    ca_cert = os.path.join(box.workdir, "ca.crt")

    def reachable(path, name):  # the programs as the session's user reaches them
        path = os.path.abspath(path)
        return os.path.join(session.reach(os.path.dirname(path), name), os.path.basename(path))

    programs = [
        Program("veltrano", [reachable(args.client, "client")]),
        *(Program(name, [reachable(path, "compare-%d" % i)])
          for i, (name, path) in enumerate(c.split("=", 1) for c in args.compare)),
        Program("minimal WebKitGTK", [reachable(args.minimal, "minimal"), HOME_URL]),
        Program("chromium --app", [chromium, *chromium_flags, "--app=" + HOME_URL],
                prepare=lambda dirs: trust_in_nss(dirs, ca_cert)),
    ]
    results = {p.name: {"cold": [], "warm": []} for p in programs}
    watcher = os.path.abspath(args.paint_watch)
    try:
        for run in range(args.runs):
            turn = run % len(programs)
            for program in programs[turn:] + programs[:turn]:  # none always first
                dirs = sandbox.UserDirs(sandbox.fresh_dir(user_work, "user"), session)
                if program.prepare:
                    program.prepare(dirs)
                for start in ("cold", "warm"):
                    shot = None
                    if args.screenshots and run == 0:
                        os.makedirs(args.screenshots, exist_ok=True)
                        shot = os.path.join(args.screenshots, "%s-%s.png" % (
                            program.name.split()[0], start))
                    figures = measure(program, dirs, session, watcher, session.pids(), shot,
                                      args.processes)
                    results[program.name][start].append(figures)
                    print("run %d %-18s %s %s" % (run + 1, program.name, start, "  ".join(
                        "%s %.2f" % item for item in sorted(figures.items()))), flush=True)
    finally:
        session.close()
        fake.close()
        shutil.rmtree(work, ignore_errors=True)
    print("\nsession: %s" % args.session)
    for start in ("cold", "warm"):
        print("\n" + summary(programs, results, start, args.runs))
    print("\nmedian (min–max); × is the ratio to %s's median" % programs[-1].name)


if __name__ == "__main__":
    main()
