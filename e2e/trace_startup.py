"""Where the client's start-up time goes: which process starts when, and when each reaches the
display, the GL driver (and its LLVM), the fonts and the service, relative to the client's exec,
each attempt to autolaunch a session bus (in a session without one); and when the service's /home
is painted. A diagnostic for start-up work, not a test.

    trace_startup.py --client PATH --paint-watch PATH [--warm] [--keep FILE]

Runs the client once (with --warm: a second time with the same profile and caches, and traces
that start) in the sandbox of the end-to-end tests against the demo service, in an X11 session of
the tests' kinds (--session: with a bus or without) as an ordinary user, under strace (execve, connect and openat of every process and thread). A seccomp
filter stops the processes only at those calls, so the times come within some tens of ms of the
benchmark's; their order is what counts.
Needs root; installs strace when it is missing.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sandbox  # noqa: E402
import service  # noqa: E402
import session as desktop_session  # noqa: E402
from bench_startup import PaintWatch  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TRACE_SECONDS = 8
LINE = re.compile(r"^(\d+)\s+(\d+\.\d+)\s+(?:<\.\.\. )?(\w+)[( ](.*)$")
CHILD = re.compile(r"= (\d+)$")
# The first time a process opens a file that matches: (what it means, pattern).
OPENS = [
    ("loads the GL driver", re.compile(r'"[^"]*/dri/[^"]*_dri\.so"')),
    ("loads LLVM for the GL driver", re.compile(r'"[^"]*libLLVM[^"]*\.so[^"]*"')),
    ("loads GTK's EGL/GLX", re.compile(r'"[^"]*lib(EGL|GLX)[^"]*\.so[^"]*"')),
    ("opens a font", re.compile(r'"[^"]*\.(ttf|ttc|otf)"')),
    ("opens the icon theme", re.compile(r'"[^"]*/icons/[^"]*index\.theme"')),
    ("opens the profile", re.compile(r'"[^"]*webview-profile[^"]*"')),
]
CONNECTS = [
    ("connects to the X server", re.compile(r'"[^"]*\.X11-unix/[^"]*"')),
    ("connects to D-Bus", re.compile(r'"[^"]*bus[^"]*"')),
    ("connects to the service", re.compile(r"htons\(443\)")),
]


def events(trace_path):
    """(time, pid, what) of the first occurrence per process of each kind of event."""
    seen, found, names, starting = set(), [], {}, {}
    with open(trace_path, errors="replace") as f:
        for line in f:
            match = LINE.match(line)
            if not match:
                continue
            pid, when, call, rest = int(match[1]), float(match[2]), match[3], match[4]
            if call in ("clone", "clone3", "fork", "vfork"):
                child = CHILD.search(rest)
                if child:  # a thread or a fork: the parent's name until it runs a program
                    names.setdefault(int(child[1]), names.get(pid, "?"))
                continue
            if call == "execve":
                if "dbus-launch" in rest and (pid, "autolaunch") not in seen:
                    # GLib's session-bus autolaunch: a fork of the whole process, made when no
                    # session bus is set (as in this sandbox, unlike a desktop session).
                    seen.add((pid, "autolaunch"))
                    found.append((when, pid, "tries to autolaunch a session bus (dbus-launch)"))
                if '"' in rest:
                    starting[pid] = (when, os.path.basename(rest.split('"')[1]))
                if rest.rstrip().endswith("= 0") and pid in starting:  # not a failed attempt
                    when, program = starting.pop(pid)
                    names[pid] = program
                    found.append((when, pid, "exec " + program))
                continue
            if re.search(r"= -1 E", rest):
                continue  # a failed attempt (one interrupted by another thread counts as made)
            table = OPENS if call == "openat" else CONNECTS if call == "connect" else ()
            for what, pattern in table:
                hit = pattern.search(rest)
                if hit and (pid, what) not in seen:
                    seen.add((pid, what))
                    found.append((when, pid, "%s (%s)" % (what, os.path.basename(
                        hit.group(0).strip('"')))))
    return found, names


def main():
    parser = argparse.ArgumentParser(description="a timeline of the client's start-up")
    parser.add_argument("--client", required=True)
    parser.add_argument("--paint-watch", required=True, help="paint_watch, built")
    parser.add_argument("--warm", action="store_true", help="trace a second start")
    parser.add_argument("--keep", help="also keep strace's output in this file")
    parser.add_argument("--session", choices=("x11-bus", "x11"), default="x11-bus")
    args = parser.parse_args()
    sandbox.require_root()
    if not shutil.which("strace"):
        subprocess.run([os.path.join(ROOT, "tools", "install_packages.sh"), "strace"], check=True)
    sandbox.enter_namespace()
    work = tempfile.mkdtemp(prefix="veltrano-trace-")
    os.chmod(work, 0o755)  # the session's user goes through it to its folders
    box = sandbox.Sandbox(os.path.join(work, "tls"))
    fake = service.Service(box.cert, box.key)
    session = desktop_session.Session(args.session)
    dirs = sandbox.UserDirs(sandbox.fresh_dir(session.reach(work, "work"), "user"), session)
    client = os.path.abspath(args.client)
    client = os.path.join(session.reach(os.path.dirname(client), "client"),
                          os.path.basename(client))
    trace = os.path.join(work, "strace.txt")
    try:
        if args.warm:
            first = subprocess.Popen([client], env=dirs.env(), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, **session.as_user())
            time.sleep(TRACE_SECONDS)
            first.terminate()
            first.wait()
        watch = PaintWatch(os.path.abspath(args.paint_watch), session, TRACE_SECONDS)
        clock_offset = time.time() - time.monotonic()  # strace stamps wall-clock time
        traced = subprocess.Popen(
            ["strace", "-f", "--seccomp-bpf", "-ttt", "-qq", "-e",
             "trace=execve,connect,openat,clone,clone3,fork,vfork", "-e", "signal=none", "-s", "200",
             "-u", desktop_session.USER, "-o", trace, client],
            env=dirs.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        painted = watch.wait()
        time.sleep(2)
        # The client and its processes end; strace follows them out.
        os.killpg(traced.pid, signal.SIGTERM)
        try:
            traced.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(traced.pid, signal.SIGKILL)
            traced.wait()
    finally:
        session.close()
        fake.close()
    found, names = events(trace)
    if args.keep:
        shutil.copy(trace, args.keep)
    shutil.rmtree(work, ignore_errors=True)
    if not found:
        sys.exit("error: strace recorded nothing")
    start = found[0][0]
    if painted is not None:
        found.append((painted + clock_offset, 0, "/home painted (paint_watch)"))
    print("%s start of %s, seconds after its exec (under strace):" % (
        "warm" if args.warm else "cold", os.path.basename(client)))
    for when, pid, what in sorted(found):
        print("%7.3f  %-22s %s" % (when - start, names.get(pid, "") if pid else "", what))


if __name__ == "__main__":
    main()
