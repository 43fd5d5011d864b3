"""Looking at and acting on an X display from outside, as a user would: windows found by title,
keys and clicks through XTEST (xdotool), screenshots (ImageMagick), and the close button's
request (WM_DELETE_WINDOW) sent with Xlib, since Xvfb runs no window manager to send it.
"""

import ctypes
import ctypes.util
import os
import re
import subprocess


class Display:
    def __init__(self, name):
        self.name = name
        self._env = {"DISPLAY": name, "PATH": "/usr/bin:/bin"}

    def env_for_clients(self):
        return {"DISPLAY": self.name}

    def _xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *args], env=self._env, capture_output=True, text=True)
        if check and result.returncode != 0:
            raise RuntimeError("xdotool %s: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    # --- windows ---------------------------------------------------------------------------

    def windows(self, name_regex="."):
        """Visible top-level windows whose title matches, as (id, title, width, height)."""
        ids = self._xdotool("search", "--onlyvisible", "--name", name_regex, check=False).split()
        found = []
        for wid in ids:
            title = self._xdotool("getwindowname", wid, check=False).rstrip("\n")
            geometry = self._xdotool("getwindowgeometry", "--shell", wid, check=False)
            values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
            if title and "WIDTH" in values:
                found.append((wid, title, int(values["WIDTH"]), int(values["HEIGHT"])))
        return found

    def title(self, wid):
        return self._xdotool("getwindowname", wid, check=False).rstrip("\n")

    def windows_of(self, pid):
        """Ids of the visible top-level windows of a process (by _NET_WM_PID)."""
        return self._xdotool("search", "--all", "--onlyvisible", "--pid", str(pid), "--name", ".",
                             check=False).split()

    def stacking(self):
        """Ids of the root's mapped children, the topmost first (xwininfo lists them so)."""
        out = subprocess.run(["xwininfo", "-root", "-children"], env=self._env,
                             capture_output=True, text=True, check=True).stdout
        return [str(int(m.group(1), 16)) for m in re.finditer(r"^\s+(0x[0-9a-f]+) ", out, re.M)]

    def geometry(self, wid):
        """(x, y, width, height) of a window on the screen."""
        out = self._xdotool("getwindowgeometry", "--shell", wid)
        v = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(v["X"]), int(v["Y"]), int(v["WIDTH"]), int(v["HEIGHT"])

    # --- input -------------------------------------------------------------------------------

    def key(self, wid, *keys):
        """Gives the window the keyboard focus, then types the keys as real key events."""
        self._xdotool("windowfocus", wid)
        self._xdotool("key", "--clearmodifiers", *keys)

    def type(self, wid, text):
        """Types text, any Unicode included, into the window with the keyboard focus."""
        self._xdotool("windowfocus", wid)
        # xdotool reads the text in the locale's encoding.
        result = subprocess.run(["xdotool", "type", "--delay", "50", text],
                                env=dict(self._env, LC_ALL="C.UTF-8"), capture_output=True,
                                text=True)
        if result.returncode != 0:
            raise RuntimeError("xdotool type: %s" % result.stderr.strip())

    def click(self, wid, x, y):
        """A left click at a position inside the window."""
        self._xdotool("mousemove", "--window", wid, str(x), str(y), "click", "1")

    def wheel(self, wid, x, y, up, modifier):
        """One notch of the mouse wheel over a position in the window, with a modifier held."""
        self._xdotool("mousemove", "--window", wid, str(x), str(y))
        self._xdotool("keydown", modifier, "click", "4" if up else "5", "keyup", modifier)

    def click_screen(self, x, y):
        """A left click at a position on the screen."""
        self._xdotool("mousemove", "--sync", str(x), str(y), "click", "1")

    def move(self, wid, x, y):
        self._xdotool("windowmove", "--sync", wid, str(x), str(y))

    def resize(self, wid, width, height):
        """As a user's drag of the window's edge ends (Xvfb runs no window manager to do it)."""
        self._xdotool("windowsize", "--sync", wid, str(width), str(height))

    def close(self, wid):
        """Asks the window to close, as its title bar's close button would."""
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        dpy = x11.XOpenDisplay(self.name.encode())
        if not dpy:
            raise RuntimeError("cannot open display " + self.name)
        try:
            event = _XClientMessageEvent()
            event.type = 33  # ClientMessage
            event.window = int(wid)
            event.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
            event.format = 32
            event.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
            event.data[1] = 0  # CurrentTime
            x11.XSendEvent(dpy, int(wid), 0, 0, ctypes.byref(event))
            x11.XFlush(dpy)
        finally:
            x11.XCloseDisplay(dpy)

    # --- pixels ------------------------------------------------------------------------------

    def screenshot(self, path, wid="root"):
        """Saves the window (default: the whole screen) as PNG and returns its pixels. The file
        is written aside and moved into place, so that a scenario running beside this one never
        reads a screenshot half written."""
        partial = "%s.%d.partial.png" % (path, os.getpid())
        subprocess.run(["import", "-display", self.name, "-window", wid, partial], check=True,
                       env=self._env, stderr=subprocess.DEVNULL)
        image = Image.load(partial)
        os.replace(partial, path)
        return image


    def grab(self, left, top, width, height):
        """The pixels of part of the screen, without saving them."""
        crop = "%dx%d+%d+%d" % (width, height, left, top)
        ppm = subprocess.run(["import", "-display", self.name, "-window", "root", "-crop", crop,
                              "-depth", "8", "ppm:-"],
                             check=True, env=self._env, capture_output=True).stdout
        return Image.parse(ppm)


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
        ("pad", ctypes.c_long * 12),  # the rest of the XEvent union
    ]


class Image:
    """RGB pixels of a screenshot."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @classmethod
    def load(cls, path):
        ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                             capture_output=True).stdout
        return cls.parse(ppm)

    @classmethod
    def parse(cls, ppm):
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
        width, height = int(header.group(1)), int(header.group(2))
        return cls(width, height, ppm[header.end():header.end() + width * height * 3])

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return "#%02x%02x%02x" % tuple(self.rgb[i:i + 3])

    def count(self, color):
        """How many pixels have exactly this colour ("#rrggbb")."""
        return len(self._positions(color))

    def bounds(self, color):
        """The bounding box (left, top, right, bottom) of the pixels of a colour, or None."""
        positions = self._positions(color)
        if not positions:
            return None
        xs = [i % self.width for i in positions]
        ys = [i // self.width for i in positions]
        return min(xs), min(ys), max(xs), max(ys)

    def _positions(self, color):
        target = bytes.fromhex(color[1:])
        found, start = [], 0
        while True:
            i = self.rgb.find(target, start)
            if i < 0:
                return found
            if i % 3 == 0:
                found.append(i // 3)
                start = i + 3
            else:
                start = i + 1
