"""Started while the service cannot be reached (nothing answers name look-ups, nothing listens on
its port, or its certificate is not trusted): the client shows its recovery page within 2 s
instead of the engine's error page, tries again each time the user asks (the 重新连接 button,
F5) and never by itself, and loads the service once it answers. An HTTP error status is the
service's own page and stays."""

import os
import socket
import ssl
import subprocess
import threading
import time

import harness
import sandbox
import service
from harness import PRODUCT_TITLE
from test_recovery import LIGHT

SHOWN_WITHIN = 2  # seconds from the main window's appearance, or from the user's retry
HOME_BACKGROUND = "#d9ecc6"
HOME = service.Page(service.document(
    "Home", "<p>The service answers.</p>", head="<style>body{background:%s}</style>"
    % HOME_BACKGROUND))
ERROR_BACKGROUND = "#ecd3c6"
SERVER_ERROR = service.Page(service.document(
    "Unavailable", "<p>The service's own error page.</p>",
    head="<style>body{background:%s}</style>" % ERROR_BACKGROUND), status=500)


class UntrustedService:
    """Port 443 of the service host with a certificate that no authority of the client signed;
    each accepted connection is one attempt of the client's."""

    def __init__(self, workdir):
        cert, key = os.path.join(workdir, "untrusted.crt"), os.path.join(workdir, "untrusted.key")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                        "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", cert,
                        "-days", "2", "-subj", "/CN=" + sandbox.SERVICE_HOST, "-addext",
                        "subjectAltName=DNS:" + sandbox.SERVICE_HOST],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self._context.load_cert_chain(cert, key)
        self.accepted = []
        self._lock = threading.Lock()
        self._listener = socket.socket()
        self._listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self._listener.bind(("127.0.0.1", 443))
        self._listener.listen(16)
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                conn, _ = self._listener.accept()
            except OSError:
                return
            with self._lock:
                self.accepted.append(time.monotonic())
            try:
                conn.settimeout(5)
                self._context.wrap_socket(conn, server_side=True).close()
            except (OSError, ssl.SSLError):
                conn.close()  # the client refused the certificate

    def attempts(self):
        with self._lock:
            return len(self.accepted)

    def close(self):
        self._listener.shutdown(socket.SHUT_RDWR)
        self._listener.close()


def hosts_file(case, with_service):
    """Rewrites the namespace's hosts file (bound over /etc/hosts) in place."""
    names = [h for h in case.sandbox.hosts if with_service or h != sandbox.SERVICE_HOST]
    with open(os.path.join(case.sandbox.workdir, "hosts"), "w") as f:
        f.write("127.0.0.1 localhost %s\n::1 localhost\n" % " ".join(names))


class RefusingNameServer:
    """Name look-ups go to 127.0.0.1, where each is logged and refused: no address is ever
    given."""

    def __init__(self, case):
        resolv = os.path.join(case.work, "resolv.conf")
        with open(resolv, "w") as f:
            f.write("nameserver 127.0.0.1\noptions attempts:1\n")
        subprocess.run(["mount", "--bind", resolv, "/etc/resolv.conf"], check=True)
        self.queries = []
        self._lock = threading.Lock()
        self._socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self._socket.bind(("127.0.0.1", 53))
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                query, peer = self._socket.recvfrom(512)
            except OSError:
                return
            with self._lock:
                self.queries.append(time.monotonic())
            # The same question back, flagged as an answer with the code REFUSED.
            self._socket.sendto(query[:2] + b"\x81\x85" + query[4:], peer)

    def attempts(self):
        with self._lock:
            return len(self.queries)


def expect_recovery_page(case, client, since, name, what):
    """The recovery page painted within SHOWN_WITHIN s of `since`, with the product title."""
    case.expect_painted(name, LIGHT, since + SHOWN_WITHIN - time.monotonic(), what)
    print("   recovery page painted %.2f s after %s" % (time.monotonic() - since,
                                                        "the window appeared" if name.endswith(
                                                            "start") else "the retry"))
    case.expect_title(client, PRODUCT_TITLE, 1, "the title is 'Veltrano'")


def start_unreachable(case, name):
    client = case.start_client()
    shown = case.expect(lambda: client.main_window() and time.monotonic(), 20,
                        "the main window appears", "a main window", lambda: "none")
    expect_recovery_page(case, client, shown, name + "-start",
                         "the recovery page is shown, not the engine's error page")
    return client


