"""A private world in which the unmodified client reaches a local fake service.

The client is built with its real service host and knows nothing of tests. This module gives it a
network and mount namespace of its own in which that host (and a second one, for pages of
"another site") resolves to loopback, a throw-away certificate authority is trusted, and an X
display of its own (Xvfb) or the user's display is used. Nothing outside the namespace changes.

Used by the end-to-end tests and by tools/run.sh (through e2e/demo.py).
"""

import ctypes
import fcntl
import os
import shutil
import signal
import subprocess
import sys
import time

# The service host the client was built with (the build setting VELTRANO_SERVICE_HOST).
SERVICE_HOST = os.environ.get("VELTRANO_SERVICE_HOST", "veltrano.example")
OTHER_HOST = "other.example"  # another site: its pages may be framed, its links are external
_NAMESPACE_MARK = "VELTRANO_E2E_IN_NAMESPACE"
_SYSTEM_CA_BUNDLE = "/etc/ssl/certs/ca-certificates.crt"


def require_root():
    if os.geteuid() != 0:
        sys.exit(
            "error: the end-to-end sandbox needs root (it creates a network and mount namespace "
            "and binds port 443); run as root, e.g. under sudo"
        )


def enter_namespace():
    """Re-runs this program inside new network and mount namespaces; returns inside them."""
    if os.environ.pop(_NAMESPACE_MARK, None) == "1":
        return
    require_root()
    env = dict(os.environ, **{_NAMESPACE_MARK: "1"})
    argv = ["unshare", "--mount", "--net", "--", sys.executable, *sys.argv]
    os.execvpe("unshare", argv, env)


