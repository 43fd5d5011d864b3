"""Leaving the program asks the page first: with unsaved work (a page with beforeunload that the
user has typed into) the close button and 页面 > 退出 bring up the engine's leave prompt; staying
keeps the client and the page as they were, leaving ends it with status 0. A page that hangs does
not keep the client: it ends within the deadline. A page with nothing to ask ends it at once."""

import time

import harness
import service

EDITED = "#3a7d44"  # the page's background once the user has typed into it
EDITED_DIMMED = "#1d3e22"  # the same behind the engine's leave prompt, which dims the page
UNTOUCHED = "#d8e2ec"
# How long a page may take to answer before the client ends anyway, and what polling and a busy
# machine may add to it.
LEAVE_DEADLINE = 2
SLACK = 4

# Unsaved work: what the user types is kept in the page only, which says so with beforeunload.
# Return sends the text to the service, which shows the test that the page still holds it.
EDITOR = service.Page(service.document("Editor", """
<p id="text"></p>
<script>
document.body.style.background = "%s";
let typed = "";
// As many applications still do it: a text returned from the handler.
window.onbeforeunload = () => (typed ? "Unsaved changes" : undefined);
addEventListener("keydown", (event) => {
  if (event.key === "Enter") { fetch("/typed?" + encodeURIComponent(typed)); return; }
  if (event.key.length !== 1) return;
  typed += event.key;
  document.getElementById("text").textContent = typed;
  document.body.style.background = "%s";
});
</script>""" % (UNTOUCHED, EDITED)))

# A page that stops answering once the user has typed: its script never returns.
HANGING = service.Page(service.document("Hanging", """
<script>
document.body.style.background = "%s";
window.onbeforeunload = () => "Unsaved changes";
addEventListener("keydown", () => {
  document.body.style.background = "%s";
  setTimeout(() => { for (;;) {} }, 300);
});
</script>""" % (UNTOUCHED, EDITED)))

HOW = {
    "close": ("the close button", lambda case, client: case.display.close(client.main_window())),
    "quit": ("页面 > 退出", lambda case, client: client.choose("页面", "退出")),
}


def click_page(case, client):
    """The engine asks before leaving only a page that the user has interacted with."""
    case.display.click(client.main_window(), 640, 400)


def type_unsaved(case, client, text):
    click_page(case, client)
    case.display.key(client.main_window(), *text)
    case.expect_painted("leaving-edited", {EDITED: 200000}, 10,
                        "the page shows the typed, unsaved text")


def expect_prompt(case, name, what):
    """The engine's prompt is drawn over the page, which it dims."""
    case.expect_painted(name, {EDITED_DIMMED: 200000}, 10, what)


def ask_and_stay_then_leave(case, how):
    label, ask = HOW[how]
    client = case.start_at(EDITOR)
    type_unsaved(case, client, "abc")
    ask(case, client)
    expect_prompt(case, "leaving-prompt-%s" % how, label + " brings up the leave prompt")
    case.expect_stays(lambda: client.process.poll() is None, LEAVE_DEADLINE + 1,
                      "the client waits for the user's answer past the deadline", "running",
                      lambda: "ended with %s" % client.process.poll())
    case.display.key(client.main_window(), "Escape")
    case.expect_painted("leaving-stayed-%s" % how, {EDITED: 200000}, 10,
                        "staying puts the page back as it was")
    since = case.service.mark()
    case.display.key(client.main_window(), "Return")
    case.expect_request("/typed?abc", since, 10, "the page still holds the typed text")
    case.check(client.process.poll() is None, "the client still runs", "running",
               repr(client.process.poll()))

    ask(case, client)
    expect_prompt(case, "leaving-prompt-again-%s" % how,
                  label + " again brings up the leave prompt again")
    case.display.key(client.main_window(), "Return")
    case.expect_exit(client, 0, 10, "leaving the page ends the client with status 0")


def close_button_asks(case):
    ask_and_stay_then_leave(case, "close")


def quit_asks(case):
    ask_and_stay_then_leave(case, "quit")


def hung_page_ends_within_deadline(case):
    client = case.start_at(HANGING)
    click_page(case, client)
    case.display.key(client.main_window(), "x")
    case.expect_painted("leaving-hanging", {EDITED: 200000}, 10, "the page took the key")
    time.sleep(1)  # its script is now running for good
    asked = time.monotonic()
    case.display.close(client.main_window())
    case.expect_exit(client, 0, LEAVE_DEADLINE + SLACK,
                     "a hung page's client ends with status 0 within the deadline")
    print("   (ended %.1f s after the close button)" % (time.monotonic() - asked))


def nothing_to_ask(case):
    client = case.start_at(EDITOR)  # nothing typed: the page has nothing to lose
    asked = time.monotonic()
    client.choose("页面", "退出")
    case.expect_exit(client, 0, LEAVE_DEADLINE + SLACK, "退出 on a page with nothing to ask "
                     "ends the client with status 0")
    print("   (ended %.1f s after 退出)" % (time.monotonic() - asked))


if __name__ == "__main__":
    harness.main({
        "close_button_asks": close_button_asks,
        "quit_asks": quit_asks,
        "hung_page_ends_within_deadline": hung_page_ends_within_deadline,
        "nothing_to_ask": nothing_to_ask,
    })
