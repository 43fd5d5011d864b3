"""Start-up as the user sees it (the connecting title, then the product title once the service's
home page has loaded) and the page menu's commands on a service page, by key and by mouse: F5,
Alt+Left, Alt+Home, Open in browser, About and Quit; the window's size and its zoom keys."""

import harness
import service
from harness import CONFIRM_TITLE, CONNECTING_TITLE, PRODUCT_TITLE
from service import band_color

PAGE2_BACKGROUND = "#fde2e4"


def pages(case):
    # The home page answers after a moment, so that the connecting title can be seen.
    case.service.pages["/home"] = service.bands_page("Home", [("link", "/page/2")], delay=1.5)
    case.service.pages["/page/2"] = service.Page(service.document(
        "Page 2", "<p>Page 2</p>", head="<style>body{background:%s}</style>" % PAGE2_BACKGROUND))


def expect_home_load(case, client, since, how):
    case.expect_title(client, CONNECTING_TITLE, 10, how + " shows the connecting title")
    case.expect_request("/home", since, 10, how + " asks the service for /home")
    case.expect_title(client, PRODUCT_TITLE, 10, "the title is 'Veltrano' once /home has loaded")
    case.expect_painted("home-after-" + how.replace(" ", "-"), {band_color(0): 50000}, 10,
                        "the home page is shown")


def expect_page2(case, client, since):
    case.click_color(band_color(0), "home-before-click")
    case.expect_request("/page/2", since, 10, "a service link asks the service for /page/2")
    case.expect_painted("page2", {PAGE2_BACKGROUND: 100000}, 10, "page 2 is shown")
    case.expect_title(client, PRODUCT_TITLE, 10, "the title is 'Veltrano' once page 2 has loaded")


def startup_and_page_commands(case):
    pages(case)
    client = case.start_client()
    case.expect(client.main_window, 10, "the main window opens", "a window 1280 wide",
                lambda: repr(case.display.windows()))
    expect_home_load(case, client, 0, "start-up")
    case.look("service-page")

    since = case.service.mark()
    case.display.key(client.main_window(), "F5")
    expect_home_load(case, client, since, "F5 on a service page")

    expect_page2(case, client, case.service.mark())
    since = case.service.mark()
    case.display.key(client.main_window(), "alt+Left")
    case.expect_painted("home-after-back", {band_color(0): 50000}, 10,
                        "Alt+Left on a service page goes back to the home page")
    case.expect_title(client, PRODUCT_TITLE, 10, "the title is 'Veltrano' after going back")
    print("   (going back %s the service)" % ("asked" if case.service.mark() > since else
                                              "did not ask"))

    expect_page2(case, client, case.service.mark())
    since = case.service.mark()
    case.display.key(client.main_window(), "alt+Home")
    expect_home_load(case, client, since, "Alt+Home on a service page")

    since = case.service.mark()
    client.choose("页面", "刷新 / 重新连接")
    expect_home_load(case, client, since, "the menu item 刷新 - 重新连接")

    _, _, width, height = case.display.geometry(client.main_window())
    case.check(width == 1280 and 840 <= height <= 880, "the main window is 1280 wide and 840 "
               "tall below its menu bar", "1280 x (840 + menu bar)", "%d x %d" % (width, height))
    expect_zoom(case, client)


def band_height(case, name):
    box = case.look(name).bounds(band_color(0))
    return box[3] - box[1] + 1 if box else None


def expect_zoom(case, client):
    """Ctrl with plus, minus and 0, and Ctrl with the wheel, zoom the page (a 90 px band)."""
    normal = band_height(case, "zoom-100")
    case.check(normal == 90, "at 100 % the band is 90 px tall", "90", repr(normal))
    taller = ("taller than 90 px", lambda h: h > normal)
    shorter = ("shorter than 90 px", lambda h: h < normal)
    same = ("90 px tall", lambda h: h == normal)
    steps = (
        (lambda: case.display.key(client.main_window(), "ctrl+plus"), "Ctrl and plus zooms in",
         taller),
        (lambda: case.display.key(client.main_window(), "ctrl+0"), "Ctrl and 0 resets the zoom",
         same),
        (lambda: case.display.key(client.main_window(), "ctrl+minus"),
         "Ctrl and minus zooms out", shorter),
        (lambda: case.display.key(client.main_window(), "ctrl+0"), "Ctrl and 0 resets the zoom",
         same),
        (lambda: case.display.wheel(client.main_window(), 640, 400, up=True, modifier="ctrl"),
         "Ctrl and the mouse wheel zoom in", taller),
    )
    for act, what, (expected, holds) in steps:
        act()

        def zoomed():
            height = band_height(case, "zoom")
            return height is not None and holds(height)

        case.expect(zoomed, 5, what, "band " + expected,
                    lambda: "%r px" % band_height(case, "zoom"))


def about_open_in_browser_and_quit(case):
    pages(case)
    dirs = case.user_dirs()
    client = case.start_at(case.service.pages["/home"], dirs)

    client.choose("帮助", "关于Veltrano")
    wid = case.expect_dialog(client, PRODUCT_TITLE, 10, "关于Veltrano shows a notice titled "
                             "'Veltrano'")
    case.look_dialog("about", wid)
    case.display.key(wid, "Return")
    case.expect(lambda: not client.dialogs(), 10, "OK closes the About notice", "no dialog",
                lambda: repr(client.dialogs()))

    client.choose("页面", "在浏览器打开")
    wid = case.expect_dialog(client, CONFIRM_TITLE, 10, "在浏览器打开 on a service page asks "
                             "打开外部链接")
    client.choose("帮助", "关于Veltrano")
    case.expect_stays(lambda: [t for _, t in client.dialogs()] == [CONFIRM_TITLE], 1.5,
                      "关于Veltrano while the confirmation is open shows nothing",
                      "only the confirmation", lambda: repr(client.dialogs()))
    case.choose_ok(wid)
    case.expect(lambda: dirs.handled() == [service.SERVICE + "/home"], 10,
                "OK hands the current service page to the default handler",
                repr([service.SERVICE + "/home"]), lambda: repr(dirs.handled()))
    case.expect_stays(lambda: not client.dialogs(), 1.5, "the lost About request does not "
                      "come back once the confirmation has closed", "no dialog",
                      lambda: repr(client.dialogs()))

    client.choose("页面", "退出")
    case.expect_exit(client, 0, 10, "退出 ends the client with exit status 0")


if __name__ == "__main__":
    harness.main({
        "startup_and_page_commands": startup_and_page_commands,
        "about_open_in_browser_and_quit": about_open_in_browser_and_quit,
    })
