"""The flood: a service page's script that sends the window to other hosts ten times every
10 ms, by link clicks, by assigning location, or by clicks for a share of the time and then by
location. When it ends, it asks the service for /done?<navigations>."""

from foreign import FOREIGN_HOST

NAVIGATIONS = {
    "clicks": "link.href = address; link.click();",
    "location": "location.href = address;",
}


def script(seconds, clicking_share):
    """The script, clicking for `clicking_share` (0 to 1) of `seconds`."""
    return """
const link = document.createElement('a');
document.body.append(link);
const start = Date.now(), clicking = %d, end = %d;
let n = 0;
const timer = setInterval(() => {
  const byClick = Date.now() - start < clicking;
  for (let i = 0; i < 10; i++) {
    const address = 'https://f' + (n++) + '.%s/';
    if (byClick) { %s } else { %s }
  }
  if (Date.now() - start > end) {
    clearInterval(timer);
    // Kept alive: a navigation that starts meanwhile does not cancel it.
    fetch('/done?' + n, {keepalive: true});
  }
}, 10);""" % (seconds * 1000 * clicking_share, seconds * 1000, FOREIGN_HOST,
              NAVIGATIONS["clicks"], NAVIGATIONS["location"])


def navigations(requests):
    """The count the flood reported, or None before it ended."""
    done = [r for r in requests if r.path.startswith("/done?")]
    return int(done[0].path[6:]) if done else None
