"""A real application as the service: Jupyter Notebook from Debian's python3-notebook, serving
HTTPS itself on the service host's port 443 in the scenario's namespace, with the sandbox's
certificate, a password login and its pages under /home/ (so that the client's home is its
start page). Its notebook folder, its settings and its kernels' files stay in the scenario's
run folder."""

import json
import os
import re
import signal
import socket
import subprocess

import sandbox

PYTHON = "/usr/bin/python3"  # Debian's, which has the package
PASSWORD = "veltrano2027"  # typed as keys: letters and digits only
BASE = "/home/"


def notebook_file(cells):
    """An nbformat 4 notebook of code cells, each given by its source text."""
    return json.dumps({
        "nbformat": 4, "nbformat_minor": 5,
        "metadata": {"kernelspec": {"name": "python3", "display_name": "Python 3",
                                    "language": "python"}},
        "cells": [{"cell_type": "code", "id": "cell%d" % i, "metadata": {}, "source": source,
                   "outputs": [], "execution_count": None} for i, source in enumerate(cells)],
    }, indent=1)


class Notebook:
    """The server, started at once; `files` maps a name in its folder to the file's text."""

    def __init__(self, case, files):
        self.case = case
        root = sandbox.fresh_dir(case.work, "jupyter")
        self.folder = os.path.join(root, "notebooks")
        os.makedirs(self.folder)
        for name, text in files.items():
            with open(os.path.join(self.folder, name), "w") as f:
                f.write(text)
        home = os.path.join(root, "home")
        os.makedirs(home)
        self.log_path = os.path.join(root, "server.log")
        self._env = {
            "PATH": "/usr/bin:/bin",  # its kernels are started as "python3": Debian's
            "HOME": home,
            "JUPYTER_CONFIG_DIR": os.path.join(home, "config"),
            "JUPYTER_DATA_DIR": os.path.join(home, "data"),
            "JUPYTER_RUNTIME_DIR": os.path.join(home, "runtime"),
            "IPYTHONDIR": os.path.join(home, "ipython"),
            "LANG": "C.UTF-8",
        }
        hashed = subprocess.run(
            [PYTHON, "-c", "import sys; from notebook.auth import passwd; print(passwd(sys.argv[1]))",
             PASSWORD], check=True, capture_output=True, text=True, env=self._env).stdout.strip()
        self._argv = [
            PYTHON, "-m", "notebook", "--no-browser", "--allow-root",
            "--ip=127.0.0.1", "--port=443", "--port-retries=0",
            "--certfile=" + case.sandbox.cert, "--keyfile=" + case.sandbox.key,
            "--NotebookApp.base_url=" + BASE,
            "--NotebookApp.password=" + hashed, "--NotebookApp.token=",
            # It is reached by the service host's name, not as localhost.
            "--NotebookApp.allow_remote_access=True",
            "--NotebookApp.notebook_dir=" + self.folder,
            # Every request in the log, which the scenarios read to follow the application.
            "--NotebookApp.log_level=DEBUG",
        ]
        self._process = None
        self.start()

    def start(self):
        log = open(self.log_path, "a")
        # A process group of its own: its kernels go with it.
        self._process = subprocess.Popen(self._argv, env=self._env, cwd=self.folder,
                                         stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                         start_new_session=True,
                                         preexec_fn=sandbox.end_with_parent)
        log.close()
        if not sandbox.wait_until(self._listening, 30):
            raise RuntimeError("Jupyter did not start; its log:\n" + self.log()[-3000:])

    def _listening(self):
        if self._process.poll() is not None:
            raise RuntimeError("Jupyter ended at start; its log:\n" + self.log()[-3000:])
        try:
            socket.create_connection(("127.0.0.1", 443), 0.5).close()
            return True
        except OSError:
            return False

    def stop(self):
        """Ends the server and its kernels: the address refuses connections."""
        if self._process and self._process.poll() is None:
            os.killpg(self._process.pid, signal.SIGTERM)
            try:
                self._process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self._process.pid, signal.SIGKILL)
                self._process.wait()
        self._process = None

    def pause(self):
        """Stops the server's processes as they are: connections are taken, never answered."""
        os.killpg(self._process.pid, signal.SIGSTOP)

    def resume(self):
        os.killpg(self._process.pid, signal.SIGCONT)

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def mark(self):
        """A place in the server's log: what comes after it happened later."""
        return len(self.log())

    def logged(self, pattern, since=0):
        """The lines of the log after `since` that match the regular expression."""
        return [line for line in self.log()[since:].splitlines() if re.search(pattern, line)]

    def read(self, name):
        with open(os.path.join(self.folder, name), encoding="utf-8") as f:
            return f.read()

    def close(self):
        if self._process and self._process.poll() is None:
            self.resume()
        self.stop()
