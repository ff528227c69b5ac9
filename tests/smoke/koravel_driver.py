"""What the smoke tests share: the golden reports, waiting, and Koravel as AT-SPI shows it."""
import os
import time

import pyatspi


def golden(golden_dir, name):
    with open(os.path.join(golden_dir, name), encoding="latin-1") as lines:
        return lines.read().split("\n")[:-1]


def wait_for(what, probe, timeout=15.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"timed out after {timeout:g} s waiting for {what}")


def find_application():
    desktop = pyatspi.Registry.getDesktop(0)
    return next((app for app in desktop if app is not None and app.name == "koravel"), None)


def find(root, role, name=None):
    return pyatspi.utils.findDescendant(
        root, lambda node: node.getRole() == role and (name is None or node.name == name))


def report_lines(report):
    """The rows as the list shows them now; a row that goes while it is read reads as None."""
    rows = (report.getChildAtIndex(row) for row in range(report.childCount))
    return [row.name if row is not None else None for row in rows]


def press(node, action_name):
    """Runs the named action, as a screen reader's user would."""
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    assert action_name in names, f"{node.name!r} offers {names}, not {action_name!r}"
    actions.doAction(names.index(action_name))


class Window:
    """The window's controls, found through AT-SPI."""

    def __init__(self):
        self.app = wait_for("koravel on the accessibility bus", find_application)
        self.frame = wait_for("the Koravel frame", lambda: find(self.app, pyatspi.ROLE_FRAME, "Koravel"))
        self.report = wait_for("the report list", lambda: find(self.app, pyatspi.ROLE_LIST, "Search report"))
        self.box = find(self.app, pyatspi.ROLE_CHECK_BOX, "Show progress")
        self.button = find(self.app, pyatspi.ROLE_PUSH_BUTTON, "Search")
        self.link = find(self.app, pyatspi.ROLE_LINK)
        assert None not in (self.box, self.button, self.link), "a control is missing from the accessibility tree"

    def progress_ticked(self):
        return self.box.getState().contains(pyatspi.STATE_CHECKED)

    def wait_for_report(self, lines, what):
        """The golden lines as a screen reader reads them: a blank line as "blank"."""
        spoken = [line or "blank" for line in lines]
        wait_for(what, lambda: report_lines(self.report) == spoken, timeout=10)
