#!/usr/bin/python3
"""The window with Orca, as a blind user meets it: every control tabbed through, a search started
with Enter, the report read with the arrow keys. Orca speaks through Speech Dispatcher, whose one
output module writes each text it is given to a file, which the test reads.

Run by x11_smoke_test.sh --orca, which supplies the display, the session bus, the empty HOME and
a PATH folder without a browser opener.
"""
import os
import signal
import subprocess
import sys
import time

from koravel_driver import wait_for

KORAVEL, GOLDEN_DIR, MAKER_URL_FILE, HOME, OPENER_PATH, OPENED_LOG = sys.argv[1:7]
CONFIG = os.path.join(HOME, ".config")
SPOKEN = os.path.join(HOME, "spoken.txt")
LABEL = ("We'll search in multiple passes for pairs that can form a perfect square in only one way and "
         "eliminate them from other possible pairings")
ANSWER = "1+15= 16"


def spoken():
    """Every text spoken so far, in order, a line each."""
    if not os.path.exists(SPOKEN):
        return []
    with open(SPOKEN, encoding="utf-8", errors="replace") as texts:
        return texts.read().splitlines()


def write_speech_settings():
    """Speech Dispatcher with no sound, a module that writes what it would say to SPOKEN, and a
    daemon that leaves a second after its last client."""
    modules = os.path.join(CONFIG, "speech-dispatcher", "modules")
    os.makedirs(modules)
    with open(os.path.join(CONFIG, "speech-dispatcher", "speechd.conf"), "w", encoding="utf-8") as settings:
        settings.write('AddModule "to-file" "sd_generic" "to-file.conf"\nDefaultModule "to-file"\n'
                       'AudioOutputMethod "alsa"\nAudioALSADevice "null"\nTimeout 1\n')
    with open(os.path.join(modules, "to-file.conf"), "w", encoding="utf-8") as module:
        module.write(f'GenericExecuteSynth "printf \'%s\\\\n\' \\\'$DATA\\\' >> {SPOKEN}"\n'
                     'AddVoice "en" "MALE1" "default"\n')


class Listener:
    """What Orca says after each key, waited for as a user waits to hear it: to the end, so that a
    late part of one answer (under load Orca may add "not selected." a while later) is never taken
    for the answer to the next key."""

    QUIET = 0.8  # seconds without a new text that end an answer

    def __init__(self):
        self.heard = 0

    def press(self, key, *expected, timeout=20):
        """Presses key, then waits until Orca has said every expected text since the last key, and
        then nothing more; returns what it said, its texts joined (Speech Dispatcher gets a long
        one in sentences)."""
        subprocess.run(["xdotool", "key", key], check=True)
        return self.hear(*expected, what=f"Orca to say {expected} after {key}", timeout=timeout)

    def hear(self, *expected, what, timeout=20):
        def said():
            new = " ".join(line.strip() for line in spoken()[self.heard:])
            return new if new and all(text in new for text in expected) else None
        try:
            wait_for(what, said, timeout=timeout)
            count = wait_for(f"Orca to finish after {what}", self.quiet, timeout=timeout)
        except AssertionError as failure:
            raise AssertionError(f"{failure}; Orca said since the last key: {spoken()[self.heard:]}") from None
        new = said()
        self.heard = count
        return new

    def quiet(self):
        """The number of texts spoken, once no new one has come for QUIET seconds."""
        count = len(spoken())
        time.sleep(self.QUIET)
        return count if len(spoken()) == count else None


def start_orca():
    write_speech_settings()
    preferences = os.path.join(HOME, "orca")
    os.makedirs(preferences)
    return subprocess.Popen(["orca", "--user-prefs", preferences],
                            env=dict(os.environ, HOME=HOME, XDG_CONFIG_HOME=CONFIG),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def focus_window():
    found = wait_for("the Koravel window", lambda: subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", "^Koravel$"], capture_output=True, text=True).stdout.split())
    subprocess.run(["xdotool", "windowfocus", "--sync", found[0]], check=True)


def search_and_hear(listener, lines):
    said = listener.press("Return", f"The search report now holds {lines} lines. The hostess, 1, dances with 15.")
    told = said.count("The search report now holds")
    assert told == 1, f"the result is told {told} times: {said}"
    print(f"after Enter on Search Orca says: {said!r}")


def read_down_to_the_answer(listener):
    """Arrows down the report until the hostess's couple is read, as a user looks for it."""
    for _ in range(25):
        if ANSWER in listener.press("Down"):
            print(f"arrowing down the list, Orca reads the answer: {ANSWER!r}")
            return
    raise AssertionError(f"Orca never read {ANSWER!r}: {spoken()[-25:]}")


def main():
    orca = start_orca()
    koravel = None
    try:
        listener = Listener()
        listener.hear("Screen reader on", what="Orca to start", timeout=60)
        environment = dict(os.environ, HOME=HOME, PATH=OPENER_PATH, QT_QPA_PLATFORM="xcb")
        koravel = subprocess.Popen([KORAVEL], env=environment)
        focus_window()
        listener.hear("Koravel frame", "Puzzle", what="Orca to present the window")

        # Tab through every control that takes the focus, back to the puzzle. Orca's wording of
        # roles and states changes between versions; the names and the label do not.
        listener.press("Tab", "Search")
        said = listener.press("Tab", "Search report", LABEL)
        print(f"tabbing into the empty report, Orca says: {said!r}")
        listener.press("Tab", "Show progress")
        listener.press("Tab", "Puzzle")
        listener.press("Tab", "Search")

        search_and_hear(listener, 100)
        # The report's first row, blank, is where the list starts.
        said = listener.press("Tab", "Search report", "blank")
        print(f"tabbing into the report, Orca says: {said!r}")
        listener.press("Down", "Pass 1 looking for forced pairings")

        # Only the final assignment: the box unticked, Search again, and the answer found.
        listener.press("Tab", "Show progress")
        listener.press("space", "not checked")
        said = listener.press("shift+Tab", "Search report", "Pass 1 looking for forced pairings")
        print(f"back in the report, Orca says where the user was: {said!r}")
        listener.press("shift+Tab", "Search")
        search_and_hear(listener, 20)
        listener.press("Tab", "Search report", "blank")
        read_down_to_the_answer(listener)

        # The list's menu from a keyboard without a Menu key: heard at its first item, and what
        # "Copy all" did told once it is done.
        said = listener.press("shift+F10", "Copy")
        print(f"Shift+F10 on the report, Orca says: {said!r}")
        listener.press("Down", "Copy all")
        said = listener.press("Return", "Copied 20 lines.")
        print(f"after Copy all, Orca says: {said!r}")
    finally:
        if koravel is not None:
            koravel.send_signal(signal.SIGTERM)
            koravel.wait(timeout=20)
        orca.send_signal(signal.SIGTERM)
        try:
            orca.wait(timeout=20)
        except subprocess.TimeoutExpired:
            orca.kill()


if __name__ == "__main__":
    main()
