"""Looking at and acting on a Wayland session from outside, as a user would, with the same
operations as xdisplay.Display: windows found by title in sway's tree, keys through the virtual
keyboard (wtype), screenshots (grim), and a window's close request."""

import os
import re
import shutil
import subprocess

import xdisplay

# xdotool's modifier names, as wtype takes them.
_MODIFIERS = {"alt": "alt", "ctrl": "ctrl", "control": "ctrl", "shift": "shift", "super": "logo"}


class Display:
    def __init__(self, found, session):
        self.socket, self.ipc = found
        self.name = self.socket
        self._session = session
        self._shots = session.own_folder("shots")  # where the session's user may write

    def env_for_clients(self):
        return {"WAYLAND_DISPLAY": self.socket}

    # --- windows ---------------------------------------------------------------------------

    def _views(self):
        """Every window of a program in sway's tree, floating ones (dialogs) included."""
        found, todo = [], [self._session.swaymsg("-t", "get_tree")]
        while todo:
            node = todo.pop()
            if node.get("pid") and node.get("type") in ("con", "floating_con"):
                found.append(node)
            todo.extend(node.get("nodes", []) + node.get("floating_nodes", []))
        return found

    def _view(self, wid):
        for node in self._views():
            if str(node["id"]) == str(wid):
                return node
        raise RuntimeError("no window %s" % wid)

    def windows(self, name_regex="."):
        """Visible windows whose title matches, as (id, title, width, height)."""
        pattern = re.compile(name_regex)
        return [(str(n["id"]), n["name"], n["rect"]["width"], n["rect"]["height"])
                for n in self._views()
                if n.get("visible") and n.get("name") and pattern.search(n["name"])]

    def windows_of(self, pid):
        """Ids of the visible windows of a process."""
        return [str(n["id"]) for n in self._views() if n.get("visible") and n.get("pid") == pid]

    def title(self, wid):
        try:
            return self._view(wid).get("name") or ""
        except RuntimeError:
            return ""

    def geometry(self, wid):
        rect = self._view(wid)["rect"]
        return rect["x"], rect["y"], rect["width"], rect["height"]

    # --- input -------------------------------------------------------------------------------

    def _focus(self, wid):
        self._session.swaymsg("[con_id=%s]" % wid, "focus")

    def key(self, wid, *keys):
        """Gives the window the keyboard focus, then types the keys (xdotool's notation)."""
        self._focus(wid)
        # Each run of wtype is a new keyboard: the client takes its keymap before the keys count.
        argv = ["wtype", "-s", "300"]
        for key in keys:
            *modifiers, name = key.split("+")
            argv += [a for m in modifiers for a in ("-M", _MODIFIERS[m.lower()])]
            argv += ["-k", name]
            argv += [a for m in reversed(modifiers) for a in ("-m", _MODIFIERS[m.lower()])]
            argv += ["-s", "50"]
        self._session.run_as_user(argv, check=True, capture_output=True)

    def click_screen(self, x, y):
        raise NotImplementedError("the headless seat has no pointer: drive the client by keys")

    def move(self, wid, x, y):
        self._session.swaymsg("[con_id=%s]" % wid, "move", "absolute", "position", str(x),
                              str(y))

    def close(self, wid):
        """Asks the window to close, as its title bar's close button would."""
        self._session.swaymsg("[con_id=%s]" % wid, "kill")

    # --- pixels ------------------------------------------------------------------------------

    def _grim(self, *geometry):
        # grim runs as the session's user, so it writes into the session's folder first.
        partial = os.path.join(self._shots, "shot-%d.png" % os.getpid())
        self._session.run_as_user(["grim", *geometry, partial], check=True,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return partial

    def screenshot(self, path, wid="root"):
        """Saves the window (default: the whole screen) as PNG and returns its pixels."""
        geometry = ()
        if wid != "root":
            x, y, width, height = self.geometry(wid)
            geometry = ("-g", "%d,%d %dx%d" % (x, y, width, height))
        partial = self._grim(*geometry)
        image = xdisplay.Image.load(partial)
        shutil.move(partial, path)
        return image

    def grab(self, left, top, width, height):
        """The pixels of part of the screen, without saving them."""
        partial = self._grim("-g", "%d,%d %dx%d" % (left, top, width, height))
        image = xdisplay.Image.load(partial)
        os.unlink(partial)
        return image
