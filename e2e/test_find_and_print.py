"""Find in page and print, with the keys of a browser: Ctrl+F opens the find bar over the page,
which finds as the user types and shows the number of matches; Enter and Shift+Enter go to the
next and the previous match; Escape closes the bar and gives the keys back to the page. Ctrl+P on
a service page opens GTK's print dialog, and so does the page's own window.print()."""

import harness
import service

# The page tells the service which text is selected (the match the find bar went to) and which
# keys reach it.
FIND_PAGE = service.Page(service.document("Find", """
<p style="font-size:20px">Apple 苹果, APPLE, apple 苹果.</p>
<script>
let last = "";
setInterval(() => {
  const now = String(getSelection());
  if (now && now !== last) new Image().src = "/selected?" + encodeURIComponent(now);
  last = now;
}, 50);
document.addEventListener("keydown", (e) => { new Image().src = "/key?" + e.key; });
</script>"""))


def find_in_page(case):
    client = case.start_at(FIND_PAGE)
    wid = client.main_window()
    since = case.service.mark()
    case.display.key(wid, "ctrl+f")
    case.display.key(wid, "a", "p", "p", "l", "e")
    case.expect_request("/selected?Apple", since, 10, "Ctrl+F and typing find the first match")
    case.look("find-bar-apple")
    since = case.service.mark()
    case.display.key(wid, "Return")
    case.expect_request("/selected?APPLE", since, 10, "Enter goes to the next match")
    since = case.service.mark()
    case.display.key(wid, "shift+Return")
    case.expect_request("/selected?Apple", since, 10, "Shift+Enter goes back to the one before")
    case.check(not [r for r in case.service.requests[since:] if r.path.startswith("/key?")],
               "the keys typed into the bar do not reach the page", "no /key request",
               repr(case.service.requests[since:]))

    case.display.key(wid, "ctrl+a", "BackSpace")
    case.display.type(wid, "苹果")
    case.expect_request("/selected?%E8%8B%B9%E6%9E%9C", since, 10, "Chinese text is found too")
    case.look("find-bar-chinese")

    case.display.key(wid, "Escape")
    since = case.service.mark()
    case.display.key(wid, "x")
    case.expect_request("/key?x", since, 10, "Escape closes the bar: the next key reaches the page")
    case.look("find-bar-closed")


PRINT_TITLE = "Print"  # GTK's own dialog, in the session's C.UTF-8 locale
PRINT_PAGE = service.Page(service.document("Print", """
<p>A page to print.</p>
<script>
document.addEventListener("keydown", (e) => { if (e.key === "w") window.print(); });
</script>"""))


def print_dialogs(case):
    return [w for w in case.display.windows("^%s$" % PRINT_TITLE)]


def expect_print_dialog_then_cancel(case, client, what):
    dialog = case.expect(lambda: print_dialogs(case), 10, what, "a window titled %r" % PRINT_TITLE,
                         lambda: repr(case.display.windows()))[0][0]
    case.look("print-dialog")
    case.display.key(dialog, "Escape")
    case.expect(lambda: not print_dialogs(case), 10, "Escape cancels the print dialog",
                "no print dialog", lambda: repr(print_dialogs(case)))
    case.check(client.process.poll() is None and client.title() == harness.PRODUCT_TITLE,
               "the client and its page stay", "running, titled Veltrano", repr(client.title()))


def print_dialog(case):
    client = case.start_at(PRINT_PAGE)
    case.display.key(client.main_window(), "ctrl+p")
    expect_print_dialog_then_cancel(case, client, "Ctrl+P opens the print dialog")
    case.display.key(client.main_window(), "w")
    expect_print_dialog_then_cancel(case, client, "the page's window.print() opens it too")


if __name__ == "__main__":
    harness.main({
        "find_in_page": find_in_page,
        "print_dialog": print_dialog,
    })
