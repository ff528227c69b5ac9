#!/usr/bin/python3
"""The real window on a real X11 display, driven as a person and a screen reader would.

Clicks land at the controls' places through xdotool; the report is read back through AT-SPI.
Run by x11_smoke_test.sh, which supplies the display, the session bus, the empty HOME and a
PATH folder that holds no browser opener until the test puts a logging stand-in there.
"""
import os
import subprocess
import sys
import time

import pyatspi
from Xlib import X, display, protocol

KORAVEL, GOLDEN_DIR, MAKER_URL_FILE, HOME, OPENER_PATH, OPENED_LOG = sys.argv[1:7]

# Places in the client area, from the window's layout.
SEARCH_BUTTON = (452, 28)
SHOW_PROGRESS_BOX = (407, 80)
LINK_STRIP = (423, 510)


def golden(name):
    with open(os.path.join(GOLDEN_DIR, name), encoding="latin-1") as lines:
        return lines.read().split("\n")[:-1]


def wait_for(what, probe, timeout=15.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], check=True, capture_output=True, text=True).stdout


def find_window():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Koravel$"], capture_output=True, text=True)
    return int(found.stdout.split()[0]) if found.returncode == 0 and found.stdout.split() else None


def install_logging_opener():
    """An xdg-open that only notes each address it is given, one per line."""
    opener = os.path.join(OPENER_PATH, "xdg-open")
    with open(opener, "w", encoding="utf-8") as script:
        script.write(f'#!/bin/sh\nprintf "%s\\n" "$*" >>"{OPENED_LOG}"\n')
    os.chmod(opener, 0o755)


def opened_addresses():
    if not os.path.exists(OPENED_LOG):
        return None
    with open(OPENED_LOG, encoding="utf-8") as log:
        return log.read().splitlines()


def find_application():
    desktop = pyatspi.Registry.getDesktop(0)
    return next((app for app in desktop if app is not None and app.name == "koravel"), None)


def find(root, role, name):
    return pyatspi.utils.findDescendant(root, lambda node: node.getRole() == role and node.name == name)


def report_lines(report):
    return [report.getChildAtIndex(row).name for row in range(report.childCount)]


def close_window(window_id):
    """Asks the window to close as a window manager would, with WM_DELETE_WINDOW."""
    x = display.Display()
    window = x.create_resource_object("window", window_id)
    protocols = x.intern_atom("WM_PROTOCOLS")
    delete = x.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event)
    x.flush()
    x.close()


def main():
    with open(MAKER_URL_FILE, encoding="utf-8") as configured:
        maker_url = configured.read()
    environment = dict(os.environ, HOME=HOME, PATH=OPENER_PATH, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    koravel = subprocess.Popen([KORAVEL], env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        window = wait_for("the Koravel window to be mapped", find_window)
        geometry = xdotool("getwindowgeometry", "--shell", str(window))
        place = dict(line.split("=") for line in geometry.split())
        left, top = int(place["X"]), int(place["Y"])
        assert (place["WIDTH"], place["HEIGHT"]) == ("847", "520"), geometry

        def click(point):
            xdotool("mousemove", str(left + point[0]), str(top + point[1]), "click", "1")

        app = wait_for("koravel on the accessibility bus", find_application)
        report = wait_for("the report list", lambda: find(app, pyatspi.ROLE_LIST, "Search report"))
        box = find(app, pyatspi.ROLE_CHECK_BOX, "Show progress")
        assert find(app, pyatspi.ROLE_PUSH_BUTTON, "Search") is not None
        assert report.childCount == 0, "the report starts empty"
        assert box.getState().contains(pyatspi.STATE_CHECKED), "Show progress starts ticked"

        click(SEARCH_BUTTON)
        wait_for("100 lines", lambda: report.childCount == 100)
        assert report_lines(report) == golden("with_progress.txt")
        print("Search with progress: 100 lines, as expected")

        click(SHOW_PROGRESS_BOX)
        wait_for("the box unticked", lambda: not box.getState().contains(pyatspi.STATE_CHECKED))
        click(SEARCH_BUTTON)
        wait_for("20 lines", lambda: report.childCount == 20)
        assert report_lines(report) == golden("final_only.txt")
        print("Search without progress: 20 lines, as expected")

        # No xdg-open on PATH: the click must come back at once and change nothing.
        click(LINK_STRIP)
        click(SHOW_PROGRESS_BOX)
        wait_for("the box ticked again", lambda: box.getState().contains(pyatspi.STATE_CHECKED), timeout=5)
        assert report_lines(report) == golden("final_only.txt")
        assert xdotool("getwindowgeometry", "--shell", str(window)) == geometry
        print("Link strip without a browser: window unchanged and responsive")

        install_logging_opener()
        click(LINK_STRIP)
        assert wait_for("the opener to be called", opened_addresses, timeout=10) == [maker_url], opened_addresses()
        assert report_lines(report) == golden("final_only.txt")
        assert xdotool("getwindowgeometry", "--shell", str(window)) == geometry
        print(f"Link strip with a browser: it is handed exactly {maker_url}, window unchanged")

        close_window(window)
        try:
            status = koravel.wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise AssertionError("koravel did not end within 20 s of WM_DELETE_WINDOW") from None
        output = koravel.stdout.read()
        assert status == 0, f"koravel exited with {status}: {output}"
    finally:
        if koravel.poll() is None:
            koravel.kill()
            koravel.wait()

    left_in_home = [os.path.join(root, name) for root, dirs, files in os.walk(HOME) for name in dirs + files]
    assert not left_in_home, f"koravel wrote under HOME: {left_in_home}"
    print("Closed with status 0; nothing written under HOME")


if __name__ == "__main__":
    main()
