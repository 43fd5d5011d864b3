"""A desktop notification service of the test's own: org.freedesktop.Notifications on the
session bus, which records every notification it is sent, one JSON object a line, and on SIGUSR1
reports the last one clicked (its default action invoked), as a user's click on it would.

    notification_server.py LOG

Run as the session's user with its DBUS_SESSION_BUS_ADDRESS; it prints "ready" once it owns the
name.
"""

import json
import signal
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
INTERFACE = """
<node><interface name="org.freedesktop.Notifications">
  <method name="Notify">
    <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
    <arg type="u" direction="out"/>
  </method>
  <method name="CloseNotification"><arg type="u" direction="in"/></method>
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="GetServerInformation">
    <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
    <arg type="s" direction="out"/>
  </method>
  <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
</interface></node>"""


def main():
    log_path = sys.argv[1]
    state = {"last": 0, "connection": None}

    def call(connection, sender, path, interface, method, parameters, invocation):
        if method == "Notify":
            app, _, _, summary, body, actions, _, _ = parameters.unpack()
            state["last"] += 1
            with open(log_path, "a") as log:
                log.write(json.dumps({"id": state["last"], "app": app, "summary": summary,
                                      "body": body, "actions": actions}) + "\n")
            invocation.return_value(GLib.Variant("(u)", (state["last"],)))
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("test", "veltrano", "1", "1.2")))
        else:
            invocation.return_value(None)

    def acquired(connection, name):
        state["connection"] = connection
        print("ready", flush=True)

    def bus_ready(connection, name):
        info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
        connection.register_object(PATH, info, call, None, None)

    def click():
        if state["connection"] and state["last"]:
            state["connection"].emit_signal(None, PATH, NAME, "ActionInvoked",
                                            GLib.Variant("(us)", (state["last"], "default")))
        return GLib.SOURCE_CONTINUE

    Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, bus_ready, acquired,
                     lambda *_: sys.exit("lost the name " + NAME))
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, click)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