def end_with_parent():
    """For a child process (preexec_fn): killed when the test that started it dies, so that a
    test stopped at its timeout leaves no display or client behind."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG; SIGTERM lets Xvfb remove its socket


def _run(*argv, **kwargs):
    return subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, **kwargs)


class Sandbox:
    """Inside the namespace: loopback, name resolution and trust for the service hosts.

    workdir keeps the certificates, the hosts file and the CA bundle that are bound over the
    system's copies (visible only in this mount namespace).
    """

    def __init__(self, workdir, hosts=(SERVICE_HOST, OTHER_HOST)):
        self.workdir = workdir
        self.hosts = tuple(hosts)
        os.makedirs(workdir, exist_ok=True)
        self.cert = os.path.join(workdir, "server.crt")
        self.key = os.path.join(workdir, "server.key")
        self._bring_up_network()
        self._resolve_hosts_to_loopback()
        self._trust_throwaway_ca()

    def _bring_up_network(self):
        _run("ip", "link", "set", "lo", "up")
        # The resolver drops loopback answers while the host has no other configured address
        # (address-config checking), so give it one on a link that leads nowhere.
        _run("ip", "link", "add", "v0", "type", "veth", "peer", "name", "v1")
        _run("ip", "addr", "add", "192.0.2.1/24", "dev", "v0")
        _run("ip", "link", "set", "v0", "up")
        _run("ip", "link", "set", "v1", "up")

    def _resolve_hosts_to_loopback(self):
        path = os.path.join(self.workdir, "hosts")
        with open(path, "w") as f:
            f.write("127.0.0.1 localhost %s\n::1 localhost\n" % " ".join(self.hosts))
        _run("mount", "--bind", path, "/etc/hosts")

    def _trust_throwaway_ca(self):
        w = self.workdir
        ca_key, ca_cert = os.path.join(w, "ca.key"), os.path.join(w, "ca.crt")
        ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
        _run("openssl", "req", "-x509", *ec, "-keyout", ca_key, "-out", ca_cert, "-days", "2",
             "-subj", "/CN=Veltrano throw-away test CA",
             "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign", stderr=subprocess.DEVNULL)
        csr, ext = os.path.join(w, "server.csr"), os.path.join(w, "server.ext")
        with open(ext, "w") as f:
            f.write("subjectAltName=%s\n" % ",".join("DNS:" + h for h in self.hosts))
            f.write("extendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n")
        _run("openssl", "req", *ec, "-keyout", self.key, "-out", csr,
             "-subj", "/CN=" + self.hosts[0], stderr=subprocess.DEVNULL)
        _run("openssl", "x509", "-req", "-in", csr, "-CA", ca_cert, "-CAkey", ca_key,
             "-CAcreateserial", "-out", self.cert, "-days", "2", "-extfile", ext,
             stderr=subprocess.DEVNULL)
        bundle = os.path.join(w, "ca-certificates.crt")
        with open(bundle, "wb") as out:
            with open(_SYSTEM_CA_BUNDLE, "rb") as system:
                out.write(system.read())
            with open(ca_cert, "rb") as ours:
                out.write(b"\n" + ours.read())
        _run("mount", "--bind", bundle, _SYSTEM_CA_BUNDLE)


class Xvfb:
    """A virtual X display of its own.

    The number is reserved here with the X servers' own lock file, created exclusively: Xvfb's
    choice (-displayfd) takes no lock and, in a network namespace of its own, picks :0 again and
    again, replacing the socket file of whatever display :0 already is.
    """

    FIRST_NUMBER = 140

    def __init__(self, size="1280x900"):
        self.display, self._lock = self._reserve_number()
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", self.display, "-nolock", "-displayfd", str(write_end), "-screen", "0",
             size + "x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=end_with_parent)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            if not f.readline().strip():  # Xvfb writes its number once it accepts clients
                self.close()
                raise RuntimeError("Xvfb did not start on " + self.display)

    @classmethod
    def _reserve_number(cls):
        # Runs of this module choose one at a time, so that a lock left behind by a killed run
        # can be cleared without racing another run that is taking the same number.
        with open("/tmp/.veltrano-e2e-display-choice", "a") as choosing:
            fcntl.flock(choosing, fcntl.LOCK_EX)
            for number in range(cls.FIRST_NUMBER, cls.FIRST_NUMBER + 200):
                lock = "/tmp/.X%d-lock" % number
                if os.path.exists("/tmp/.X11-unix/X%d" % number) or not _free_or_stale(lock):
                    continue
                fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
                os.write(fd, b"%10d\n" % os.getpid())
                os.close(fd)
                return ":%d" % number, lock
        raise RuntimeError("no free X display number for Xvfb")

    def close(self):
        self.process.terminate()
        self.process.wait()
        os.unlink(self._lock)


def _free_or_stale(lock):
    """True when no display lock exists, or when its owner has died (and then it is removed)."""
    try:
        with open(lock) as f:
            owner = int(f.read().strip())
    except FileNotFoundError:
        return True
    except (OSError, ValueError):
        return False
    try:
        os.kill(owner, 0)
        return False
    except PermissionError:
        return False  # alive, another user's
    except ProcessLookupError:
        os.unlink(lock)
        return True


class UserDirs:
    """A private HOME with its XDG folders, so that every run has its own profile and handlers.

    With a handler, a fake default application for https, mailto and tel records each URL it is
    given (one a line) in handled.log; without one, no application at all is known, so that
    handing a link over fails.
    """

    def __init__(self, root, session, handler=True):
        self.root = root
        self.session = session
        self.home = os.path.join(root, "home")
        self.data = os.path.join(root, "data")  # the client's user-data folder lives under here
        self.config = os.path.join(root, "config")
        self.cache = os.path.join(root, "cache")
        self.runtime = session.runtime  # one per user and session, as a desktop session has
        self.handled_log = os.path.join(root, "handled.log")
        for d in (self.home, self.data, self.config, self.cache):
            os.makedirs(d, exist_ok=True)
        self.handler = handler
        if handler:
            self._install_recording_handler()
        session.give(root)

    def _install_recording_handler(self):
        script = os.path.join(self.root, "record-url")
        with open(script, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % self.handled_log)
        os.chmod(script, 0o755)
        apps = os.path.join(self.data, "applications")
        os.makedirs(apps, exist_ok=True)
        schemes = ("https", "mailto", "tel")
        with open(os.path.join(apps, "rec.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s %%u\n" % script)
            f.write("MimeType=%s\n" % "".join("x-scheme-handler/%s;" % s for s in schemes))
            f.write("NoDisplay=true\n")
        with open(os.path.join(self.config, "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\n")
            f.write("".join("x-scheme-handler/%s=rec.desktop\n" % s for s in schemes))

    def handled(self):
        """The URLs handed to the default handler so far."""
        try:
            with open(self.handled_log) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def env(self, display=True):
        """The environment a user's session would give the client, and nothing else; without
        the display when `display` is false."""
        if self.handler:
            data_dirs, config_dirs = "/usr/local/share:/usr/share", "/etc/xdg"
        else:
            # The system's folders hidden, so that no application is known, but for the
            # GSettings schemas, without which the web engine's network process cannot start.
            data_dirs = os.path.join(self.root, "system-without-applications")
            config_dirs = os.path.join(self.root, "nowhere")
            if not os.path.isdir(data_dirs):
                os.makedirs(data_dirs)
                os.symlink("/usr/share/glib-2.0", os.path.join(data_dirs, "glib-2.0"))
        env = self.session.env()
        if not display:
            env.pop("DISPLAY", None)
            env.pop("WAYLAND_DISPLAY", None)
        env.update({
            "PATH": "/usr/local/bin:/usr/bin:/bin",
            "HOME": self.home,
            "XDG_DATA_HOME": self.data,
            "XDG_CONFIG_HOME": self.config,
            "XDG_CACHE_HOME": self.cache,
            "XDG_DATA_DIRS": data_dirs,
            "XDG_CONFIG_DIRS": config_dirs,
            "LANG": "C.UTF-8",
        })
        # A sanitizer build's options reach the client as the test run sets them.
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
            if name in os.environ:
                env[name] = self.session.sanitizer_options(os.environ[name])
        return env


def fresh_dir(parent, name):
    path = os.path.join(parent, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def wait_until(predicate, timeout, interval=0.1):
    """Polls predicate until it returns something true; returns that, or None at the timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)

