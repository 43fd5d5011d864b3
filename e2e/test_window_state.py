"""The window as the user left it: resized, moved (X11 lets a program place its window) and
zoomed to 125 %, closed, started again, the client opens at that size, place and zoom; a state
file that is empty, truncated, damaged, names a size of 10 x 10 or 100000 x 100000 or a place off
the screen gives the compiled-in size at the place the system gives without a word; and a profile
folder the client cannot write to costs the state only (the client runs, shows nothing, ends with
0). Xvfb runs no window manager: windows open at the screen's corner, and none can be maximised."""

import os
import stat

import harness
import service

# A band of a known width: at 125 % it covers a quarter more of the screen.
BAND = "#3a7d44"
PAGE = service.Page(service.document("Sized", """
<div style="width:400px;height:200px;background:%s"></div>""" % BAND))
WIDTH, HEIGHT = 1280, 840  # the compiled-in inner size


def state_file(dirs):
    return os.path.join(dirs.data, "com.veltrano.desktop", "window-state")


def inner_size(case, client):
    """The web view's size: the window less its menu bar, as the client measures it."""
    _, _, width, height = case.display.geometry(client.main_window())
    return width, height - MENU_BAR[0]


MENU_BAR = [0]


def start(case, dirs):
    client = case.start_at(PAGE, dirs)
    case.expect(client.main_window, 10, "the main window is shown", "a window", lambda: "none")
    return client


def band_width(case, name):
    box = case.expect(lambda: case.look(name).bounds(BAND), 10, "the page's band is painted",
                      "the band on the screen", lambda: "not painted")
    return box[2] - box[0] + 1


def close(case, client):
    case.display.close(client.main_window())
    case.expect_exit(client, 0, 10, "closing the window ends the client with status 0")


def resized_and_zoomed_is_kept(case):
    dirs = case.user_dirs()
    first = start(case, dirs)
    _, _, _, height = case.display.geometry(first.main_window())
    MENU_BAR[0] = height - HEIGHT
    case.check(inner_size(case, first) == (WIDTH, HEIGHT), "a first start opens at 1280 x 840",
               (WIDTH, HEIGHT), inner_size(case, first))
    plain = band_width(case, "window-state-100")
    case.display.resize(first.main_window(), 1000, 700 + MENU_BAR[0])
    case.display.move(first.main_window(), 200, 30)
    case.display.key(first.main_window(), "ctrl+plus", "ctrl+plus")  # 110 %, then 125 %
    case.expect(lambda: band_width(case, "window-state-125") == plain * 5 // 4, 10,
                "Ctrl and plus twice zoom the page to 125 %", plain * 5 // 4,
                lambda: band_width(case, "window-state-125"))
    close(case, first)
    kept = open(state_file(dirs)).read()
    case.check("size 1000 700\n" in kept and "position 200 30\n" in kept and "zoom 1.25\n" in kept,
               "the size, place and zoom are kept in the profile folder",
               "size 1000 700, position 200 30, zoom 1.25", repr(kept))

    second = start(case, dirs)
    case.expect(lambda: inner_size(case, second) == (1000, 700), 10,
                "the next start opens at the size the window had", (1000, 700),
                lambda: inner_size(case, second))
    case.expect(lambda: case.display.geometry(second.main_window())[:2] == (200, 30), 10,
                "and where it was", (200, 30),
                lambda: case.display.geometry(second.main_window())[:2])
    case.expect(lambda: band_width(case, "window-state-again") == plain * 5 // 4, 10,
                "and at 125 %", plain * 5 // 4, lambda: band_width(case, "window-state-again"))
    close(case, second)


DAMAGED = {
    "empty": "",
    "truncated": "veltrano-window-state 1\nsize 1000 700\nmaxim",
    "damaged": "veltrano-window-state 1\nsize 1000 seven hundred\nmaximised 0\nzoom 1\nend\n",
    "10 x 10": "veltrano-window-state 1\nsize 10 10\nmaximised 0\nzoom 1\nend\n",
    "100000 x 100000": "veltrano-window-state 1\nsize 100000 100000\nmaximised 0\nzoom 1\nend\n",
    "off the screen": "veltrano-window-state 1\nsize 1000 700\nmaximised 0\nposition 5000 5000\n"
                      "zoom 1\nend\n",
}


def damaged_files_give_the_defaults(case):
    for name, text in DAMAGED.items():
        dirs = case.user_dirs(name.replace(" ", ""))
        os.makedirs(os.path.dirname(state_file(dirs)))
        with open(state_file(dirs), "w") as f:
            f.write(text)
        case.session.give(dirs.root)
        client = start(case, dirs)
        left, top, width, height = case.display.geometry(client.main_window())
        # The window is the web view's 1280 x 840 and the menu bar's height, where the system
        # puts it (without a window manager: the screen's corner).
        if name == "off the screen":
            case.check((left, top) == (0, 0), "a state file that places the window off the screen:"
                       " the system places it", (0, 0), (left, top))
        else:
            case.check(width == WIDTH and HEIGHT < height < HEIGHT + 60 and (left, top) == (0, 0),
                       "a state file %s: the window opens at 1280 x 840" % name,
                       "1280 x 840 and a menu bar at 0, 0",
                       "%d x %d at %d, %d" % (width, height, left, top))
        case.check(not client.dialogs(), "and nothing is shown", "no dialog",
                   repr(client.dialogs()))
        close(case, client)
        case.check(client.stderr() == "", "and nothing is said", "''", repr(client.stderr()))


def unwritable_profile_costs_the_state_only(case):
    dirs = case.user_dirs()
    close(case, start(case, dirs))
    profile = os.path.dirname(state_file(dirs))
    os.unlink(state_file(dirs))
    os.chmod(profile, stat.S_IRUSR | stat.S_IXUSR | stat.S_IRGRP | stat.S_IXGRP)
    try:
        client = start(case, dirs)
        case.display.key(client.main_window(), "ctrl+plus")
        case.check(not client.dialogs(), "a profile folder the client cannot write shows nothing",
                   "no dialog", repr(client.dialogs()))
        close(case, client)
        case.check(client.stderr() == "", "and says nothing", "''", repr(client.stderr()))
        case.check(not os.path.exists(state_file(dirs)), "and no state was written", "no file",
                   "a file")
    finally:
        os.chmod(profile, 0o700)


if __name__ == "__main__":
    harness.main({
        "resized_and_zoomed_is_kept": resized_and_zoomed_is_kept,
        "damaged_files_give_the_defaults": damaged_files_give_the_defaults,
        "unwritable_profile_costs_the_state_only": unwritable_profile_costs_the_state_only,
    })
