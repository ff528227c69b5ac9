#!/usr/bin/python3
"""The real window on a Wayland compositor, worked through AT-SPI as a screen reader's user would.

Run by wayland_smoke_test.sh, which supplies the compositor (weston, headless) and the session bus.
"""
import os
import signal
import subprocess
import sys

from koravel_driver import Window, golden, press, wait_for

KORAVEL, GOLDEN_DIR = sys.argv[1:3]


def main():
    environment = dict(os.environ, QT_QPA_PLATFORM="wayland", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    environment.pop("DISPLAY", None)
    koravel = subprocess.Popen([KORAVEL], env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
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
        koravel.send_signal(signal.SIGTERM)
        koravel.wait(timeout=10)
    print("koravel ran on Wayland")


if __name__ == "__main__":
    main()
