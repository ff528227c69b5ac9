#!/usr/bin/python3
"""The steps page in headless Chromium, through Selenium, for each range given: its size; when
its first picture is painted (the first contentful paint) and its report written, from the
navigation's start; the renderer's resident memory then; a step switch beside its floor, showing
and hiding the same sections with nothing else done, both forcing layout after each step, as the
browser must before it paints (the median of a few rounds through every step after one round
that warms up, at most 300 steps a round); and a jump from the last step to the first, until the
next frame.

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
const steps = Math.min(document.querySelectorAll('section.step').length, 301);
const start = performance.now();
for (let step = 1; step < steps; ++step) { next.click(); document.body.offsetHeight; }
return (performance.now() - start) / (steps - 1);
"""

# From the navigation's start: the first contentful paint, and the report written.
OPENED = """
const done = arguments[arguments.length - 1];
const wait = () => {
  if (document.getElementById('report').hasAttribute('aria-busy')) { setTimeout(wait, 5); return; }
  const paint = performance.getEntriesByName('first-contentful-paint')[0];
  done([paint ? paint.startTime : -1, performance.now()]);
};
wait();
"""

# Milliseconds from a click on First, at the last step, until the frame after it.
JUMP = """
const done = arguments[arguments.length - 1];
document.querySelector('button[data-go="last"]').click();
requestAnimationFrame(() => setTimeout(() => {
  const start = performance.now();
  document.querySelector('button[data-go="first"]').click();
  requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
}, 0));
"""

# The same sections shown and hidden in the same order, and nothing else.
FLOOR = """
const sections = [...document.querySelectorAll('section.step')].slice(0, 301);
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


def renderer_memory():
    """The largest resident set of a Chromium renderer, in MiB."""
    listed = subprocess.run(["ps", "-eo", "rss=,args="], capture_output=True, text=True, check=True).stdout
    sizes = [int(line.split(None, 1)[0]) for line in listed.splitlines() if "--type=renderer" in line]
    return max(sizes, default=0) / 1024


def median_of(browser, script):
    browser.execute_script(script)
    return statistics.median(browser.execute_script(script) for _ in range(ROUNDS))


def main():
    report, lasts = sys.argv[1], sys.argv[2:]
    with tempfile.TemporaryDirectory() as scratch:
        os.environ["HOME"] = scratch
        browser = start_browser()
        try:
            print(f"{'range':>8} {'steps':>6} {'page':>9} {'painted':>9} {'written':>9} {'memory':>9}"
                  f" {'switch':>10} {'floor':>10} {'ratio':>6} {'jump':>8} {'pushState':>10}")
            for last in lasts:
                page = os.path.join(scratch, f"steps-{last}.html")
                subprocess.run([report, "--range", last, "--html", page], check=True)
                # A tab of its own, whose first paint is this page's.
                browser.switch_to.new_window("tab")
                browser.get("file://" + page)
                painted, written = browser.execute_async_script(OPENED)
                memory = renderer_memory()
                push_state = browser.execute_script(PUSH_STATE)
                browser.get("file://" + page)
                browser.execute_async_script(OPENED)
                browser.execute_script("history.pushState = () => {};")
                steps = browser.execute_script("return document.querySelectorAll('section.step').length")
                switch, floor = median_of(browser, SWITCH), median_of(browser, FLOOR)
                jump = statistics.median(browser.execute_async_script(JUMP) for _ in range(ROUNDS))
                size = os.path.getsize(page) / 2**20
                painted = f"{painted:>7.0f}ms" if painted >= 0 else f"{'-':>9}"
                print(f"{'1-' + last:>8} {steps:>6} {size:>7.1f}MB {painted} {written:>7.0f}ms"
                      f" {memory:>6.0f}MiB {switch:>8.2f}ms {floor:>8.2f}ms {switch / floor:>6.2f} {jump:>6.0f}ms"
                      f" {push_state:>8.2f}ms")
        finally:
            browser.quit()


if __name__ == "__main__":
    main()
