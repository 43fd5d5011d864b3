#!/usr/bin/env python3
"""Writes the URL benchmark's two generated input sets, one URL per line (UTF-8):

  service.txt   1000 URLs of the service's own pages: paths, queries, fragments, some
                percent-encoding, about 5 % with non-ASCII text in the path or query;
  external.txt  1000 links that leave the service: https pages elsewhere, http, explicit ports,
                IPv4 and IPv6 hosts, mailto and tel.

The output depends only on the fixed seed, so running it again gives the committed files.
Usage: bench/url_sets/generate.py  (writes next to itself)
"""

import os
import random

SERVICE_HOST = "veltrano.example"
COUNT = 1000

WORDS = [
    "home", "account", "settings", "notifications", "projects", "tasks", "files", "reports",
    "search", "messages", "inbox", "team", "members", "billing", "invoices", "calendar",
    "events", "docs", "help", "api", "v2", "users", "profile", "security", "export", "archive",
    "dashboard", "overview", "activity", "comments", "attachments", "shared", "drafts",
]
FILE_NAMES = [
    "summary.pdf", "report-2024-q3.xlsx", "logo@2x.png", "notes.txt", "minutes_2024-06-11.docx",
    "budget.csv", "slides.pptx", "contract-signed.pdf",
]
QUERY_KEYS = ["tab", "page", "sort", "filter", "q", "view", "id", "ref", "lang", "from", "to"]
QUERY_VALUES = [
    "messages", "2", "desc", "open", "quarterly+report", "full", "8812734", "sidebar", "en",
    "2024-01-01", "2024-12-31", "a%2Fb", "%2Fhome%3Ftab%3D1", "x7Fq9", "true",
]
ENCODED_SEGMENTS = ["annual%20report", "Q3%20summary.pdf", "caf%C3%A9", "a%2Fb", "100%25"]
NON_ASCII_TEXT = ["Übersicht.pdf", "café", "日本語", "München", "naïve", "Zürich", "résumé",
                  "Ελληνικά", "Привет"]
FRAGMENTS = ["top", "comments", "results", "section-2", "install", "faq"]

OTHER_HOSTS = [
    "www.example.com", "docs.example.org", "cdn.example.net", "news.example.co.uk",
    "shop.example.de", "blog.example.io", "maps.example.com", "video.example.com",
    "xn--bcher-kva.example", "status.example.app", "example.com", "wiki.example.org",
    "login.partner.example", "static.assets.example.net", "m.example.fr",
]
MAIL_DOMAINS = ["veltrano.example", "example.com", "mail.example.org", "partner.example"]
MAIL_NAMES = ["support", "jane.doe", "billing", "info", "max.mustermann", "noreply", "sales"]
MAIL_SUBJECTS = ["Help", "Invoice%20question", "Feedback", "Hello%20there", "Order%208812"]


def path(rng, min_segments=1, max_segments=4, encoded=0.0, non_ascii=False):
    segments = [rng.choice(WORDS) for _ in range(rng.randint(min_segments, max_segments))]
    if rng.random() < 0.3:
        segments.append(str(rng.randint(1, 99999)))
    if rng.random() < 0.2:
        segments.append(rng.choice(FILE_NAMES))
    if rng.random() < encoded:
        segments[rng.randrange(len(segments))] = rng.choice(ENCODED_SEGMENTS)
    if non_ascii:
        segments[rng.randrange(len(segments))] = rng.choice(NON_ASCII_TEXT)
    text = "/" + "/".join(segments)
    if rng.random() < 0.1:
        text += "/"
    return text


def query(rng, non_ascii=False):
    pairs = [f"{rng.choice(QUERY_KEYS)}={rng.choice(QUERY_VALUES)}"
             for _ in range(rng.randint(1, 3))]
    if non_ascii:
        pairs.append("q=" + rng.choice(NON_ASCII_TEXT))
    return "?" + "&".join(pairs)


def service_url(rng):
    non_ascii = rng.random() < 0.05
    non_ascii_in_query = non_ascii and rng.random() < 0.4
    host = SERVICE_HOST
    roll = rng.random()
    if roll < 0.03:
        host = SERVICE_HOST.upper()
    elif roll < 0.06:
        host = SERVICE_HOST + ":443"
    elif roll < 0.10:
        host = "login." + SERVICE_HOST
    url = "https://" + host + path(rng, encoded=0.15, non_ascii=non_ascii and not non_ascii_in_query)
    if non_ascii_in_query or rng.random() < 0.45:
        url += query(rng, non_ascii_in_query)
    if rng.random() < 0.1:
        url += "#" + rng.choice(FRAGMENTS)
    return url


def ipv4(rng):
    first = rng.choice([10, 172, 192, 93, 203])
    return f"{first}.{rng.randint(0, 255)}.{rng.randint(0, 255)}.{rng.randint(1, 254)}"


def ipv6(rng):
    forms = [
        "::1",
        f"2001:db8::{rng.randint(1, 0xffff):x}",
        f"2001:db8:{rng.randint(0, 0xffff):x}:{rng.randint(0, 0xffff):x}::{rng.randint(1, 0xff):x}",
        f"fe80::{rng.randint(0, 0xffff):x}:{rng.randint(0, 0xffff):x}:{rng.randint(0, 0xffff):x}",
        "2001:0DB8:0000:0000:0000:0000:0000:0001",
        f"::ffff:192.0.2.{rng.randint(1, 254)}",
    ]
    return "[" + rng.choice(forms) + "]"


def web_link(rng, scheme, host, port=None):
    url = f"{scheme}://{host}"
    if port is not None:
        url += f":{port}"
    url += path(rng, 0, 3) if rng.random() < 0.85 else "/"
    if rng.random() < 0.3:
        url += query(rng)
    if rng.random() < 0.08:
        url += "#" + rng.choice(FRAGMENTS)
    return url


def external_link(rng):
    roll = rng.random()
    if roll < 0.45:
        return web_link(rng, "https", rng.choice(OTHER_HOSTS))
    if roll < 0.60:
        return web_link(rng, "http", rng.choice(OTHER_HOSTS))
    if roll < 0.68:
        scheme = rng.choice(["https", "http"])
        return web_link(rng, scheme, rng.choice(OTHER_HOSTS + [SERVICE_HOST]),
                        rng.choice([8080, 8443, 3000, 81, 9000]))
    if roll < 0.74:
        return web_link(rng, rng.choice(["https", "http"]), ipv4(rng),
                        rng.choice([None, None, 8080, 8443]))
    if roll < 0.80:
        return web_link(rng, rng.choice(["https", "http"]), ipv6(rng),
                        rng.choice([None, None, 8080]))
    if roll < 0.92:
        address = f"{rng.choice(MAIL_NAMES)}@{rng.choice(MAIL_DOMAINS)}"
        if rng.random() < 0.3:
            address += "?subject=" + rng.choice(MAIL_SUBJECTS)
        return "mailto:" + address
    number = rng.choice([
        f"+41-44-555-{rng.randint(0, 9999):04d}",
        f"+1{rng.randint(200, 999)}555{rng.randint(0, 9999):04d}",
        f"+49%2030%20{rng.randint(100000, 999999)}",
        f"0{rng.randint(100000000, 999999999)}",
    ])
    return "tel:" + number


def write(name, make, seed):
    rng = random.Random(seed)
    lines = [make(rng) for _ in range(COUNT)]
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name), "w",
              encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


write("service.txt", service_url, 15)
write("external.txt", external_link, 16)
