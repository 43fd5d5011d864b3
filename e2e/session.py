"""The desktop session a client runs in, as users have them: a display server (X11 through Xvfb,
or Wayland through sway's headless backend), a session bus or none, and an ordinary user.

Every session has a runtime folder of its own as short as a real one (`/run/user/<uid>`): the web
engine's sandbox puts Unix sockets there, whose paths may not exceed 107 bytes. The user is
Debian's `nobody`, which every machine has; the test's folders and the program under test are
bound at short paths below the session's folder, which that user can reach wherever the checkout
lies (a home folder that only its owner may enter, a deep path).

Kinds: x11-bus (the default), x11, wayland-bus, wayland.
"""

import json
import os
import pwd
import shutil
import subprocess
import tempfile

import sandbox
import wldisplay
import xdisplay

KINDS = ("x11-bus", "x11", "wayland-bus", "wayland")
DEFAULT_KIND = "x11-bus"
USER = "nobody"
SCREEN = (1280, 900)


def sandbox_expected():
    """Whether the web engine's sandbox (bubblewrap) can run here as the session's user: then
    every web process must run inside it."""
    if not shutil.which("bwrap"):
        return False
    user = pwd.getpwnam(USER)
    probe = subprocess.run(["bwrap", "--ro-bind", "/", "/", "--unshare-user", "--unshare-pid",
                            "--", "true"], user=user.pw_uid, group=user.pw_gid, extra_groups=[],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return probe.returncode == 0


class Session:
    """One kind of session, for the programs of one scenario. Call inside the test's mount
    namespace (the binds are private to it)."""

    def __init__(self, kind=DEFAULT_KIND):
        if kind not in KINDS:
            raise ValueError("unknown session kind %r (one of %s)" % (kind, ", ".join(KINDS)))
        self.kind = kind
        self.wayland = kind.startswith("wayland")
        user = pwd.getpwnam(USER)
        self.uid, self.gid = user.pw_uid, user.pw_gid
        self.root = tempfile.mkdtemp(prefix="veltrano-", dir="/tmp")
        os.chmod(self.root, 0o755)
        self.runtime = self.own_folder("run", 0o700)
        self._binds = []
        self._processes = []
        self.bus_address = None
        self.x11 = None
        try:
            if kind.endswith("-bus"):
                self._start_bus()
            if self.wayland:
                self.display = wldisplay.Display(self._start_sway(), self)
            else:
                self.x11 = sandbox.Xvfb("%dx%d" % SCREEN)
                self.display = xdisplay.Display(self.x11.display)
        except BaseException:
            self.close()
            raise

    # --- the user and its folders -----------------------------------------------------------

    def as_user(self):
        """Popen arguments that run a program as the session's user."""
        return {"user": self.uid, "group": self.gid, "extra_groups": []}

    def own_folder(self, name, mode=0o755):
        path = os.path.join(self.root, name)
        os.makedirs(path, exist_ok=True)
        os.chown(path, self.uid, self.gid)
        os.chmod(path, mode)
        return path

    def give(self, path):
        """Hands a folder and everything in it to the session's user."""
        for folder, dirs, files in os.walk(path):
            for name in [folder] + [os.path.join(folder, n) for n in dirs + files]:
                os.lchown(name, self.uid, self.gid)

    def reach(self, folder, name):
        """The folder, bound at a short path that the session's user can reach."""
        target = os.path.join(self.root, name)
        os.makedirs(target, exist_ok=True)
        subprocess.run(["mount", "--bind", folder, target], check=True)
        self._binds.append(target)
        return target

    def sanitizer_options(self, options):
        """A sanitizer's options with the files they name copied where the user can read them
        (once per session)."""
        parts = []
        for part in options.split(":"):
            name, _, value = part.partition("=")
            if name == "suppressions" and value:
                copy = os.path.join(self.root, "suppressions-" + os.path.basename(value))
                if not os.path.exists(copy):
                    shutil.copyfile(value, copy)
                    os.chmod(copy, 0o644)
                part = "suppressions=" + copy
            parts.append(part)
        return ":".join(parts)

    def env(self):
        """What the session gives every program in it: its display, runtime folder and bus."""
        env = {"XDG_RUNTIME_DIR": self.runtime}
        env.update(self.display.env_for_clients())
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        return env

    # --- the servers --------------------------------------------------------------------------

    def _spawn(self, argv, env, log_name):
        log = open(os.path.join(self.root, log_name), "w")
        process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=log, cwd=self.root, preexec_fn=sandbox.end_with_parent,
                                   **self.as_user())
        log.close()
        self._processes.append(process)
        return process

    def _user_env(self):
        return {"PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": self.root,
                "XDG_RUNTIME_DIR": self.runtime, "LANG": "C.UTF-8"}

    def _start_bus(self):
        # As a desktop session starts it: the bus in the runtime folder, named in the session.
        path = os.path.join(self.runtime, "bus")
        self._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                     "--address=unix:path=" + path], self._user_env(), "dbus.log")
        if not sandbox.wait_until(lambda: os.path.exists(path), 10):
            raise RuntimeError("the session bus did not start: " + self._log("dbus.log"))
        self.bus_address = "unix:path=" + path

    def _start_sway(self):
        config = os.path.join(self.root, "sway.conf")
        with open(config, "w") as f:
            f.write("output HEADLESS-1 resolution %dx%d\n" % SCREEN)
            f.write("default_border none\ndefault_floating_border none\n")
            f.write("focus_on_window_activation focus\n")
        env = dict(self._user_env(), WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                   WLR_RENDERER="pixman")
        process = self._spawn(["sway", "-c", config], env, "sway.log")

        def ready():
            if process.poll() is not None:
                raise RuntimeError("sway ended: " + self._log("sway.log"))
            names = os.listdir(self.runtime)
            sockets = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            return (sockets[0], os.path.join(self.runtime, ipc[0])) if sockets and ipc else None

        found = sandbox.wait_until(ready, 10)
        if not found:
            raise RuntimeError("sway did not start: " + self._log("sway.log"))
        return found

    def _log(self, name):
        try:
            with open(os.path.join(self.root, name), errors="replace") as f:
                return f.read()[-2000:]
        except OSError:
            return "(no log)"

    def swaymsg(self, *args):
        result = subprocess.run(["swaymsg", "-s", self.display.ipc, *args], capture_output=True,
                                text=True, env=self._user_env(), **self.as_user())
        if result.returncode != 0:
            raise RuntimeError("swaymsg %s: %s" % (" ".join(args), result.stderr.strip()))
        return json.loads(result.stdout) if result.stdout.strip() else None

    def pids(self):
        """The session's own servers."""
        return {p.pid for p in self._processes} | ({self.x11.process.pid} if self.x11 else set())

    def run_as_user(self, argv, **kwargs):
        env = dict(self._user_env(), **self.display.env_for_clients())
        return subprocess.run(argv, env=env, **self.as_user(), **kwargs)

    def close(self):
        if self.x11:
            self.x11.close()
        for process in reversed(self._processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        for target in reversed(self._binds):
            subprocess.run(["umount", "--lazy", target], check=False)
        # Never through a bind that is still there: it leads into the build tree.
        if not any(os.path.ismount(target) for target in self._binds):
            shutil.rmtree(self.root, ignore_errors=True)
