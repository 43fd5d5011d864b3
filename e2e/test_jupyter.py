"""A real application as the service: Jupyter Notebook (Debian's python3-notebook) serves the
service host over HTTPS in the scenario's namespace. The user logs in with the password, opens a
notebook from the file list, edits and runs a cell (its output comes back over the kernel's
websocket) and saves; quits with an unsaved change (the engine's leave prompt: staying keeps the
work, leaving ends the client with 0); and, with the server stopped and started again, gets the
recovery page and reconnects with 重新连接.

The scenarios drive the application by keys and by a click on its file list, whose place its
fixed layout gives, and follow it in the server's own log.

New Notebook (an empty pop-up, addressed later) lands in the one window; the Download button (a
service pop-up the server checks for the page's Referer) saves the file with its notice.
"""

import json
import os
import time

import harness
import jupyter
from harness import CONNECTING_TITLE, PRODUCT_TITLE

NOTEBOOK = "small.ipynb"
# Window positions in Jupyter's layout at the window's size (the menu bar above the page).
FILE_LIST_FIRST = (174, 203)  # the first file's name in the file list
FIRST_CELL = (700, 190)  # inside the first cell's editor
NEW_BUTTON = (1158, 135)  # the file list's "New"
NEW_PYTHON = (1097, 181)  # its "Python 3 (ipykernel)"
FILE_MENU = (96, 83)  # the notebook's "File"
DOWNLOAD_AS = (133, 359)  # its "Download as"
DOWNLOAD_IPYNB = (390, 455)  # that submenu's "Notebook (.ipynb)"
RECOVERY_LIGHT = {"#f5f8fa": 200000, "#087e8b": 3000}
# The notebook's background (#eeeeee) as the engine's leave prompt dims it.
BEHIND_PROMPT = {"#777777": 300000}
LEAVE_DEADLINE = 2  # the client's, for a page that does not answer
# Keys that type a line of Python in the cell's editor.
SECOND_LINE = ["Return", *"print", "parenleft", "6", "space", "plus", "space", "3", "6",
               "parenright"]
UNSAVED_LINE = ["Return", *"kept", "space", "equal", "space", "1"]


def start(case):
    return jupyter.Notebook(case, {NOTEBOOK: jupyter.notebook_file(["print(6 * 7)"])})


def expect_logged(case, notebook, pattern, since, timeout, what):
    return case.expect(lambda: notebook.logged(pattern, since), timeout, what,
                       "the server's log: %s" % pattern,
                       lambda: notebook.log()[since:][-1500:])


def log_in(case, notebook, dirs=None):
    since = notebook.mark()
    client = case.start_client(dirs)
    expect_logged(case, notebook, r"200 GET /home/login\?next=", since, 20,
                  "the client opens the service's home, which asks for the password")
    case.expect_title(client, PRODUCT_TITLE, 10, "the login page has loaded")
    case.look("jupyter-login")
    since = notebook.mark()
    case.display.key(client.main_window(), *jupyter.PASSWORD, "Return")
    expect_logged(case, notebook, r"302 POST /home/login", since, 10, "the password is sent")
    expect_logged(case, notebook, r"200 GET /home/api/contents", since, 20,
                  "logged in, the file list asks for the notebook folder")
    time.sleep(1)  # the list is drawn
    case.look("jupyter-files")
    return client


def open_notebook(case, notebook, client):
    since = notebook.mark()
    # Jupyter opens a notebook in a new window; the client loads it in its one window.
    case.display.click(client.main_window(), *FILE_LIST_FIRST)
    expect_logged(case, notebook, r"200 GET /home/notebooks/%s" % NOTEBOOK, since, 20,
                  "a click on %s opens it" % NOTEBOOK)
    expect_logged(case, notebook, r"Kernel started", since, 30, "its kernel starts")
    expect_logged(case, notebook, r"101 GET /home/api/kernels/[-0-9a-f]+/channels", since, 30,
                  "the page talks to the kernel over a websocket")
    case.check(len(case.main_windows()) == 1, "the notebook is in the one window", "1 window",
               repr(case.main_windows()))
    time.sleep(2)  # the notebook is drawn and takes keys
    case.look("jupyter-notebook")


def cells(notebook):
    saved = json.loads(notebook.read(NOTEBOOK))
    return [("".join(c["source"]), "".join("".join(o.get("text", "")) for o in c["outputs"]))
            for c in saved["cells"]]


def save_and_read(case, notebook, client, what, expected):
    case.display.key(client.main_window(), "Escape", "ctrl+s")
    return case.expect(lambda: expected(cells(notebook)), 20, what, "the saved notebook",
                       lambda: repr(cells(notebook)))


def log_in_edit_and_run(case):
    notebook = start(case)
    try:
        client = log_in(case, notebook)
        open_notebook(case, notebook, client)
        case.display.click(client.main_window(), *FIRST_CELL)
        case.display.key(client.main_window(), "End", *SECOND_LINE, "shift+Return")
        save_and_read(case, notebook, client,
                      "the edited cell ran in the kernel and the notebook was saved",
                      lambda saved: saved and saved[0] == ("print(6 * 7)\nprint(6 + 36)",
                                                           "42\n42\n"))
        case.look("jupyter-ran")
    finally:
        notebook.close()


