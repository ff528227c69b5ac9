#!/usr/bin/python3
"""A step switch on the steps page, beside its floor: showing and hiding the same sections with
nothing else done. Both force layout after each step, as the browser must before it paints.
Headless Chromium through Selenium, for each range given, the median of a few rounds through
every step after one round that warms up.

The switch's history.pushState, which keeps the step in the address, is timed on its own:
Chromium throttles it when a loop calls it hundreds of times a second, so inside the loop it
would be measured as free after the first round.

usage: page_switch_bench.py KORAVEL_REPORT LAST [LAST ...]
"""
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "page"))
from chromium import start_browser  # noqa: E402  (started as the page's test starts it)

ROUNDS = 5

# Milliseconds per step, through every step from the first, by the page's Next button.
SWITCH = """
const next = document.querySelector('button[data-go="next"]');
document.querySelector('button[data-go="first"]').click();
document.body.offsetHeight;
const steps = document.querySelectorAll('section.step').length;
const start = performance.now();
for (let step = 1; step < steps; ++step) { next.click(); document.body.offsetHeight; }
return (performance.now() - start) / (steps - 1);
"""

# The same sections shown and hidden in the same order, and nothing else.
FLOOR = """
const sections = [...document.querySelectorAll('section.step')];
sections.forEach((section, index) => { section.hidden = index !== 0; });
document.body.offsetHeight;
const start = performance.now();
for (let step = 1; step < sections.length; ++step) {
  sections[step - 1].hidden = true;
  sections[step].hidden = false;
  document.body.offsetHeight;
}
return (performance.now() - start) / (sections.length - 1);
"""


# Milliseconds per call, for as many calls as the page has steps, from a fresh page.
PUSH_STATE = """
const steps = document.querySelectorAll('section.step').length;
const start = performance.now();
for (let step = 0; step < steps; ++step) { history.pushState(null, '', '#pushed=' + step); }
return (performance.now() - start) / steps;
"""


def median_of(browser, script):
    browser.execute_script(script)
    return statistics.median(browser.execute_script(script) for _ in range(ROUNDS))


def main():
    report, lasts = sys.argv[1], sys.argv[2:]
    with tempfile.TemporaryDirectory() as scratch:
        os.environ["HOME"] = scratch
        browser = start_browser()
        try:
            print(f"{'range':>8} {'steps':>6} {'page':>9} {'switch':>10} {'floor':>10} {'ratio':>6} {'pushState':>10}")
            for last in lasts:
                page = os.path.join(scratch, f"steps-{last}.html")
                subprocess.run([report, "--range", last, "--html", page], check=True)
                browser.get("file://" + page)
                push_state = browser.execute_script(PUSH_STATE)
                browser.get("file://" + page)
                browser.execute_script("history.pushState = () => {};")
                steps = browser.execute_script("return document.querySelectorAll('section.step').length")
                switch, floor = median_of(browser, SWITCH), median_of(browser, FLOOR)
                size = os.path.getsize(page) / 2**20
                print(f"{'1-' + last:>8} {steps:>6} {size:>7.1f}MB {switch:>8.2f}ms {floor:>8.2f}ms {switch / floor:>6.2f}"
                      f" {push_state:>8.2f}ms")
        finally:
            browser.quit()


if __name__ == "__main__":
    main()
