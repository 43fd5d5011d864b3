"""What every end-to-end test of the client shares: a scenario (`Case`) in a namespace of its own
with a fake service, a desktop session of its own (display server, session bus, an ordinary
user) and private user folders; the client started as a user would start it; and checks that say
what was expected and what was seen.

A test file defines scenarios as functions taking a Case and calls main() with them; ctest runs
one scenario per test and session kind:

    test_x.py SCENARIO --client PATH --runs DIR --screenshots DIR [--session KIND]
"""

import argparse
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

import processes
import sandbox
import service as fake_service
import session as desktop_session

PRODUCT_TITLE = "Veltrano"
CONNECTING_TITLE = "正在连接… · Veltrano"
CONFIRM_TITLE = "打开外部链接"
# For this long after the confirmation appears its OK cannot be chosen (Cancel has the focus and
# is the default): keys meant for the page do not answer it.
CONFIRM_OK_DELAY = 0.5
MAIN_WINDOW_MIN_WIDTH = 800  # dialogs are narrower than the main window can ever be
# Where dialogs are moved to (screen position): clear of the menu bar and the middle of the page.
DIALOG_PLACE = (720, 600)
MENU_POPUP_TITLE = "veltrano"  # GTK names a menu's popup window after the program
# Where the menu bar's menus are in the main window, and each item's distance from the top of its
# popup (GTK 4 with its default theme; the popup opens under the menu's label).
MENUS = {
    "页面": ((20, 13), {"首页": 23, "返回": 53, "刷新 / 重新连接": 83, "在浏览器打开": 126,
                      "退出": 169}),
    "帮助": ((63, 13), {"关于Veltrano": 23}),
}


class Failure(Exception):
    pass


class Client:
    """One run of the client executable with a user's environment."""

    def __init__(self, case, path, dirs, display):
        self.case = case
        self.dirs = dirs
        # Beside the user's folders in the build tree, where it stays after the run.
        self.stderr_path = os.path.join(case.work, os.path.basename(dirs.root) + "-stderr-%d.txt"
                                        % case.next_run())
        self._stderr = open(self.stderr_path, "w")
        self.process = subprocess.Popen([path], env=dirs.env(display), stdin=subprocess.DEVNULL,
                                        stdout=self._stderr, stderr=self._stderr, cwd=dirs.home,
                                        preexec_fn=sandbox.end_with_parent,
                                        **case.session.as_user())

    def main_window(self):
        """The id of the client's main window, or None while it is not shown."""
        for wid, _, width, _ in self.case.display.windows():
            if width >= MAIN_WINDOW_MIN_WIDTH:
                return wid
        return None

    def title(self):
        wid = self.main_window()
        return self.case.display.title(wid) if wid else None

    def dialogs(self, title=None):
        """Visible dialogs (windows narrower than the main window, but for menu popups),
        optionally by exact title."""
        return [(wid, t) for wid, t, width, _ in self.case.display.windows()
                if width < MAIN_WINDOW_MIN_WIDTH and t != MENU_POPUP_TITLE and
                (title is None or t == title)]

    def choose(self, menu, item):
        """Chooses a menu item with the mouse."""
        (x, y), items = MENUS[menu]
        wid = self.main_window()
        left, top, _, _ = self.case.display.geometry(wid)
        self.case.display.click_screen(left + x, top + y)
        popup = self.case.expect(
            lambda: [w for w, t, _, _ in self.case.display.windows() if t == MENU_POPUP_TITLE],
            3, "the menu %s opens" % menu, "a menu popup", lambda: "none")[0]
        px, py, _, _ = self.case.display.geometry(popup)
        self.case.display.click_screen(px + 50, py + items[item])

    def wait_exit(self, timeout):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def stderr(self):
        if not self._stderr.closed:
            self._stderr.flush()
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            if self.wait_exit(5) is None:
                self.process.kill()
                self.process.wait()
        self._stderr.close()