def quit_with_unsaved_change(case):
    notebook = start(case)
    try:
        client = log_in(case, notebook)
        open_notebook(case, notebook, client)
        wid = client.main_window()
        case.display.click(wid, *FIRST_CELL)
        case.display.key(wid, "End", *UNSAVED_LINE)
        time.sleep(1)  # the page marks the notebook changed
        case.display.close(wid)
        case.expect_stays(lambda: client.process.poll() is None, LEAVE_DEADLINE + 1,
                          "the close button with an unsaved change leaves the client running",
                          "running", lambda: "ended with %s" % client.process.poll())
        case.expect_painted("jupyter-leave-prompt", BEHIND_PROMPT, 5,
                            "the engine's leave prompt is over the notebook")
        case.display.key(wid, "Escape")  # stay on the page
        save_and_read(case, notebook, client,
                      "after staying, the unsaved line is still there and can be saved",
                      lambda saved: saved and saved[0][0] == "print(6 * 7)\nkept = 1")
        # Jupyter saves once more a second after its prompt has gone: the next change must come
        # after that, or it is saved too.
        time.sleep(2)

        case.display.click(wid, *FIRST_CELL)
        case.display.key(wid, "ctrl+End", *UNSAVED_LINE)
        time.sleep(1)
        client.choose("页面", "退出")
        case.expect_stays(lambda: client.process.poll() is None, LEAVE_DEADLINE + 1,
                          "退出 with an unsaved change asks first", "running",
                          lambda: "ended with %s" % client.process.poll())
        case.expect_painted("jupyter-leave-prompt-quit", BEHIND_PROMPT, 5,
                            "the engine's leave prompt is over the notebook")
        case.display.key(wid, "Return")  # leave the page
        case.expect_exit(client, 0, 10, "leaving the page ends the client with status 0")
    finally:
        notebook.close()


def expect_recovery_then_reconnect(case, notebook, client, restore, timeout):
    case.expect_painted("jupyter-recovery", RECOVERY_LIGHT, timeout, "the recovery page is shown")
    restore()
    since = notebook.mark()
    case.display.key(client.main_window(), "Tab", "Return")  # the page's one link: 重新连接
    expect_logged(case, notebook, r"200 GET /home/tree", since, 20,
                  "重新连接 brings the logged-in file list back")
    case.expect_title(client, PRODUCT_TITLE, 20, "the file list has loaded")
    time.sleep(1)
    case.look("jupyter-reconnected")


def server_paused_and_resumed(case):
    notebook = start(case)
    try:
        client = log_in(case, notebook)
        notebook.pause()  # takes connections, answers nothing
        case.display.key(client.main_window(), "F5")
        case.expect_title(client, CONNECTING_TITLE, 10, "F5 starts a connecting load")
        # The load is left waiting: the client's watchdog gives up on it.
        expect_recovery_then_reconnect(case, notebook, client, notebook.resume, 45)
    finally:
        notebook.close()


def server_stopped_and_started(case):
    notebook = start(case)
    try:
        client = log_in(case, notebook)
        notebook.stop()  # the address refuses connections
        case.display.key(client.main_window(), "F5")
        # A refused connection fails the load at once, and the recovery page follows.
        expect_recovery_then_reconnect(case, notebook, client, notebook.start, 10)
    finally:
        notebook.close()


def new_notebook(case):
    notebook = start(case)
    try:
        client = log_in(case, notebook)
        since = notebook.mark()
        # Jupyter opens an empty window first and gives it the new notebook's address later.
        case.display.click(client.main_window(), *NEW_BUTTON)
        time.sleep(1)
        case.display.click(client.main_window(), *NEW_PYTHON)
        expect_logged(case, notebook, r"201 POST /home/api/contents", since, 10,
                      "New > Python 3 makes a notebook on the server")
        expect_logged(case, notebook, r"200 GET /home/notebooks/Untitled\.ipynb", since, 20,
                      "the new notebook opens")
        case.check(len(case.main_windows()) == 1 and not client.dialogs(),
                   "it is in the one window, and no other window shows", "1 window",
                   repr(case.display.windows()))
        case.expect_title(client, PRODUCT_TITLE, 20, "the new notebook has loaded")
        case.look("jupyter-new-notebook")
    finally:
        notebook.close()


def download_button(case):
    dirs = case.user_dirs()
    notebook = start(case)
    try:
        client = log_in(case, notebook, dirs)
        open_notebook(case, notebook, client)
        wid = client.main_window()
        since = notebook.mark()
        for place in (FILE_MENU, DOWNLOAD_AS, DOWNLOAD_IPYNB):
            case.display.click(wid, *place)
            time.sleep(1)
        # Jupyter refuses its files to a request without the page's Referer.
        expect_logged(case, notebook,
                      r"200 GET /home/(files|nbconvert/notebook)/%s\?download=" % NOTEBOOK,
                      since, 20, "the Download button's request is served")
        notice = case.expect_dialog(client, PRODUCT_TITLE, 10, "a notice announces the download")
        case.look_dialog("jupyter-download-notice", notice)
        saved = os.path.join(dirs.home, "Downloads", NOTEBOOK)
        case.expect(lambda: os.path.isfile(saved), 10, "the notebook is in the download folder",
                    saved, lambda: repr(os.listdir(dirs.home)))
        case.check(len(case.main_windows()) == 1, "the notebook stays in the one window",
                   "1 window", repr(case.main_windows()))
    finally:
        notebook.close()


if __name__ == "__main__":
    harness.main({
        "log_in_edit_and_run": log_in_edit_and_run,
        "quit_with_unsaved_change": quit_with_unsaved_change,
        "server_paused_and_resumed": server_paused_and_resumed,
        "server_stopped_and_started": server_stopped_and_started,
        "new_notebook": new_notebook,
        "download_button": download_button,
    }, fake_service=False)
