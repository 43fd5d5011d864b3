#!/usr/bin/env python3
"""End-to-end test of veltrano-url: runs the program on small inputs and checks its answers.

usage: veltrano_url_test.py SERVICE_HOST PROGRAM [PREFIX...]
  SERVICE_HOST: the build's service host; PREFIX: an emulator to run PROGRAM with
"""
import json
import subprocess
import sys

service = sys.argv[1]
command = sys.argv[3:] + sys.argv[2:3]
failures = []


def run(arguments, data):
    return subprocess.run(command + arguments, input=data, capture_output=True, timeout=120)


def answers(arguments, data, expected_count):
    result = run(arguments, data)
    check(result.returncode == 0, f"{arguments}: exit status {result.returncode}")
    lines = result.stdout.decode("utf-8").splitlines()
    check(len(lines) == expected_count, f"{arguments}: {len(lines)} answers for {expected_count}")
    return [json.loads(line) for line in lines]


def check(condition, message):
    if not condition:
        failures.append(message)


# Plain lines: getters, class, failures; CRLF and a last line without a newline.
plain = answers([], f"https://{service}:443/home?a#b\r\n"
                    f"HTTPS://User@{service.upper()}/\n".encode() +
                    b"mailto:someone@example.org\n"
                    b"relative/path\n"
                    b"\n"
                    b"https://[::1]:8080", 6)
check(plain[0] == {"input": f"https://{service}:443/home?a#b",
                   "href": f"https://{service}/home?a#b", "protocol": "https:",
                   "username": "", "password": "", "host": service,
                   "hostname": service, "port": "", "pathname": "/home",
                   "search": "?a", "hash": "#b", "class": "Internal"}, f"service page: {plain[0]}")
check(plain[1]["username"] == "User" and plain[1]["hostname"] == service and plain[1]["class"] == "Unsupported",
      f"credentials: {plain[1]}")
check(plain[2]["class"] == "External" and plain[2]["pathname"] == "someone@example.org",
      f"mailto: {plain[2]}")
check(plain[3] == {"input": "relative/path", "failure": True}, f"relative: {plain[3]}")
check(plain[4] == {"input": "", "failure": True}, f"empty line: {plain[4]}")
check(plain[5]["host"] == "[::1]:8080" and plain[5]["port"] == "8080", f"IPv6: {plain[5]}")

# --base resolves each line against the base.
based = answers(["--base", f"https://{service}/a/b"], b"../c\n?q\n", 2)
check(based[0]["href"] == f"https://{service}/c", f"--base: {based[0]}")
check(based[1]["href"] == f"https://{service}/a/b?q", f"--base: {based[1]}")

# Unreadable lines still get one answer each, and do not stop the rest.
huge = b"https://veltrano.example/" + b"x" * (1024 * 1024) + b"\n"
bad = answers([], b"\xff\xfe\n" + b"https://a\x00b/\n" + huge + b"tel:123\n", 4)
check(all(answer.get("failure") is True for answer in bad[:3]), f"unreadable lines: {bad[:3]}")
check(bad[3].get("class") == "External", f"after unreadable lines: {bad[3]}")

# --json: any character, a base per line, and malformed lines.
lines = [json.dumps({"input": "a\u0000b\tc", "base": f"https://{service}/"}),
         json.dumps({"input": "https://0x7F.1/%41\u00e9"}),
         json.dumps({"input": "x", "base": "no base"}),
         "not json",
         json.dumps({"base": f"https://{service}/"})]
from_json = answers(["--json"], ("\n".join(lines) + "\n").encode("utf-8"), 5)
check(from_json[0]["href"] == f"https://{service}/a%00bc" and
      from_json[0]["class"] == "Internal", f"--json: {from_json[0]}")
check(from_json[1]["href"] == "https://127.0.0.1/%41%C3%A9", f"--json: {from_json[1]}")
check(all(answer.get("failure") is True for answer in from_json[2:]), f"--json: {from_json[2:]}")

# Bad usage: a message on standard error and exit status 2.
for arguments in (["--bogus"], ["--base"], ["--base", "not a url"]):
    result = run(arguments, b"")
    check(result.returncode == 2 and result.stderr and not result.stdout,
          f"{arguments}: exit status {result.returncode}, stderr {result.stderr!r}")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