def stays_on_recovery_page(case, client, attempts, name):
    """No retry of the client's own: for 3 s the page stays and nothing more is attempted."""
    before = attempts()
    case.expect_stays(lambda: client.title() == PRODUCT_TITLE and attempts() == before, 3,
                      "the client tries nothing more by itself", "no further attempt",
                      lambda: "%d attempts, title %r" % (attempts() - before, client.title()))
    case.expect_painted(name + "-stays", LIGHT, 1, "the recovery page is still shown")


def answer_again(case, good):
    """The service answers again (a fresh server on its port when `good` is a Service)."""
    if good:
        case.service = service.Service(case.sandbox.cert, case.sandbox.key)
    case.service.pages["/home"] = HOME


def retry_and_load(case, client, how, name):
    since = case.service.mark()
    if how == "F5":
        case.display.key(client.main_window(), "F5")
    else:
        case.click_color("#087e8b", name + "-before-click")
    case.expect_request("/home", since, 10, how + " asks the service for /home")
    case.expect_title(client, PRODUCT_TITLE, 10, "the title returns to 'Veltrano'")
    case.expect_painted(name + "-loaded", {HOME_BACKGROUND: 200000}, 10,
                        "the service's home page is shown")


def retry_in_vain(case, client, attempts, name, retry_seen, page_again):
    """Clicks 重新连接 while the service is still unreachable: `attempts` counts one more
    (`retry_seen`: what the check says and expects), and the recovery page comes again."""
    before = attempts()
    retried = time.monotonic()
    case.click_color("#087e8b", name + "-before-retry")
    case.expect(lambda: attempts() > before, 5, retry_seen[0], retry_seen[1], lambda: "none")
    expect_recovery_page(case, client, retried, name + "-retried", page_again)


def no_dns_answer(case):
    hosts_file(case, with_service=False)
    names = RefusingNameServer(case)
    client = start_unreachable(case, "unreachable-dns")
    case.check(names.attempts() > 0, "the client asked for the service's address",
               "a look-up", "none")
    stays_on_recovery_page(case, client, names.attempts, "unreachable-dns")
    retry_in_vain(case, client, names.attempts, "unreachable-dns",
                  ("重新连接 looks the name up again", "a new look-up"),
                  "the name still has no address: the page again")
    hosts_file(case, with_service=True)
    answer_again(case, good=False)
    retry_and_load(case, client, "clicking 重新连接", "unreachable-dns")


def refused_connection(case):
    case.service.close()
    client = start_unreachable(case, "unreachable-refused")
    stays_on_recovery_page(case, client, lambda: 0, "unreachable-refused")
    retried = time.monotonic()
    case.display.key(client.main_window(), "F5")
    expect_recovery_page(case, client, retried, "unreachable-refused-retried",
                         "F5 while the connection is still refused: the page again")
    answer_again(case, good=True)
    # An HTTP error status is the service's own answer: its page stays.
    case.service.pages["/home"] = SERVER_ERROR
    since = case.service.mark()
    case.display.key(client.main_window(), "F5")
    case.expect_request("/home", since, 10, "F5 asks the service for /home")
    case.expect_painted("unreachable-refused-500", {ERROR_BACKGROUND: 200000}, 10,
                        "the service's page with status 500 is shown")
    case.expect_stays(lambda: case.look("unreachable-refused-500-stays").count(
        ERROR_BACKGROUND) > 200000, 3, "the page with status 500 stays",
        "%s painted" % ERROR_BACKGROUND, lambda: "the page was replaced")
    answer_again(case, good=False)
    retry_and_load(case, client, "F5", "unreachable-refused")


def bad_certificate(case):
    case.service.close()
    untrusted = UntrustedService(case.work)
    client = start_unreachable(case, "unreachable-certificate")
    case.check(untrusted.attempts() > 0, "the client reached the port and met the certificate",
               "a connection", "none")
    stays_on_recovery_page(case, client, untrusted.attempts, "unreachable-certificate")
    retry_in_vain(case, client, untrusted.attempts, "unreachable-certificate",
                  ("重新连接 connects again", "a new connection"),
                  "the certificate is still refused: the page again")
    untrusted.close()
    answer_again(case, good=True)
    retry_and_load(case, client, "F5", "unreachable-certificate")


if __name__ == "__main__":
    harness.main({
        "no_dns_answer": no_dns_answer,
        "refused_connection": refused_connection,
        "bad_certificate": bad_certificate,
    })
