#!/usr/bin/python3
"""The real window on a Wayland compositor, worked through AT-SPI as a screen reader's user would;
then at twice the scale on its 1366x768 screen, where the controls scroll above the strip. With
--small WIDTH HEIGHT, on a compositor of that logical size: the window opens within it, its title
bar included.

Run by wayland_smoke_test.sh, which supplies the compositor (weston, headless) and the session bus.
"""
import os
import signal
import subprocess
import sys

import pyatspi

from koravel_driver import Window, golden, press, wait_for

KORAVEL, GOLDEN_DIR = sys.argv[1:3]
# The title bar and the border that Qt draws itself on weston, which offers no frame of its own.
TITLE_BAR = 30
BORDER = 3


def start(**settings):
    environment = dict(os.environ, QT_QPA_PLATFORM="wayland", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **settings)
    environment.pop("DISPLAY", None)
    return subprocess.Popen([KORAVEL], env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def stop(koravel):
    koravel.send_signal(signal.SIGTERM)
    koravel.wait(timeout=10)


def window_extents(node):
    box = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
    return box.x, box.y, box.x + box.width, box.y + box.height


def in_sight(window, x, y):
    """A point inside the frame and above the strip, in the window's coordinates."""
    _, _, frame_right, _ = window_extents(window.frame)
    _, strip_top, _, _ = window_extents(window.link)
    return 0 <= x <= frame_right and 0 <= y <= strip_top


def corners_in_sight(window, control):
    left, top, right, bottom = window_extents(control)
    return in_sight(window, left, top), in_sight(window, right, bottom)


def scales_and_scrolls():
    """At scale 2 the form is larger than its frame: the strip keeps the bottom at the frame's
    width, and the scroll bars bring each corner of the list, at the form's far corner, into sight
    above it."""
    koravel = start(QT_SCALE_FACTOR="2")
    try:
        window = Window()
        frame_left, _, frame_right, frame_bottom = window_extents(window.frame)
        _, _, strip_right, strip_bottom = window_extents(window.link)
        assert (strip_right, strip_bottom) == (frame_right, frame_bottom), \
            f"the strip ends at {strip_right}, {strip_bottom}, the frame at {frame_right}, {frame_bottom}"
        bars = pyatspi.utils.findAllDescendants(
            window.app, lambda node: node.getRole() == pyatspi.ROLE_SCROLL_BAR
            and node.getState().contains(pyatspi.STATE_SHOWING))
        assert bars, "no scroll bar shows, though the form is larger than the frame"
        # Headless, the compositor gives no window the keyboard, so the bars are moved as a
        # screen reader moves them, through their values. The list is taller than the view: each
        # of its corners comes into sight at one end.
        def scroll_to(end):
            for bar in bars:
                value = bar.queryValue()
                value.currentValue = getattr(value, end)

        scroll_to("maximumValue")
        wait_for("the list's far corner in sight", lambda: corners_in_sight(window, window.report)[1])
        scroll_to("minimumValue")
        wait_for("the list's near corner in sight", lambda: corners_in_sight(window, window.report)[0])
        assert all(corners_in_sight(window, window.button)), "Search wholly in sight at the start"
        print(f"At scale 2: the strip at the bottom, {len(bars)} scroll bars, the list's corners scrolled into sight")
    finally:
        stop(koravel)


def fits_a_small_screen(width, height):
    """The form is larger than the screen: the window opens no larger than the screen less the
    frame Qt draws, so that the strip is on the screen, and the view scrolls."""
    koravel = start()
    try:
        window = Window()
        wait_for("the window made to fit", lambda: window_extents(window.frame)[3] + TITLE_BAR + BORDER <= height)
        _, _, frame_right, frame_bottom = window_extents(window.frame)
        _, _, strip_right, strip_bottom = window_extents(window.link)
        assert frame_right + 2 * BORDER <= width, f"the window is {frame_right} wide on a screen of {width}"
        assert (strip_right, strip_bottom) == (frame_right, frame_bottom), "the strip keeps the window's bottom"
        print(f"On a {width}x{height} screen the window opens at {frame_right}x{frame_bottom}, its frame on the screen")
    finally:
        stop(koravel)


def main():
    if sys.argv[3:4] == ["--small"]:
        fits_a_small_screen(int(sys.argv[4]), int(sys.argv[5]))
        return
    koravel = start()
    try:
        window = Window()
        assert window.report.childCount == 0, "the report starts empty"
        assert window.progress_ticked(), "Show progress starts ticked"

        press(window.button, "Press")
        window.wait_for_report(golden(GOLDEN_DIR, "with_progress.txt"), "the 100 lines")
        print("Search pressed with progress: 100 lines, as expected")

        press(window.box, "Toggle")
        wait_for("the box unticked", lambda: not window.progress_ticked())
        press(window.button, "Press")
        window.wait_for_report(golden(GOLDEN_DIR, "final_only.txt"), "the 20 lines")
        print("Search pressed without progress: 20 lines, as expected")
        assert koravel.poll() is None, "koravel ended by itself"
    finally:
        stop(koravel)
    print("koravel ran on Wayland")
    scales_and_scrolls()


if __name__ == "__main__":
    main()
