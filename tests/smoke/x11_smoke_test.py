#!/usr/bin/python3
"""The real window on a real X11 display, driven as a person and a screen reader would.

Clicks and keys reach it through xdotool; the report is read back through AT-SPI. Run by
x11_smoke_test.sh, which supplies the display, the session bus, the empty HOME and a PATH folder that holds no browser opener until the test puts a logging
stand-in there.
"""
import os
import subprocess
import sys

from Xlib import X, display, protocol

from koravel_driver import Window, golden, press, wait_for

KORAVEL, GOLDEN_DIR, MAKER_URL_FILE, HOME, OPENER_PATH, OPENED_LOG = sys.argv[1:7]
SCALE = int(os.environ.get("QT_SCALE_FACTOR", "1"))

# Places in the client area at scale 1, from the window's layout.
SEARCH_BUTTON = (452, 28)
SHOW_PROGRESS_BOX = (407, 80)
LINK_STRIP = (423, 510)
CLIENT_SIZE = (847, 520)


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], check=True, capture_output=True, text=True).stdout


def find_window():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Koravel$"], capture_output=True, text=True)
    return int(found.stdout.split()[0]) if found.returncode == 0 and found.stdout.split() else None


def client_rectangle(window_id):
    place = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", str(window_id)).split())
    return int(place["X"]), int(place["Y"]), int(place["WIDTH"]), int(place["HEIGHT"])


def screen_size():
    x = display.Display()
    screen = x.screen()
    size = screen.width_in_pixels, screen.height_in_pixels
    x.close()
    return size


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


def check_placement(window_id):
    """The client area has its size and is centred on the screen, which has no window manager."""
    client = CLIENT_SIZE[0] * SCALE, CLIENT_SIZE[1] * SCALE
    screen_width, screen_height = screen_size()
    wait_for(f"a {client} client area", lambda: client_rectangle(window_id)[2:] == client)
    left, top, width, height = client_rectangle(window_id)
    offset = (left - (screen_width - width) // 2, top - (screen_height - height) // 2)
    assert max(abs(offset[0]), abs(offset[1])) <= 1, f"{width}x{height} at {left},{top} is not centred"
    print(f"Window {width}x{height} at {left},{top}: centred on the {screen_width}x{screen_height} screen")
    return left, top


def main():
    with open(MAKER_URL_FILE, encoding="utf-8") as configured:
        maker_url = configured.read()
    environment = dict(os.environ, HOME=HOME, PATH=OPENER_PATH, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    koravel = subprocess.Popen([KORAVEL], env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        window_id = wait_for("the Koravel window to be mapped", find_window)
        left, top = check_placement(window_id)

        def click(point):
            xdotool("mousemove", str(left + point[0] * SCALE), str(top + point[1] * SCALE), "click", "1")

        window = Window()
        assert window.report.childCount == 0, "the report starts empty"
        assert window.progress_ticked(), "Show progress starts ticked"

        click(SEARCH_BUTTON)
        window.wait_for_report(golden(GOLDEN_DIR, "with_progress.txt"), "the 100 lines")
        print("Search clicked with progress: 100 lines, as expected")

        click(SHOW_PROGRESS_BOX)
        wait_for("the box unticked", lambda: not window.progress_ticked())
        # Back to the button through the tab order (SolveBtn, possiblepairs, Verbose), then Enter.
        xdotool("key", "shift+Tab", "shift+Tab", "Return")
        window.wait_for_report(golden(GOLDEN_DIR, "final_only.txt"), "the 20 lines")
        print("Return on the focused button without progress: 20 lines, as expected")

        # No xdg-open on PATH: the click must come back at once, change nothing and say nothing.
        before = client_rectangle(window_id)
        click(LINK_STRIP)
        click(SHOW_PROGRESS_BOX)
        wait_for("the box ticked again", window.progress_ticked, timeout=5)
        assert client_rectangle(window_id) == before
        window.wait_for_report(golden(GOLDEN_DIR, "final_only.txt"), "the report unchanged")
        print("Link strip without a browser: window unchanged and responsive")

        install_logging_opener()
        click(LINK_STRIP)
        assert wait_for("the opener to be called", opened_addresses, timeout=10) == [maker_url], opened_addresses()
        press(window.link, "Press")
        wait_for("the link's press action to call the opener", lambda: len(opened_addresses()) == 2, timeout=10)
        assert opened_addresses() == [maker_url, maker_url], opened_addresses()
        assert window.link.name != "", "the link has a name"
        print(f"Link strip clicked and pressed through AT-SPI: the opener is handed exactly {maker_url}")

        close_window(window_id)
        try:
            status = koravel.wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise AssertionError("koravel did not end within 20 s of WM_DELETE_WINDOW") from None
        output = koravel.stdout.read()
        assert status == 0, f"koravel exited with {status}: {output}"
        assert output == "", f"koravel said: {output}"
    finally:
        if koravel.poll() is None:
            koravel.kill()
            koravel.wait()

    left_in_home = [os.path.join(root, name) for root, dirs, files in os.walk(HOME) for name in dirs + files]
    assert not left_in_home, f"koravel wrote under HOME: {left_in_home}"
    print("Closed with status 0, said nothing; nothing written under HOME")


if __name__ == "__main__":
    main()
