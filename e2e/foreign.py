"""Hosts other than the service, watched for any contact: a fake DNS server that logs every
look-up, and listeners that log every TCP connection and HTTP request line.

Inside the test's namespace: /etc/resolv.conf is bound to one naming 127.0.0.1, where the fake DNS
server answers. Names in the hosts file (the service host, the frames' other site) never reach it
but for an IPv6 look-up of the service host, which is no contact with anyone else. Every other
name resolves to 127.0.0.2, where listeners on ports 443 and 80 accept and log; NX_HOST does not
exist and UNREACHABLE_HOST resolves to 127.0.0.3, where nothing listens. Port 80 of 127.0.0.1 is
watched too, for plain http:// to the service host. Any entry in the log is a contact.
"""

import os
import socket
import subprocess
import threading
import time

FOREIGN_ADDRESS = "127.0.0.2"
UNREACHABLE_ADDRESS = "127.0.0.3"
FOREIGN_HOST = "foreign.example"
NX_HOST = "no-such-host.example"
UNREACHABLE_HOST = "unreachable.example"


class Contact:
    def __init__(self, kind, what):
        self.kind, self.what, self.time = kind, what, time.monotonic()

    def __repr__(self):
        return "%s %s" % (self.kind, self.what)


class Foreign:
    """Everything outside the service, watched. `allowed_names` are names whose look-up is no
    contact with a foreign host (the hosts file's own)."""

    def __init__(self, workdir, allowed_names):
        self.allowed_names = {n.lower() for n in allowed_names}
        self.contacts = []
        self._lock = threading.Lock()
        self._sockets = []
        resolv = os.path.join(workdir, "resolv.conf")
        with open(resolv, "w") as f:
            f.write("nameserver 127.0.0.1\noptions timeout:1 attempts:1\n")
        subprocess.run(["mount", "--bind", resolv, "/etc/resolv.conf"], check=True)
        dns = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        dns.bind(("127.0.0.1", 53))
        self._start(self._serve_dns, dns)
        for address, port in ((FOREIGN_ADDRESS, 443), (FOREIGN_ADDRESS, 80), ("127.0.0.1", 80)):
            listener = socket.socket()
            listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            listener.bind((address, port))
            listener.listen(64)
            self._start(self._serve_tcp, listener)

    def _start(self, target, sock):
        self._sockets.append(sock)
        threading.Thread(target=target, args=(sock,), daemon=True).start()

    def _log(self, kind, what):
        with self._lock:
            self.contacts.append(Contact(kind, what))

    def mark(self):
        with self._lock:
            return len(self.contacts)

    def since(self, mark):
        """The contacts logged after `mark`."""
        with self._lock:
            return self.contacts[mark:]

    def _serve_dns(self, sock):
        while True:
            try:
                query, peer = sock.recvfrom(512)
                name, end = _question(query)
            except (OSError, IndexError, UnicodeDecodeError):
                return
            qtype = int.from_bytes(query[end:end + 2], "big")
            if name.lower() not in self.allowed_names:
                self._log("DNS", "%s (%s)" % (name, {1: "A", 28: "AAAA"}.get(qtype, qtype)))
            sock.sendto(_answer(query, end, name.lower(), qtype), peer)

    def _serve_tcp(self, listener):
        address, port = listener.getsockname()
        while True:
            try:
                conn, _ = listener.accept()
            except OSError:
                return
            self._log("TCP", "%s:%d" % (address, port))
            threading.Thread(target=self._read_request, args=(conn, address, port),
                             daemon=True).start()

    def _read_request(self, conn, address, port):
        conn.settimeout(5)
        try:
            first = conn.recv(4096)
        except OSError:
            first = b""
        finally:
            conn.close()
        if port == 80 and first:
            self._log("HTTP", "%s:%d %s" % (address, port,
                                            first.split(b"\r\n", 1)[0].decode("latin-1")))

    def close(self):
        for sock in self._sockets:
            sock.close()


def _question(query):
    """The queried name and the offset of its type field."""
    labels, i = [], 12
    while query[i]:
        labels.append(query[i + 1:i + 1 + query[i]].decode("ascii"))
        i += query[i] + 1
    return ".".join(labels), i + 1


def _answer(query, end, name, qtype):
    question = query[12:end + 4]
    if name == NX_HOST:
        return query[:2] + b"\x81\x83" + b"\x00\x01\x00\x00\x00\x00\x00\x00" + question
    header = query[:2] + b"\x81\x80" + b"\x00\x01"
    if qtype != 1:  # no IPv6 address for anyone: an empty answer
        return header + b"\x00\x00\x00\x00\x00\x00" + question
    address = UNREACHABLE_ADDRESS if name == UNREACHABLE_HOST else FOREIGN_ADDRESS
    record = (b"\xc0\x0c" + b"\x00\x01\x00\x01" + b"\x00\x00\x00\x3c" + b"\x00\x04" +
              socket.inet_aton(address))
    return header + b"\x00\x01\x00\x00\x00\x00" + question + record