class Case:
    """One scenario's world: namespace, fake service, display, and the clients it started."""

    def __init__(self, name, client_path, runs_dir, screenshots_dir,
                 session_kind=desktop_session.DEFAULT_KIND, fake=True):
        self.name = name
        self.session_kind = session_kind
        if session_kind != desktop_session.DEFAULT_KIND:
            name = "%s.%s" % (name, session_kind)  # its screenshots and runs apart
        self.work = sandbox.fresh_dir(runs_dir, name)
        self.screenshots = screenshots_dir
        os.makedirs(self.screenshots, exist_ok=True)
        self.shot_prefix = "" if session_kind == desktop_session.DEFAULT_KIND else (
            session_kind + "-")
        stale = self.shot_path("FAILED-%s" % self.name)
        if os.path.exists(stale):
            os.unlink(stale)
        self._runs = 0
        self._clients = []
        self._dialog_seen = 0.0
        self.sandbox = sandbox.Sandbox(os.path.join(self.work, "tls"))
        # Without the fake, the scenario serves the service host itself (a real application).
        self.service = fake_service.Service(self.sandbox.cert, self.sandbox.key) if fake else None
        self.session = desktop_session.Session(session_kind)
        self.display = self.session.display
        self.sandbox_expected = desktop_session.sandbox_expected()
        # The session's user reaches the program and its own folders through short binds.
        self.client_path = os.path.join(
            self.session.reach(os.path.dirname(client_path), "program"),
            os.path.basename(client_path))
        self.user_work = self.session.reach(self.work, "work")

    def next_run(self):
        self._runs += 1
        return self._runs

    def user_dirs(self, name="user", handler=True):
        return sandbox.UserDirs(sandbox.fresh_dir(self.user_work, name), self.session,
                                handler=handler)

    def start_client(self, dirs=None, display=True):
        client = Client(self, self.client_path, dirs or self.user_dirs(), display)
        self._clients.append(client)
        return client

    def close(self):
        for client in self._clients:
            client.stop()
        self.session.close()
        if self.service:
            self.service.close()

    # --- checks ------------------------------------------------------------------------------

    def ok(self, what):
        print("ok: " + what, flush=True)

    def fail(self, what, expected, seen):
        shot = self.screenshot("FAILED-%s" % self.name)
        raise Failure("%s\n  expected: %s\n  seen:     %s\n  screenshot: %s"
                      % (what, expected, seen, shot))

    def check(self, condition, what, expected, seen):
        if not condition:
            self.fail(what, expected, seen)
        self.ok(what)

    def check_all(self, checks):
        """Several checks of one observation, all reported before failing on any."""
        failed = [c for c in checks if not c[0]]
        for condition, what, expected, seen in checks:
            print("%s: %s" % ("ok" if condition else "FAILED", what), flush=True)
        if failed:
            self.fail("; ".join(c[1] for c in failed),
                      "; ".join(str(c[2]) for c in failed), "; ".join(str(c[3]) for c in failed))

    def expect(self, predicate, timeout, what, expected, seen):
        """Waits up to timeout seconds for predicate; seen() describes the state on failure."""
        value = sandbox.wait_until(predicate, timeout)
        if not value:
            self.fail(what, expected, seen())
        self.ok(what)
        return value

    def expect_title(self, client, title, timeout, what):
        return self.expect(lambda: client.title() == title, timeout, what,
                           "main window titled %r" % title, lambda: repr(client.title()))

    def expect_stays(self, predicate, duration, what, expected, seen):
        """Checks that predicate holds throughout duration seconds."""
        deadline = time.monotonic() + duration
        while time.monotonic() < deadline:
            if not predicate():
                self.fail(what, expected, seen())
            time.sleep(0.2)
        self.ok(what)

    def expect_dialog(self, client, title, timeout, what):
        """Waits for exactly one dialog with the title; returns its window id."""
        found = self.expect(lambda: client.dialogs(title), timeout, what,
                            "a dialog titled %r" % title, lambda: repr(client.dialogs()))
        self._dialog_seen = time.monotonic()
        self.check(len(found) == 1, "only one %r dialog is open" % title, "1",
                   repr(client.dialogs()))
        # With no window manager the dialog opens at the top left, over the menu bar; put it
        # where it covers neither the menus nor the middle of the page. Sway centres it.
        if not self.session.wayland:
            self.display.move(found[0][0], *DIALOG_PLACE)
        return found[0][0]

    def choose_ok(self, wid):
        """Chooses OK in the confirmation, as a user does who has read it: past the delay, the
        next button after the focused Cancel."""
        time.sleep(max(0.0, self._dialog_seen + CONFIRM_OK_DELAY + 0.2 - time.monotonic()))
        self.display.key(wid, "Tab", "Return")

    def expect_request(self, path, since, timeout, what, host=sandbox.SERVICE_HOST):
        return self.expect(lambda: self.service.seen(path, host, since), timeout, what,
                           "a request for %s%s" % (host, path),
                           lambda: repr(self.service.requests[since:]))[0]

    def expect_exit(self, client, status, timeout, what):
        seen = client.wait_exit(timeout)
        self.check(seen == status, what, "exit status %s" % status,
                   "still running" if seen is None else "exit status %s" % seen)

    # --- the screen --------------------------------------------------------------------------

    def shot_path(self, name):
        return os.path.join(self.screenshots, self.shot_prefix + name + ".png")

    def screenshot(self, name):
        path = self.shot_path(name)
        try:
            self.display.screenshot(path)
        except Exception as error:  # a failing screenshot must not hide the failure itself
            return "none (%s)" % error
        return path

    def look(self, name):
        """A screenshot kept under the screenshots folder, with its pixels."""
        path = self.shot_path(name)
        return self.display.screenshot(path)

    def look_dialog(self, name, wid):
        """A screenshot of a dialog window alone, once it has had time to paint."""
        time.sleep(0.5)
        path = self.shot_path(name)
        self.display.screenshot(path, wid)
        print("   (screenshot of the dialog: %s)" % path)

    def expect_painted(self, name, colors, timeout, what):
        """Waits until each colour covers at least its number of pixels; keeps the screenshot."""
        state = {}

        def painted():
            image = self.look(name)
            state["counts"] = {c: image.count(c) for c in colors}
            return image if all(state["counts"][c] >= n for c, n in colors.items()) else None

        return self.expect(painted, timeout, what,
                           ", ".join("%s on >= %d pixels" % item for item in colors.items()),
                           lambda: repr(state.get("counts")))

    def locate(self, color, name, timeout=5):
        """The middle of the area painted in color (a band, the recovery button), once painted."""
        box = sandbox.wait_until(lambda: self.look(name).bounds(color), timeout)
        if box is None:
            self.fail("find %s on the screen" % color, "%s painted" % color, "not painted")
        return (box[0] + box[2]) // 2, (box[1] + box[3]) // 2

    def click_color(self, color, name):
        self.display.click_screen(*self.locate(color, name))

    def main_windows(self):
        return [w for w in self.display.windows() if w[2] >= MAIN_WINDOW_MIN_WIDTH]

    def start_at(self, page, dirs=None):
        """Starts the client with `page` as the service's home and waits until it has loaded."""
        self.service.pages["/home"] = page
        since = self.service.mark()
        client = self.start_client(dirs)
        # The window opens with the product title, and shows the connecting title only from the
        # navigation's start, which precedes the request.
        self.expect_request("/home", since, 20, "the client asked the service for /home")
        self.expect_title(client, PRODUCT_TITLE, 10, "the service's home page loaded")
        self.expect_sandboxed(client)
        return client

    def expect_sandboxed(self, client):
        """Where the engine's sandbox can run, each web process of the client runs inside it."""
        web = self.expect(lambda: processes.web_processes(processes.tree(client.process.pid)), 5,
                          "the client has a web process", "a WebKitWebProcess below the client",
                          lambda: "none")
        outside = [pid for pid in web if "bwrap" not in processes.ancestors(pid,
                                                                             client.process.pid)]
        if self.sandbox_expected:
            self.check(not outside, "every web process runs inside the engine's sandbox (bwrap)",
                       "a bwrap process between the client and each web process",
                       "outside: %r" % outside)
        else:
            print("   (the engine's sandbox cannot run on this machine; web processes %s)"
                  % ("outside it" if outside else "inside bwrap"))



