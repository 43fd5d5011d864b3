"""A program's processes and their memory, as /proc shows them."""

import os
import time


def descendants(root, exclude):
    """Every process below root, but for the subtrees of `exclude`."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            continue  # ended meanwhile
        children.setdefault(ppid, []).append(int(entry))
    found, todo = [], [p for p in children.get(root, []) if p not in exclude]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(p for p in children.get(pid, []) if p not in exclude)
    return found


def ancestors(pid, stop):
    """The names (comm) of the processes above pid, up to but not including stop."""
    names = []
    while True:
        try:
            with open("/proc/%d/stat" % pid) as f:
                pid = int(f.read().rsplit(")", 1)[1].split()[1])
            if pid in (stop, 0, 1):
                return names
            with open("/proc/%d/comm" % pid) as f:
                names.append(f.read().strip())
        except OSError:
            return names  # ended meanwhile


def tree(root):
    """The process and every process below it."""
    return [root] + descendants(root, ())


def web_processes(pids):
    """Those of the processes that are WebKit web processes."""
    found = []
    for pid in pids:
        try:
            with open("/proc/%d/comm" % pid) as f:
                if f.read().startswith("WebKitWebProces"):  # the name, cut to 15 bytes
                    found.append(pid)
        except OSError:
            pass  # ended meanwhile
    return found


def age_seconds(pid):
    """How long ago the process started, or None once it has ended."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            started = int(f.read().rsplit(")", 1)[1].split()[19])
        with open("/proc/uptime") as f:
            uptime = float(f.read().split()[0])
    except OSError:
        return None
    return uptime - started / os.sysconf("SC_CLK_TCK")


def settled_web_processes(root, age=2.0):
    """The web processes below root once each has run for `age` seconds: the engine starts
    spare ones after a load, and one killed before it has told the engine its pid takes the
    whole program with it, which no test means to provoke."""
    while True:
        web = web_processes(descendants(root, exclude=()))
        young = [a for a in map(age_seconds, web) if a is not None and a < age]
        if not young:
            return web
        time.sleep(age - min(young))


def pss_kib(pids):
    """(PSS, anonymous PSS) in KiB over the processes."""
    pss = anon = 0
    for pid in pids:
        try:
            with open("/proc/%d/smaps_rollup" % pid) as f:
                for line in f:
                    if line.startswith("Pss:"):
                        pss += int(line.split()[1])
                    elif line.startswith("Pss_Anon:"):
                        anon += int(line.split()[1])
        except OSError:
            pass
    return pss, anon
