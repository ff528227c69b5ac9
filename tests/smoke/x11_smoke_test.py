#!/usr/bin/python3
"""The real window on a real X11 display, driven as a person and a screen reader would.

Clicks and keys reach it through xdotool; the report is read back through AT-SPI. Run by
x11_smoke_test.sh, which supplies the display, the session bus, the empty HOME and a PATH folder that holds no browser opener until the test puts a logging
stand-in there. With --window-manager, openbox manages the display and frames the window.
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from Xlib import X, display, protocol

from koravel_driver import Window, golden, press, wait_for

KORAVEL, GOLDEN_DIR, MAKER_URL_FILE, HOME, OPENER_PATH, OPENED_LOG = sys.argv[1:7]
WITH_WINDOW_MANAGER = "--window-manager" in sys.argv[7:]
SCALE = float(os.environ.get("QT_SCALE_FACTOR", "1"))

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
    """Read from the X server: xdotool's own geometry is off by the frame under a window manager."""
    x = display.Display()
    window = x.create_resource_object("window", window_id)
    size = window.get_geometry()
    origin = window.translate_coords(x.screen().root, 0, 0)
    x.close()
    return -origin.x, -origin.y, size.width, size.height


def frame_extents(window_id):
    """Left, right, top and bottom of the window manager's frame, once it has drawn one."""
    x = display.Display()
    window = x.create_resource_object("window", window_id)
    extents = window.get_full_property(x.intern_atom("_NET_FRAME_EXTENTS"), X.AnyPropertyType)
    x.close()
    return tuple(extents.value) if extents else None


def window_manager_running():
    """What a window manager that follows the hints does once it manages the screen: it names on
    the root a child window of its own, which names itself back, and holds the root's
    SubstructureRedirect."""
    x = display.Display()
    root = x.screen().root
    supporting = x.intern_atom("_NET_SUPPORTING_WM_CHECK")
    check = root.get_full_property(supporting, X.AnyPropertyType)
    named_back = False
    if check is not None and len(check.value) == 1:
        child = x.create_resource_object("window", check.value[0])
        back = child.get_full_property(supporting, X.AnyPropertyType)
        named_back = back is not None and list(back.value) == list(check.value)
    redirect_held = bool(root.get_attributes().all_event_masks & X.SubstructureRedirectMask)
    x.close()
    return named_back and redirect_held


def start_window_manager(home):
    """openbox, with a HOME and XDG folders of its own; returns once it manages the screen. It
    is waited for as long as a loaded two-core machine may need, but not once it has ended."""
    folders = {name: os.path.join(home, folder) for name, folder in
               (("XDG_CONFIG_HOME", ".config"), ("XDG_CACHE_HOME", ".cache"), ("XDG_DATA_HOME", ".local/share"))}
    for folder in folders.values():
        os.makedirs(folder)
    log_path = os.path.join(home, "openbox.log")
    with open(log_path, "w", encoding="utf-8") as log:
        manager = subprocess.Popen(["openbox", "--sm-disable"], env=dict(os.environ, HOME=home, **folders),
                                   stdout=log, stderr=subprocess.STDOUT)
    try:
        wait_for("openbox to manage the screen", lambda: window_manager_running() or manager.poll() is not None,
                 timeout=60)
        assert manager.poll() is None, "openbox ended"
    except AssertionError as failure:
        with open(log_path, encoding="utf-8") as log:
            said = log.read()
        raise AssertionError(f"{failure} (status {manager.poll()}); openbox said: {said}") from None
    return manager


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
    # A round trip, not a flush: a request still unread when the connection closes is lost.
    x.sync()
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


def scaled(length):
    """In device pixels, rounded as Qt rounds them."""
    return int(length * SCALE + 0.5)


def check_placement(window_id):
    """The client area has its size, and the window is centred by its frame, the window manager's
    or, without one, the client area's own; a frame that fits the screen lies wholly on it."""
    client = scaled(CLIENT_SIZE[0]), scaled(CLIENT_SIZE[1])
    screen_width, screen_height = screen_size()
    wait_for(f"a {client} client area", lambda: client_rectangle(window_id)[2:] == client)
    frame = wait_for("the frame", lambda: frame_extents(window_id)) if WITH_WINDOW_MANAGER else (0, 0, 0, 0)
    left, top, width, height = client_rectangle(window_id)
    frame_left, frame_top = left - frame[0], top - frame[2]
    frame_width, frame_height = width + frame[0] + frame[1], height + frame[2] + frame[3]
    described = f"{frame_width}x{frame_height} frame at {frame_left},{frame_top} on {screen_width}x{screen_height}"
    offset = (frame_left - (screen_width - frame_width) // 2, frame_top - (screen_height - frame_height) // 2)
    # Qt places the window in whole pixels of its scale.
    assert max(abs(offset[0]), abs(offset[1])) <= SCALE, f"not centred: {described}"
    assert frame_left >= 0 and frame_top >= 0, f"off the screen: {described}"
    assert frame_left + frame_width <= screen_width and frame_top + frame_height <= screen_height, \
        f"off the screen: {described}"
    print(f"Client area {width}x{height} at {left},{top}; centred and on the screen: {described}")
    return left, top


def showing_scroll_bars(window):
    return pyatspi.utils.findAllDescendants(
        window.app, lambda node: node.getRole() == pyatspi.ROLE_SCROLL_BAR
        and node.getState().contains(pyatspi.STATE_SHOWING))


def main():
    with open(MAKER_URL_FILE, encoding="utf-8") as configured:
        maker_url = configured.read()
    if WITH_WINDOW_MANAGER:
        manager_home = tempfile.TemporaryDirectory()
        manager = start_window_manager(manager_home.name)
    environment = dict(os.environ, HOME=HOME, PATH=OPENER_PATH, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    koravel = subprocess.Popen([KORAVEL], env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        window_id = wait_for("the Koravel window to be mapped", find_window)
        left, top = check_placement(window_id)

        def click(point):
            xdotool("mousemove", str(left + scaled(point[0])), str(top + scaled(point[1])), "click", "1")

        window = Window()
        # Qt's idea of where its window is, which its popups and screen readers go by; Qt 6 gives
        # it in its own pixels, unscaled.
        believed = tuple(scaled(value) for value in window.frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
        assert all(abs(b - c) <= SCALE for b, c in zip(believed, client_rectangle(window_id))), \
            f"Qt places the window at {believed}"
        bars = showing_scroll_bars(window)
        assert not bars, f"{len(bars)} scroll bars show, though the whole form is in sight"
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

        # A real double-click: two X clicks 80 ms apart, well inside the double-click interval,
        # after a pause that keeps them apart from the click before.
        time.sleep(1)
        xdotool("mousemove", str(left + scaled(LINK_STRIP[0])), str(top + scaled(LINK_STRIP[1])),
                "click", "--repeat", "2", "--delay", "80", "1")
        wait_for("the double-click to call the opener", lambda: len(opened_addresses()) >= 3, timeout=10)
        time.sleep(2)
        assert opened_addresses() == [maker_url] * 3, f"a double-click opened {opened_addresses()[2:]}"
        print("Link strip double-clicked: the opener is called once")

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
        if WITH_WINDOW_MANAGER:
            manager.terminate()
            manager.wait()
            manager_home.cleanup()

    left_in_home = [os.path.join(root, name) for root, dirs, files in os.walk(HOME) for name in dirs + files]
    assert not left_in_home, f"koravel wrote under HOME: {left_in_home}"
    print("Closed with status 0, said nothing; nothing written under HOME")


if __name__ == "__main__":
    main()