@contextlib.contextmanager
def benchmark_case(name, client):
    """A scenario for a benchmark: root and a namespace of its own, the client at its absolute
    path, run data in a scratch folder that goes with the case."""
    sandbox.require_root()
    client_path = os.path.abspath(client)
    sandbox.enter_namespace()
    work = tempfile.mkdtemp(prefix="veltrano-%s-" % name)
    case = Case(name, client_path, work, os.path.join(work, "shots"))
    try:
        yield case
    finally:
        case.close()
        shutil.rmtree(work, ignore_errors=True)

def main(scenarios, fake_service=True):
    """Runs the scenario named on the command line; without the fake service when the scenarios
    serve the service host themselves."""
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(scenarios))
    parser.add_argument("--client", required=True, help="the client executable")
    parser.add_argument("--runs", required=True, help="folder for each scenario's run data")
    parser.add_argument("--screenshots", required=True, help="folder for the screenshots")
    parser.add_argument("--session", choices=desktop_session.KINDS,
                        default=desktop_session.DEFAULT_KIND,
                        help="the kind of desktop session the client runs in")
    args = parser.parse_args()
    sandbox.require_root()
    search = os.environ.get("PATH", "/usr/bin:/bin") + ":/usr/sbin:/sbin"
    display_tools = (("sway", "swaymsg", "grim", "wtype") if args.session.startswith("wayland")
                     else ("Xvfb", "xdotool", "import"))
    for tool in display_tools + ("convert", "openssl", "unshare", "ip", "mount", "dbus-daemon"):
        if not shutil.which(tool, path=search):
            sys.exit("error: %s is missing (install the packages of tools/test.sh)" % tool)
    if not os.access(args.client, os.X_OK):
        sys.exit("error: no client executable at " + args.client)
    sandbox.enter_namespace()
    case = Case(args.scenario, os.path.abspath(args.client), os.path.abspath(args.runs),
                os.path.abspath(args.screenshots), args.session, fake=fake_service)
    status = 0
    try:
        print("== %s (session: %s)" % (args.scenario, args.session), flush=True)
        scenarios[args.scenario](case)
        print("PASS %s" % args.scenario)
    except Failure as failure:
        print("FAIL: %s" % failure)
        status = 1
    except Exception:
        traceback.print_exc()
        case.screenshot("FAILED-%s" % case.name)
        status = 1
    finally:
        for client in case._clients if status else ():
            print("-- client stderr (%s):\n%s" % (client.stderr_path, client.stderr()[-3000:]))
        case.close()
    sys.exit(status)
