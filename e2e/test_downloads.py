"""Downloads: a service file lands in the user's download folder (the XDG one, created when
missing) under its own name, a second copy under a numbered name, each announced by a notice; the
page stays, and no recovery page follows 30 s later. A foreign frame's downloads, started without
a click, write nothing. A download folder that cannot be made gives the failure notice."""

import os
import time

import harness
import service
from harness import PRODUCT_TITLE

REPORT = b"%PDF-1.4 the service's report\n" * 40
EXPORT = "名称,数量\n苹果,3\n"
DOWNLOAD_BAND = service.band_color(0)
EXPORT_BAND = service.band_color(1)
# A file from the service, and one the page makes itself (a blob with a download link).
HOME = service.Page(service.document("Files", """
<a class="band" style="top:0;background:%s" href="/files/report">Download the report</a>
<a class="band" id="export" style="top:100px;background:%s" download="导出.csv">Export</a>
<iframe src="%s/frame" style="position:absolute;top:250px;width:600px;height:150px"></iframe>
<iframe src="%s/planted-source.bin" style="position:absolute;top:420px;width:600px;height:50px">
</iframe>
<script>
document.getElementById("export").href =
    URL.createObjectURL(new Blob([%s], {type: "text/csv"}));
</script>""" % (DOWNLOAD_BAND, EXPORT_BAND, service.OTHER, service.OTHER, repr(EXPORT))))
# A foreign frame that downloads on its own: a download link it clicks by script, then a
# navigation of its own to a file. Another foreign frame's own source is a file.
FOREIGN_FRAME = service.Page(service.document("Foreign frame", """
<p>A foreign frame.</p>
<script>
setTimeout(() => {
  const link = document.createElement("a");
  link.href = "/planted.txt";
  link.download = "planted.txt";
  document.body.appendChild(link);
  link.click();
}, 300);
setTimeout(() => { location.href = "/planted.bin"; }, 1200);
</script>"""))


def download_pages():
    foreign = service.OTHER_HOST
    return {
        "/files/report": service.Page(REPORT, content_type="application/pdf", headers={
            "Content-Disposition": 'attachment; filename="../report.pdf"'}),
        foreign + "/frame": FOREIGN_FRAME,
        foreign + "/planted.txt": service.Page("planted", content_type="text/plain"),
        foreign + "/planted.bin": service.Page(b"planted", content_type="application/zip",
                                               headers={"Content-Disposition": "attachment"}),
        foreign + "/planted-source.bin": service.Page(
            b"planted", content_type="application/zip",
            headers={"Content-Disposition": 'attachment; filename="planted-source.bin"'}),
    }


def files_under(root):
    return sorted(os.path.relpath(os.path.join(folder, name), root)
                  for folder, _, names in os.walk(root) for name in names)


def service_file_lands_in_download_folder(case):
    dirs = case.user_dirs()
    # A Chinese desktop's download folder, not there yet.
    downloads = os.path.join(dirs.home, "下载")
    with open(os.path.join(dirs.config, "user-dirs.dirs"), "w") as f:
        f.write('XDG_DOWNLOAD_DIR="$HOME/下载"\n')
    case.service.pages.update(download_pages())
    before = set(files_under(dirs.root))
    client = case.start_at(HOME, dirs)
    case.expect_request("/planted.bin", 0, 10, "the foreign frame tried its downloads",
                        host=service.OTHER_HOST)
    case.expect_request("/planted-source.bin", 0, 10, "the frame whose source is a file loaded it",
                        host=service.OTHER_HOST)

    clicked = None
    for copy, name in enumerate(["report.pdf", "report (1).pdf"]):
        since = case.service.mark()
        case.click_color(DOWNLOAD_BAND, "downloads-page")
        clicked = clicked or time.monotonic()
        case.expect_request("/files/report", since, 10, "the click asks the service for the file")
        wid = case.expect_dialog(client, PRODUCT_TITLE, 10, "a notice announces the download")
        case.look_dialog("download-notice-%d" % copy, wid)
        path = os.path.join(downloads, name)
        case.expect(lambda: os.path.isfile(path) and open(path, "rb").read() == REPORT, 5,
                    "the file is saved as %s in the download folder" % name,
                    "%s with the service's bytes" % path, lambda: repr(files_under(dirs.home)))
        case.display.key(wid, "Return")
        case.expect(lambda: not client.dialogs(), 5, "the notice closes", "no dialog",
                    lambda: repr(client.dialogs()))

    case.click_color(EXPORT_BAND, "downloads-page-export")
    wid = case.expect_dialog(client, PRODUCT_TITLE, 10, "a notice announces the page's export")
    case.look_dialog("download-notice-export", wid)
    export = os.path.join(downloads, "导出.csv")
    case.expect(lambda: os.path.isfile(export) and open(export, encoding="utf-8").read() == EXPORT,
                5, "the page's export is saved as 导出.csv", "%s with the page's text" % export,
                lambda: repr(files_under(dirs.home)))
    case.display.key(wid, "Return")

    case.expect_stays(lambda: client.title() == PRODUCT_TITLE,
                      clicked + 32 - time.monotonic(),
                      "the title stays 'Veltrano' for 32 s after the first download",
                      repr(PRODUCT_TITLE), lambda: repr(client.title()))
    shown = case.look("downloads-page-later")
    new_files = sorted(set(files_under(dirs.root)) - before)
    saved = [f for f in new_files if f.startswith(os.path.join("home", "下载"))]
    case.check_all([
        (shown.count(DOWNLOAD_BAND) > 50000, "the page is still shown, not the recovery page",
         "%s painted" % DOWNLOAD_BAND, "%d pixels" % shown.count(DOWNLOAD_BAND)),
        (saved == [os.path.join("home", "下载", n)
                   for n in ("report (1).pdf", "report.pdf", "导出.csv")],
         "the download folder holds the two copies and the export, nothing else",
         "report.pdf, report (1).pdf, 导出.csv", saved),
        (not [f for f in new_files if "planted" in f], "the foreign frame wrote nothing",
         "no planted file anywhere", new_files),
        (not client.dialogs(), "no other notice appeared", "no dialog", client.dialogs()),
    ])
    client.stop()

    # A download folder that cannot be made (a file is in its way): the failure notice, and the
    # file is written nowhere else.
    dirs = case.user_dirs("blocked-user")
    with open(os.path.join(dirs.home, "blocked"), "w") as f:
        f.write("a file, not a folder")
    with open(os.path.join(dirs.config, "user-dirs.dirs"), "w") as f:
        f.write('XDG_DOWNLOAD_DIR="$HOME/blocked/下载"\n')
    before = set(files_under(dirs.root))
    client = case.start_at(HOME, dirs)
    case.click_color(DOWNLOAD_BAND, "downloads-blocked-page")
    wid = case.expect_dialog(client, PRODUCT_TITLE, 10, "a notice says the download failed")
    case.look_dialog("download-failed-notice", wid)
    new_files = sorted(set(files_under(dirs.root)) - before)
    case.check(not [f for f in new_files if "report" in f or "planted" in f],
               "nothing was written anywhere", "no downloaded file", new_files)


if __name__ == "__main__":
    harness.main({"service_file_lands_in_download_folder": service_file_lands_in_download_folder})
