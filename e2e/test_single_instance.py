"""One client per user and profile, in sessions with a session bus and without, X11 and Wayland:
a second launch hands over to the running client and ends with status 0, while the first keeps
its page and what the user typed into it; on X11 the first window comes to the front, above the
window of a client on another profile (on Wayland the compositor decides); after the first was
killed (SIGKILL, no clean-up) a launch starts normally; launches in the same instant end with
exactly one client."""

import os
import signal

import harness
import sandbox
import service
from harness import PRODUCT_TITLE

FORM = service.Page(service.document("Form", """
<form action="/typed"><input name="field" autofocus style="font-size:24px;width:600px"></form>"""))


def main_window_of(case, client):
    """The client's own main window (another client may share the display)."""
    for wid in case.display.windows_of(client.process.pid):
        if case.display.geometry(wid)[2] >= harness.MAIN_WINDOW_MIN_WIDTH:
            return wid
    return None


def expect_handed_over(case, dirs, what):
    second = case.start_client(dirs)
    case.expect_exit(second, 0, 20, what + ": the second launch ends with status 0")
    case.check(second.stderr() == "", "the second launch writes nothing to standard error", "''",
               repr(second.stderr()[-500:]))


def start_and_type(case, dirs):
    first = case.start_at(FORM, dirs)
    first_window = main_window_of(case, first)
    case.display.key(first_window, "h", "e", "l", "l", "o")
    return first, first_window


def expect_first_kept(case, first, first_window, since):
    case.check_all([
        (first.process.poll() is None, "the first client still runs", "running", "ended"),
        (case.display.windows_of(first.process.pid) == [first_window],
         "it still has its one window", [first_window], case.display.windows_of(first.process.pid)),
        (case.service.mark() == since, "its page was not loaded again", "no request",
         repr(case.service.requests[since:])),
    ])
    case.display.key(first_window, "Return")
    case.expect_request("/typed?field=hello", since, 10,
                        "the text typed before the second launch is still in the page")


def second_launch_raises_first(case):
    dirs = case.user_dirs()
    first, first_window = start_and_type(case, dirs)

    # A client on another profile is a client of its own; its window opens over the first.
    since = case.service.mark()
    other = case.start_client(case.user_dirs("other"))
    case.expect_request("/home", since, 20, "a client on another profile asks for its page")
    other_window = case.expect(lambda: main_window_of(case, other), 20,
                               "a client on another profile starts beside the first",
                               "a main window of its own", lambda: "none")
    case.expect(lambda: case.display.stacking().index(other_window) <
                case.display.stacking().index(first_window), 10,
                "the other profile's window lies over the first", "above",
                lambda: "%s %s %r" % (first_window, other_window, case.display.stacking()))

    since = case.service.mark()
    expect_handed_over(case, dirs, "on the first client's profile")
    case.expect(lambda: case.display.stacking().index(first_window) <
                case.display.stacking().index(other_window), 10,
                "the first client's window is brought to the front", "first above the other",
                lambda: repr(case.display.stacking()))
    case.look("single-instance-raised")
    expect_first_kept(case, first, first_window, since)


def second_launch_hands_over(case):
    """Where the compositor alone decides which window gets the focus (Wayland), the hand-over
    and what the first client keeps."""
    dirs = case.user_dirs()
    first, first_window = start_and_type(case, dirs)
    since = case.service.mark()
    expect_handed_over(case, dirs, "on the first client's profile")
    expect_first_kept(case, first, first_window, since)


def after_kill_a_launch_starts(case):
    dirs = case.user_dirs()
    first = case.start_at(FORM, dirs)
    first.process.send_signal(signal.SIGKILL)
    first.process.wait()
    lock = os.path.join(dirs.data, "com.veltrano.desktop", "instance.lock")
    case.check(os.path.exists(lock), "the killed client left its lock file behind", lock, "none")
    since = case.service.mark()
    second = case.start_client(dirs)
    case.expect_request("/home", since, 30, "a launch after the kill asks for /home")
    case.expect_title(second, PRODUCT_TITLE, 10, "and shows the service's page")


def launches_in_the_same_instant(case):
    case.service.pages["/home"] = FORM
    dirs = case.user_dirs()
    clients = [case.start_client(dirs) for _ in range(3)]
    ended = case.expect(lambda: [c for c in clients if c.process.poll() is not None]
                        if sum(c.process.poll() is not None for c in clients) == 2 else None,
                        30, "all launches but one end", "2 of 3 ended",
                        lambda: repr([c.process.poll() for c in clients]))
    running = [c for c in clients if c not in ended]
    case.check_all([(c.process.returncode == 0, "a launch that found the client ended with 0", 0,
                     c.process.returncode) for c in ended])
    case.expect(lambda: main_window_of(case, running[0]), 20, "the one left shows its window",
                "a main window", lambda: "none")
    case.expect_stays(lambda: len(case.main_windows()) == 1, 1, "exactly one main window is open",
                      "1", lambda: repr(case.main_windows()))


if __name__ == "__main__":
    harness.main({
        "second_launch_raises_first": second_launch_raises_first,
        "second_launch_hands_over": second_launch_hands_over,
        "after_kill_a_launch_starts": after_kill_a_launch_starts,
        "launches_in_the_same_instant": launches_in_the_same_instant,
    })
