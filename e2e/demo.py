"""The demo of tools/run.sh: the unmodified client on the user's display, against the demo
service (service.py) in a private network namespace, where the service host resolves to a local
HTTPS server with a throw-away certificate. Needs root for the namespace; the client itself runs
as the user who called sudo, with that user's session (display, home, default applications).

    demo.py --client PATH
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import sandbox
import service

def as_calling_user(argv):
    """Under sudo, the client runs as the user who called it, not as root."""
    uid, gid = os.environ.get("SUDO_UID"), os.environ.get("SUDO_GID")
    if not uid or uid == "0":
        return argv
    return ["setpriv", "--reuid", uid, "--regid", gid, "--init-groups", "--", *argv]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--client", required=True, help="the client executable")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY") and not os.environ.get("WAYLAND_DISPLAY"):
        sys.exit("error: no display (DISPLAY is not set); the demo shows the client on your "
                 "desktop")
    sandbox.enter_namespace()
    work = tempfile.mkdtemp(prefix="veltrano-demo-")
    demo = None
    try:
        box = sandbox.Sandbox(work)
        demo = service.Service(box.cert, box.key)
        # tools/run.sh passes the user's session (display, home, bus) through sudo.
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("SUDO_") and k != "VELTRANO_SERVICE_HOST"}
        print("The demo service answers at %s/home, inside this demo only. Close the window or "
              "choose 页面 > 退出 to end." % service.SERVICE, flush=True)
        status = subprocess.call(as_calling_user([os.path.abspath(args.client)]), env=env)
    finally:
        if demo is not None:
            demo.close()
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(status)


if __name__ == "__main__":
    main()
